/*
 * Checks the cleanup tab against a JunkFilesModel that measures and cleans real files in a
 * temporary home directory. The fixture writes the files and builds the model; each test then
 * builds its own tab over that model and shows it. Measuring and cleaning finish through the
 * simulated host's main queue, so a test runs that queue until it is idle before it reads a
 * result. Results are read from the tab's widgets, found by object name, from the model and from
 * the disk.
 */
#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Cleanup/Junk/JunkFilesModel.h"
#include "CorvellaApp/MenuBar/CleanupTab.h"
#include "CorvellaCore/Domain/ByteCountText.h"

#include "Host/Linux/Files/LinuxFileTree.h"
#include "tests/CorvellaApp/Cleanup/ScriptedCommands.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <filesystem>

namespace corvella {
namespace {

namespace fs = std::filesystem;

class CleanupTabTest : public ::testing::Test {
protected:
    // Members are initialized before this body runs, so the file tree, commands and report that
    // makeModel() uses exist by now. The cache file gets 64 * 1024 = 65536 bytes, sixteen times
    // the 4096 of each other file. The thumbnails lie inside the caches, which makes those two
    // locations overlap.
    CleanupTabTest() {
        temp.write("home/.cache/app/big", std::string(64 * 1024, 'x'));
        temp.write("home/.cache/thumbnails/t", std::string(4096, 'x'));
        temp.write("home/.local/share/Trash/files/old", std::string(4096, 'x'));
        temp.write("home/logs/l", std::string(4096, 'x'));
        fs::create_directories(home() / "empty");
        // Trash is the one location marked permanent; the wording of the confirmation depends on
        // it.
        model = makeModel({location("Caches", ".cache"), location("Empty", "empty"),
                           location("Thumbnails", ".cache/thumbnails"), location("Logs", "logs"),
                           location("Trash", ".local/share/Trash", true)});
    }

    fs::path home() const { return temp.path() / "home"; }
    std::string at(const std::string& relative) const { return (home() / relative).string(); }
    JunkTarget location(const std::string& name, const std::string& relative, bool permanent = false) const {
        return JunkTarget{name, "", at(relative), JunkTarget::Mode::contents, permanent};
    }

    std::unique_ptr<JunkFilesModel> makeModel(std::vector<JunkTarget> targets) {
        JunkTarget::Folders folders{home().string(), at(".cache"), at(".local/share")};
        // The values are given by position, so they have to stay in the order CleanupServices
        // expects.
        CleanupServices services{
            std::make_shared<JunkCleanerService>(files, test::simulatedHost().executor, folders, std::move(targets)),
            std::make_shared<LargeFileScanner>(files),
            std::make_shared<DeveloperToolsCleaner>(commands),
            &files,
            [] { return false; },
            [](const std::string&) {},
            test::simulatedHost().executor.pool(),
            test::simulatedHost().mainQueue,
            test::simulatedHost().clock,
            ScanRoot::foldersOf(home().string()),
        };
        return std::make_unique<JunkFilesModel>(std::move(services), report);
    }

    // Showing alone fills no rows: the measuring reports back through the main queue, which moves
    // only when it is run here.
    void showAndSettle(CleanupTab& tab) {
        tab.show();
        test::simulatedHost().mainQueue.runUntilIdle();
    }

    QStringList rowNames(const CleanupTab& tab) const {
        QStringList names;
        for (QCheckBox* box : tab.findChildren<QCheckBox*>("cleanupTabRowCheck"))
            names << box->text();
        return names;
    }

    QPushButton* button(const CleanupTab& tab, const char* name) const {
        return tab.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    test::TemporaryDirectory temp;
    // Its value is built from temp's path, so temp has to stay declared above it.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "home/.local/share").string()};
    host::LinuxFileTree files;
    test::ScriptedCommands commands;
    CleanupReport report;
    // Declared last and so destroyed first, while the file tree, commands and report it was built
    // over still exist.
    std::unique_ptr<JunkFilesModel> model;
};

TEST_F(CleanupTabTest, ShowingLoadsAndMeasuresOnceAndListsWhatHoldsSomething) {
    bool opened = false;
    CleanupTab tab(*model, report, [&] { opened = true; });
    EXPECT_TRUE(rowNames(tab).isEmpty());
    showAndSettle(tab);
    // An assertion that ends the test, because the lookups by path below need the sizes to be
    // there.
    ASSERT_FALSE(model->junkSizes().empty());
    // The empty folder is left out; the nested thumbnails are listed with their own size.
    EXPECT_EQ(rowNames(tab).size(), 4);
    EXPECT_EQ(rowNames(tab).front(), "Caches");
    EXPECT_FALSE(rowNames(tab).contains("Empty"));
    EXPECT_TRUE(rowNames(tab).contains("Thumbnails"));
    // The total counts the thumbnails once, inside the caches.
    const auto& sizes = model->junkSizes();
    // The outer at() looks up a size, the inner one turns a relative path into the absolute path
    // used as the key. Thumbnails is left out of the sum because the size of .cache already holds
    // it.
    const std::int64_t expected = sizes.at(at(".cache")) + sizes.at(at("logs")) + sizes.at(at(".local/share/Trash"));
    EXPECT_EQ(tab.findChild<QLabel*>("cleanupTabTotalText")->text(),
              QString::fromStdString(ByteCountText::format(expected)));

    // Shown again: the sizes are there, nothing is measured again.
    tab.hide();
    // Set while the tab is hidden, so the check below shows that a second showing leaves the
    // model's selection alone.
    model->setJunkSelection({at("logs")});
    showAndSettle(tab);
    EXPECT_FALSE(model->isMeasuring());
    EXPECT_EQ(model->junkSelection(), (JunkFilesModel::PathSet{at("logs")}));

    button(tab, "cleanupTabFindLargeFiles")->click();
    EXPECT_TRUE(opened);
}

TEST_F(CleanupTabTest, MovingToTheTrashAsksFirstAndCancelKeepsTheSelection) {
    CleanupTab tab(*model, report, {});
    showAndSettle(tab);
    EXPECT_FALSE(button(tab, "cleanupTabMoveToTrash")->isEnabled());

    // A selection made elsewhere, of a location this tab does not list, counts too.
    model->setJunkSelection({at("empty")});
    EXPECT_TRUE(button(tab, "cleanupTabMoveToTrash")->isEnabled());
    // Cleared again, so that the click on Logs below is the only source of the selection compared
    // afterwards.
    model->setJunkSelection({});

    // The row checkboxes share one object name, so the wanted row is found by its caption.
    for (QCheckBox* box : tab.findChildren<QCheckBox*>("cleanupTabRowCheck")) {
        if (box->text() == "Logs")
            box->click();
    }
    EXPECT_EQ(model->junkSelection(), (JunkFilesModel::PathSet{at("logs")}));
    button(tab, "cleanupTabMoveToTrash")->click();
    EXPECT_TRUE(tab.isConfirming());
    EXPECT_EQ(tab.findChild<QLabel*>("cleanupTabWarning")->text(), "Everything selected goes to the Trash.");
    EXPECT_EQ(button(tab, "cleanupTabClean")->text(),
              "Clean " + QString::fromStdString(ByteCountText::format(model->selectedJunkBytes())));
    // Nothing has moved yet.
    EXPECT_TRUE(fs::exists(home() / "logs/l"));

    button(tab, "cleanupTabCancel")->click();
    EXPECT_FALSE(tab.isConfirming());
    EXPECT_EQ(model->junkSelection(), (JunkFilesModel::PathSet{at("logs")}));
    EXPECT_TRUE(fs::exists(home() / "logs/l"));

    // With the permanent Trash location selected beside an ordinary one, the warning has to name
    // both outcomes.
    model->setJunkSelection({at("logs"), at(".local/share/Trash")});
    button(tab, "cleanupTabMoveToTrash")->click();
    EXPECT_EQ(tab.findChild<QLabel*>("cleanupTabWarning")->text(),
              "The Trash is emptied for good; everything else goes to the Trash.");
}

TEST_F(CleanupTabTest, ConfirmingCleansTheSelectionAndShowsTheReport) {
    CleanupTab tab(*model, report, {});
    showAndSettle(tab);
    EXPECT_TRUE(tab.findChild<QWidget*>("cleanupTabStatus")->isHidden());
    model->setJunkSelection({at("logs")});
    button(tab, "cleanupTabMoveToTrash")->click();
    button(tab, "cleanupTabClean")->click();
    // The second click only starts the cleaning; running the queue lets it finish and lets the new
    // sizes reach the rows.
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_FALSE(fs::exists(home() / "logs/l"));
    EXPECT_TRUE(model->junkSelection().empty());
    EXPECT_FALSE(tab.findChild<QWidget*>("cleanupTabStatus")->isHidden());
    EXPECT_FALSE(tab.findChild<QLabel*>("cleanupTabStatusText")->text().isEmpty());
    // Measured again: the emptied location leaves the list.
    EXPECT_FALSE(rowNames(tab).contains("Logs"));
}

} // namespace
} // namespace corvella
