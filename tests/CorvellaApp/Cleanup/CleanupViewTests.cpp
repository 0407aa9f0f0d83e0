/*
 * Drives the cleanup page and its tabs as a user would, through widgets looked up by object name,
 * and compares what they show with the models behind them. The tests of badge colours and view
 * rules need no model; the others build one over files under home() or over a scripted tree. Work
 * runs in queues, so a test starts an action, checks the busy state first, then calls settle() and
 * checks the outcome. Steps that clean or trash through a tab pass through a confirmation box,
 * which is answered by clicking one of its named buttons.
 */
#include "CorvellaApp/Cleanup/CleanupView.h"

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/Downloads/OldDownloadsTab.h"
#include "CorvellaApp/Cleanup/Junk/JunkFilesTab.h"
#include "CorvellaApp/Cleanup/Junk/JunkTargetText.h"
#include "CorvellaApp/Cleanup/LargeFiles/LargeFilesTab.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "tests/CorvellaApp/Cleanup/CleanupModelFixture.h"
#include "tests/support/ScriptedFileTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Rules = CleanupViewRules::LargeFilesState;
using Tool = DeveloperToolsModel::DeveloperTool;
using Row = CleanupViewRules::DeveloperRow;

class CleanupViewTest : public test::CleanupViewModelTest {
protected:
    // Reports a missing widget by its name and returns null. It uses EXPECT because gtest's ASSERT
    // macros work only in functions that return void.
    template <typename T>
    T* child(QWidget& root, const char* name) {
        T* found = root.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The open confirmation, if any.
    QMessageBox* confirmation(QWidget& root) {
        return root.findChild<QMessageBox*>(QStringLiteral("confirmation"));
    }
    // A failed ASSERT here leaves only this helper, and the calling test goes on. Buttons are
    // found by object name, so their captions may change or be translated.
    void answer(QWidget& root, const char* button) {
        QMessageBox* box = confirmation(root);
        ASSERT_NE(box, nullptr);
        box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        // Lets events posted by the click be delivered before the test looks at the result.
        QApplication::processEvents();
    }
};

// The contrast ratio of two colours, as the accessibility guidelines measure it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    // The weights add up to 1, so black gives 0 and white gives 1. Their contrast is then (1 +
    // 0.05) / (0 + 0.05) = 21.
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB encoding of one channel, which is linear near black and a power curve
        // above that.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value on top makes the order of the arguments irrelevant. Equal colours
    // give 1, and the 0.05 keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Sets only the window colour; the other roles stay those of a default palette.
QPalette paletteOver(const QColor& window) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

TEST(PermanentBadgeTest, ItsTextStandsOutOnItsGroundInALightAndADarkScheme) {
    // Two light grounds and three dark ones, the last with a blue tint, so that not only neutral
    // greys are covered.
    for (const QColor& window : {QColor(246, 245, 244), QColor(255, 255, 255), QColor(53, 53, 53),
                                 QColor(36, 36, 36), QColor(30, 30, 46)}) {
        SCOPED_TRACE(window.name().toStdString());
        const CleanupWidgets::BadgeColors colors = CleanupWidgets::permanentBadgeColors(paletteOver(window));
        // 4.5 is the lowest ratio the accessibility guidelines accept for text of normal size.
        EXPECT_GE(contrast(colors.text, colors.background), 4.5);
        // Still a red badge: red leads its text and its ground.
        EXPECT_GT(colors.text.red(), colors.text.green());
        // The ground may tie red with green, while the text must be strictly redder.
        EXPECT_GE(colors.background.red(), colors.background.green());
    }
}

TEST(PermanentBadgeTest, TheBadgeTakesTheColoursOfThePaletteItShowsInAgainWhenItChanges) {
    QWidget row;
    row.setPalette(paletteOver(QColor(255, 255, 255)));
    QLabel* badge = CleanupWidgets::makePermanentBadge(&row);
    row.show();
    // Works out the expected colours from a fresh palette and looks for both as "#rrggbb" in the
    // style sheet, so the badge must write its colours in that form.
    const auto shows = [&](const QColor& window) {
        const CleanupWidgets::BadgeColors colors = CleanupWidgets::permanentBadgeColors(paletteOver(window));
        return badge->styleSheet().contains(colors.text.name()) &&
               badge->styleSheet().contains(colors.background.name());
    };
    EXPECT_TRUE(shows(QColor(255, 255, 255))) << badge->styleSheet().toStdString();
    // The palette is set on the parent, from which the badge inherits it. No events are processed
    // before the check, so the badge has to restyle itself during this call.
    row.setPalette(paletteOver(QColor(36, 36, 36)));
    EXPECT_TRUE(shows(QColor(36, 36, 36))) << badge->styleSheet().toStdString();
}

TEST(CleanupViewRulesTest, PicksTheLargeFilesStateFirstMatchFirst) {
    // The first three rows leave the flags of lower rank set, so a changed order fails: with all
    // four set the state is scanning, without scanning it is failed, and without the error it is
    // results. The last two rows differ only in whether a scan has been made.
    const struct {
        bool scanning, error, results, scanned;
        Rules state;
    } cases[] = {
        {true, true, true, true, Rules::scanning},      {false, true, true, true, Rules::failed},
        {false, false, true, true, Rules::results},     {false, false, false, false, Rules::notScanned},
        {false, false, false, true, Rules::nothingFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanupViewRules::largeFilesState(c.scanning, c.error, c.results, c.scanned), c.state);
}

TEST(CleanupViewRulesTest, ShowsADeveloperRowOnlyForAToolThatIsThere) {
    using Status = DeveloperToolsCleaner::Status;
    // A simulator count of 0 still gives a row, while an absent count gives none. The last flag of
    // a row is true for the count of 3 and the size "1GB" as long as no tool runs. Once homebrew
    // runs, its middle flag is set and the last flag is cleared in both rows. Rows are compared as
    // a whole list, so their order matters too.
    const struct {
        std::optional<Status> status;
        std::optional<Tool> running;
        std::vector<Row> rows;
    } cases[] = {
        {std::nullopt, std::nullopt, {}},
        {Status{std::nullopt, false, std::nullopt}, std::nullopt, {}},
        {Status{0, false, std::nullopt}, std::nullopt, {{Tool::simulators, false, false}}},
        {Status{std::nullopt, true, std::nullopt}, std::nullopt, {{Tool::homebrew, false, false}}},
        {Status{3, true, "1GB"}, std::nullopt, {{Tool::simulators, false, true}, {Tool::homebrew, false, true}}},
        {Status{3, true, "1GB"}, Tool::homebrew, {{Tool::simulators, false, false}, {Tool::homebrew, true, false}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanupViewRules::developerRows(c.status, c.running), c.rows);
}

TEST_F(CleanupViewTest, TheFirstShowingLoadsAndMeasuresOnceAndLeavingStopsASearch) {
    make(".cache/a.bin", 8192);
    make("Downloads/x.bin", 8192);
    // No file is made under .cache/yarn, yet that location must still appear among the targets and
    // the sizes.
    auto m = model({location("App caches", ".cache"), location("Yarn cache", ".cache/yarn")});
    {
        CleanupView page(*m, home().string());
        page.show();
        settle();
        EXPECT_EQ(m->junk().junkTargets().size(), 2u);
        EXPECT_EQ(m->largeFiles().selectedRootPath(), at("Downloads"));
        EXPECT_EQ(m->junk().junkSizes().size(), 2u);
        // isVisibleTo asks whether the line itself is hidden within the page, whatever the state
        // of the page's own window.
        EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("reportLine"))->isVisibleTo(&page));
    }
    {
        // A new page over the same model: what was loaded and measured belongs to the model and
        // must outlive the first page.
        CleanupView page(*m, home().string());
        page.show();
        // The queues are run by hand because settle() would let a new measurement finish, and
        // isMeasuring() would then be false either way.
        QApplication::processEvents();
        test::simulatedHost().mainQueue.runUntilIdle();
        EXPECT_FALSE(m->junk().isMeasuring()) << "a second visit measures nothing";

        page.selectTab(CleanupView::Tab::largeFiles);
        // With no lower limit the file of 8192 bytes is not ruled out by its size.
        m->largeFiles().setMinimumMB(0);
        m->largeFiles().startScan();
        // Without a running search the check after hide() would pass without proving anything.
        ASSERT_TRUE(m->largeFiles().isScanning());
        // Nothing is settled between hiding and the check, so the search must stop at once and not
        // merely run to its end.
        page.hide();
        EXPECT_FALSE(m->largeFiles().isScanning());

        // Cleans through the model, without the tab's confirmation, because only the report is of
        // interest here. The line belongs to the page, so it must stay visible whichever tab is
        // selected.
        m->junk().setJunkSelection({at(".cache")});
        m->junk().cleanSelected();
        settle();
        for (CleanupView::Tab tab : CleanupViewRules::allTabs) {
            page.selectTab(tab);
            EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("reportLine"))->isVisibleTo(&page));
            EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("reportText"))->text().startsWith("Moved "));
        }
    }
}

TEST_F(CleanupViewTest, TheJunkTabCleansOnlyAfterTheConfirmation) {
    make(".cache/a.bin", 8192);
    make(".cache/yarn/b.bin", 4096);
    // The yarn cache lies inside the app caches and the logs folder stays empty, which the total
    // below relies on.
    auto m = model({location("App caches", ".cache"), location("Yarn cache", ".cache/yarn"), location("Logs", "logs")});
    fs::create_directories(home() / "logs");
    m->junk().loadJunkTargetsIfNeeded();
    settle();
    JunkFilesTab tab(m->junk(), m->developerTools(), home().string());
    tab.show();
    m->junk().measureJunk();
    // Must be checked before settle(), which lets the measurement finish.
    EXPECT_TRUE(child<QLabel>(tab, "junkTotal")->property("redacted").toBool()) << "while measuring";
    settle();
    // The total equals the size of .cache alone. Adding up the rows would count yarn/b.bin twice,
    // since it is part of both locations.
    EXPECT_EQ(child<QLabel>(tab, "junkTotal")->text().toStdString(),
              CleanupReport::reportBytes(m->junk().junkSizes().at(at(".cache"))));
    // Dividers stand only between rows, so three locations have two.
    EXPECT_EQ(tab.findChildren<QWidget*>(QStringLiteral("junkDivider")).size(), 2);

    auto* clean = child<QPushButton>(tab, "cleanSelected");
    EXPECT_FALSE(clean->isEnabled());
    const auto ticks = tab.findChildren<QCheckBox*>(QStringLiteral("junkTick"));
    // An ASSERT, because the next lines index into the list. The boxes come in the order of the
    // locations, so 0 and 1 are the two caches.
    ASSERT_EQ(ticks.size(), 3);
    ticks[0]->click();
    ticks[1]->click();
    EXPECT_EQ(m->junk().junkSelection(), (test::PathSet{at(".cache"), at(".cache/yarn")}));
    ASSERT_TRUE(clean->isEnabled());

    clean->click();
    ASSERT_NE(confirmation(tab), nullptr);
    EXPECT_EQ(confirmation(tab)->text().toStdString(),
              "Clean " + CleanupReport::reportBytes(m->junk().selectedJunkBytes()) + "?");
    answer(tab, "confirmCancel");
    // Gives work started in spite of the cancel time to show itself; without it the file could
    // still exist merely because nothing had run yet.
    settle();
    EXPECT_TRUE(fs::exists(home() / ".cache/a.bin")) << "cancelled: nothing moved";
    EXPECT_FALSE(m->junk().isCleaning());

    clean->click();
    answer(tab, "confirmAction");
    // Checked before settle(): while the cleaning runs, the button must not allow a second one.
    EXPECT_TRUE(m->junk().isCleaning());
    EXPECT_FALSE(clean->isEnabled());
    settle();
    EXPECT_FALSE(fs::exists(home() / ".cache/a.bin"));
    EXPECT_TRUE(m->junk().junkSelection().empty());
    // The boxes are looked up again, so the check covers the rows the tab has now, even if it
    // rebuilt them after cleaning.
    for (QCheckBox* tick : tab.findChildren<QCheckBox*>(QStringLiteral("junkTick")))
        EXPECT_FALSE(tick->isChecked());
}

TEST_F(CleanupViewTest, TheLocationsDetailsAreShownInTheChosenLanguage) {
    const JunkTarget::Folders folders{home().string(), at(".cache"), at(".local/share")};
    // The indexes used below depend on the order of this list: 0 is the trash and 9 the npm cache.
    // Reordering the defaults breaks this test.
    const auto builtIns = JunkTarget::defaults(folders);
    const JunkTarget own{"Mine", "Kept by me", at("mine"), JunkTarget::Mode::contents, false};
    auto m = model({builtIns[0], builtIns[1], builtIns[3], own});
    m->junk().loadJunkTargetsIfNeeded();
    settle();
    // Gathers the text of each label in the tab. QStringList::contains compares whole strings, so
    // a detail must match its label exactly.
    const auto captions = [](QWidget& tab) {
        QStringList texts;
        for (QLabel* label : tab.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    auto& defaults = test::simulatedHost().userDefaults;
    // Set before the tab is built, so the test does not depend on an open tab following a change
    // of language.
    defaults.set(AppLocale::preferenceKey, std::string("vi"));
    {
        JunkFilesTab tab(m->junk(), m->developerTools(), home().string());
        const QStringList texts = captions(tab);
        EXPECT_TRUE(texts.contains(QStringLiteral("Xoá vĩnh viễn nội dung của ~/.local/share/Trash")))
            << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("~/.cache — ứng dụng sẽ tạo lại khi cần")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Bộ nhớ đệm bản dựng, được tạo lại ở lần dựng kế tiếp")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Kept by me"))) << "a location of its own keeps its detail";
    }
    // Every built-in wording has its translation.
    for (const std::string& format : JunkTarget::builtInDetailFormats()) {
        // "%1" holds nothing but the place of the path, so it reads the same in each language. For
        // the others, getting the format back unchanged counts as a missing translation; this
        // needs the Vietnamese setting, so English is chosen only after the loop.
        if (format != "%1") {
            EXPECT_NE(AppLocale::text("corvella::JunkTargetText", format.c_str()).toStdString(), format);
        }
    }
    defaults.set(AppLocale::preferenceKey, std::string("en"));
    EXPECT_EQ(JunkTargetText::detail(builtIns[0], home().string()),
              QStringLiteral("Permanently empties ~/.local/share/Trash"));
    EXPECT_EQ(JunkTargetText::detail(builtIns[9], home().string()), QStringLiteral("~/.npm/_cacache"));
}

TEST_F(CleanupViewTest, TheLargeFilesTabScansWithTheChosenThresholdAndAsksBeforeTrashing) {
    test::ScriptedFileTree tree;
    // Scripted sizes spare the disk: three files of 500,000,000 bytes make 1,500,000,000, which
    // the summary shows in decimal units as 1.5 GB.
    for (int i = 0; i < 3; ++i)
        tree.addFile("/t/f" + std::to_string(i), 500'000'000);
    auto m = model({}, &tree);
    LargeFilesTab tab(m->largeFiles(), home().string());
    tab.show();
    auto* scan = child<QPushButton>(tab, "scan");
    EXPECT_FALSE(scan->isEnabled()) << "no folder";
    auto* area = child<QStackedWidget>(tab, "largeFilesArea");
    // The index of the visible page is compared with the state's number, so the pages must be
    // added in the order of the enum.
    EXPECT_EQ(area->currentIndex(), static_cast<int>(Rules::notScanned));

    m->largeFiles().setSelectedRootPath("/t");
    EXPECT_TRUE(scan->isEnabled());
    auto* threshold = child<QComboBox>(tab, "scanThreshold");
    threshold->setCurrentIndex(threshold->findData(1024));
    // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the test
    // sends it itself.
    emit threshold->activated(threshold->currentIndex());
    EXPECT_EQ(m->largeFiles().minimumMB(), 1024);
    // The files of 500 MB would fall below the 1024 just chosen, so the limit is lowered before
    // the scan.
    m->largeFiles().setMinimumMB(100);
    scan->click();
    EXPECT_EQ(area->currentIndex(), static_cast<int>(Rules::scanning));
    settle();
    EXPECT_EQ(area->currentIndex(), static_cast<int>(Rules::results));
    EXPECT_EQ(child<QLabel>(tab, "largeFilesSummary")->text(), QStringLiteral("3 file(s) · 1.5 GB"));

    auto* trash = child<QPushButton>(tab, "trashFiles");
    EXPECT_FALSE(trash->isEnabled());
    // Selects through the model, which shows that the button follows the model's selection and not
    // only clicks in the list.
    m->largeFiles().setFileSelection({"/t/f0", "/t/f1", "/t/f2"});
    ASSERT_TRUE(trash->isEnabled());
    trash->click();
    EXPECT_EQ(confirmation(tab)->text(), QStringLiteral("Move 3 file(s) to the Trash?"));
    answer(tab, "confirmCancel");
    EXPECT_TRUE(pending.empty()) << "cancelled: nothing asked of the scanner";
    EXPECT_EQ(m->largeFiles().scanResults().size(), 3u);
}

TEST_F(CleanupViewTest, AFileWhoseNameIsNotUtf8IsShownSelectedAndMovedByItsBytes) {
    fs::create_directories(home() / ".local/share/Trash/files");
    // Latin-1 bytes, as an old archive or another system may leave them.
    const std::string name = "caf\xe9 \xff.bin";
    // 1,200,000 bytes lie above the limit of 1 MB set below, whether a megabyte is counted as
    // 1,000,000 or 1,048,576 bytes.
    const fs::path file = make("Downloads/" + name, 1200000);
    make("Downloads/caf\xef\xbf\xbd \xef\xbf\xbd.bin", 1200000); // the name as it is shown, in UTF-8
    auto m = model({});
    m->largeFiles().loadScanRoots();
    LargeFilesTab tab(m->largeFiles(), home().string());
    tab.show();
    m->largeFiles().setMinimumMB(1);
    m->largeFiles().startScan();
    settle();
    ASSERT_EQ(m->largeFiles().scanResults().size(), 2u);

    auto* list = child<QTreeWidget>(tab, "largeFilesList");
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Both rows show the same text, so only the raw bytes kept in the item's data tell them
        // apart.
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toByteArray().toStdString() == file.string())
            row = list->topLevelItem(i);
    }
    ASSERT_NE(row, nullptr);
    // Each of the two bytes that are invalid in UTF-8, e9 and ff, turns into one U+FFFD.
    EXPECT_EQ(row->text(0), QString::fromUtf8("caf\uFFFD \uFFFD.bin")) << "shown with replacement characters";
    row->setSelected(true);
    // The selection must hold the original bytes. A path rebuilt from the shown text would name
    // the other file, and that one would be moved.
    EXPECT_EQ(m->largeFiles().fileSelection(), test::PathSet{file.string()});

    child<QPushButton>(tab, "trashFiles")->click();
    answer(tab, "confirmAction");
    settle();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(home() / ".local/share/Trash/files" / name));
    EXPECT_TRUE(fs::exists(home() / "Downloads/caf\xef\xbf\xbd \xef\xbf\xbd.bin")) << "the look-alike stays";
    ASSERT_EQ(m->largeFiles().scanResults().size(), 1u);
}

TEST_F(CleanupViewTest, AFolderThatCannotBeOpenedIsExplainedInTermsOfItsOwnerAndPermissions) {
    // The "missing" folder is never created, so both the search and the listing of downloads fail
    // to open it.
    auto m = model({}, nullptr, at("missing"));
    LargeFilesTab largeFiles(m->largeFiles(), home().string());
    OldDownloadsTab downloads(m->oldDownloads());
    m->largeFiles().setSelectedRootPath(at("missing"));
    m->largeFiles().startScan();
    m->oldDownloads().scanDownloads();
    settle();
    // Looks only inside the page now showing, since a placeholder of another state may use the
    // same object name.
    const auto description = [this](QWidget& tab, const char* area) {
        auto* stack = child<QStackedWidget>(tab, area);
        return stack->currentWidget()->findChild<QLabel*>(QStringLiteral("placeholderDescription"))->text();
    };
    EXPECT_EQ(description(largeFiles, "largeFilesArea"),
              QStringLiteral(
                  "Could not open that folder. Check that the folder still exists and that your user may "
                  "read it: a folder of another user, or one without read permission, cannot be "
                  "searched."));
    EXPECT_EQ(description(downloads, "downloadsArea"),
              QStringLiteral(
                  "Could not open that folder. Check that the Downloads folder exists and that your user "
                  "may read it: a folder of another user, or one without read permission, cannot be "
                  "listed."));
}

TEST_F(CleanupViewTest, ChangingTheAgeSearchesAgainOnlyAfterAFirstSearch) {
    // The folder exists but is empty, so the search succeeds and ends in nothingOld instead of an
    // error.
    fs::create_directories(home() / "Downloads");
    auto m = model({});
    OldDownloadsTab tab(m->oldDownloads());
    tab.show();
    auto* age = child<QComboBox>(tab, "downloadsAge");
    auto* area = child<QStackedWidget>(tab, "downloadsArea");
    EXPECT_EQ(area->currentIndex(), static_cast<int>(CleanupViewRules::DownloadsState::notSearched));
    age->setCurrentIndex(age->findData(90));
    emit age->activated(age->currentIndex());
    EXPECT_EQ(m->oldDownloads().downloadsAge(), 90);
    EXPECT_TRUE(pending.empty()) << "no search before the first Find";

    child<QPushButton>(tab, "findDownloads")->click();
    settle();
    EXPECT_EQ(area->currentIndex(), static_cast<int>(CleanupViewRules::DownloadsState::nothingOld));
    age->setCurrentIndex(age->findData(7));
    emit age->activated(age->currentIndex());
    // The first search was settled, so the one entry waiting here comes from the change of age.
    EXPECT_EQ(pending.size(), 1u) << "one new search";
    EXPECT_FALSE(child<QPushButton>(tab, "trashDownloads")->isEnabled());
}

} // namespace
} // namespace corvella
