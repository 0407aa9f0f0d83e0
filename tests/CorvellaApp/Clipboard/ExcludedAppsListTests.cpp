/*
 * Drives an ExcludedAppsList through its own child widgets, found by object name, on a simulated
 * desktop with five installed applications. The fixture stands in for the stored setting: the
 * widget reads `list` through one callback and hands back a changed list through another, which
 * also counts the writes. A test fills `list` before makeList(), or changes it later and calls
 * reload(). The chooser tests then go through openChooser() and select(), and check the resulting
 * list together with the number of writes.
 */
#include "CorvellaApp/Widgets/ApplicationChooser.h"
#include "CorvellaApp/Widgets/ExcludedAppsList.h"
#include "CorvellaCore/Settings/AppSettings.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using namespace corvella;

namespace {

using Identifiers = ExcludedAppsList::Identifiers;

// An excluded-applications row bound to a list of its own, on a desktop with a few applications.
class ExcludedAppsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Vault's entry names its icon by path, so a real image has to be on disk before the rows
        // are built.
        const std::filesystem::path picture = test::hostDirectory().file("vault.png");
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
        // Identifier, name and icon of each. The entries differ in what they lack: an icon name no
        // theme has, no icon at all, an icon file, and neither name nor icon.
        test::simulatedHost().workspace.installed = {
            {"org.keepassxc.KeePassXC", "KeePassXC", "no-such-theme-icon"},
            {"zeal", "Zeal", ""},
            {"com.bitwarden.desktop", "bitwarden", ""},
            {"org.example.Vault", "Vault", picture.string()},
            {"nameless", "", ""},
        };
    }

    // Has to run before rows() or openChooser(), which use `view` unchecked. A list filled
    // beforehand is what the first rows show.
    ExcludedAppsList& makeList() {
        view = std::make_unique<ExcludedAppsList>(
            test::simulatedHost().workspace, [this] { return list; },
            [this](const Identifiers& changed) {
                list = changed;
                ++writes;
            });
        view->show();
        return *view;
    }

    // Searches the whole widget tree, so it reflects the rows as they are at the call; fetch them
    // again after a reload or a write.
    QList<QWidget*> rows() const { return view->findChildren<QWidget*>(QStringLiteral("excludedAppRow")); }
    static QLabel* label(QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("excludedAppLabel")); }

    // Null when no chooser is visible after the click. click() runs its handlers before it
    // returns, so this works only while the chooser opens without blocking in an event loop of its
    // own.
    ApplicationChooser* openChooser() {
        view->findChild<QPushButton*>(QStringLiteral("excludedAppsAddButton"))->click();
        // The chooser just opened, not one that closed before and awaits its deletion.
        for (auto* chooser : view->findChildren<ApplicationChooser*>(QStringLiteral("applicationChooser"))) {
            if (chooser->isVisible())
                return chooser;
        }
        return nullptr;
    }
    static QStringList shownNames(ApplicationChooser& chooser) {
        QStringList names;
        auto* items = chooser.findChild<QListWidget*>(QStringLiteral("applicationChooserList"));
        for (int row = 0; row < items->count(); ++row) {
            if (!items->item(row)->isHidden())
                names.append(items->item(row)->text());
        }
        return names;
    }
    // Sets the whole selection: an entry not in `names` is deselected, and hidden entries are
    // treated like shown ones.
    static void select(ApplicationChooser& chooser, const QStringList& names) {
        auto* items = chooser.findChild<QListWidget*>(QStringLiteral("applicationChooserList"));
        for (int row = 0; row < items->count(); ++row)
            items->item(row)->setSelected(names.contains(items->item(row)->text()));
    }

    Identifiers list;
    // Calls of the write callback, which tells one write of three applications from three writes
    // of one.
    int writes = 0;
    // Declared last, so it is destroyed first, while the `list` and `writes` its callbacks refer
    // to still exist.
    std::unique_ptr<ExcludedAppsList> view;
};

} // namespace

TEST_F(ExcludedAppsListTest, RowsNameInstalledApplicationsAndSayWhichAreNotInstalled) {
    makeList();
    EXPECT_TRUE(rows().isEmpty()) << "an empty list shows only the add button";

    list = {"org.example.Vault", "com.example.Uninstalled", "nameless"};
    // The widget is not told when the test assigns `list`, so it has to be asked to read it again.
    view->reload();
    const QList<QWidget*> shown = rows();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(label(shown[0])->text(), "Vault");
    EXPECT_EQ(label(shown[0])->foregroundRole(), QPalette::WindowText);
    EXPECT_NE(shown[0]->findChild<QLabel*>(QStringLiteral("excludedAppIcon")), nullptr)
        << "the icon given by an absolute path";
    EXPECT_EQ(shown[0]->findChild<QLabel*>(QStringLiteral("notInstalledNote")), nullptr);
    // One that resolves to nothing: its identifier as it is, in plain text, said to be not installed.
    EXPECT_EQ(label(shown[1])->text(), "com.example.Uninstalled");
    // The same colour role as an installed application's label: only the note sets the two apart.
    EXPECT_EQ(label(shown[1])->foregroundRole(), QPalette::WindowText);
    auto* note = shown[1]->findChild<QLabel*>(QStringLiteral("notInstalledNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "not installed");
    EXPECT_EQ(label(shown[2])->text(), "nameless") << "an application without a name shows its identifier";
    EXPECT_EQ(label(shown[2])->foregroundRole(), QPalette::WindowText);
    EXPECT_EQ(shown[2]->findChild<QLabel*>(QStringLiteral("notInstalledNote")), nullptr);
}

TEST_F(ExcludedAppsListTest, TheDefaultPasswordManagersShowTheirNamesWhetherInstalledOrNot) {
    // The list the settings start with: an installed one shows its entry's name and icon, the
    // others their own names, not their desktop ids; an unknown id shows as it is.
    list = AppSettings::defaultClipboardExcludedApps();
    makeList();
    // Keyed by identifier, so the order of the defaults does not matter. An identifier without a
    // row yields an empty name and fails its comparison below.
    std::map<std::string, std::pair<QString, bool>> seen; // id: name, said to be not installed
    for (QWidget* row : rows())
        seen[row->property("identifier").toString().toStdString()] = {
            label(row)->text(), row->findChild<QLabel*>(QStringLiteral("notInstalledNote")) != nullptr};
    EXPECT_EQ(seen["org.keepassxc.KeePassXC"], std::make_pair(QStringLiteral("KeePassXC"), false));
    EXPECT_EQ(seen["org.gnome.seahorse.Application"], std::make_pair(QStringLiteral("Passwords and Keys"), true));
    EXPECT_EQ(seen["org.kde.kwalletmanager5"], std::make_pair(QStringLiteral("KDE Wallet Manager"), true));
    EXPECT_EQ(seen["1password"], std::make_pair(QStringLiteral("1Password"), true));
    EXPECT_EQ(seen["com.morvantelsie.qel-secret"], std::make_pair(QStringLiteral("com.morvantelsie.qel-secret"), true));
    // Not installed, each row still has an icon, so the names line up.
    for (QWidget* row : rows()) {
        if (row->findChild<QLabel*>(QStringLiteral("notInstalledNote"))) {
            EXPECT_NE(row->findChild<QLabel*>(QStringLiteral("excludedAppIcon")), nullptr)
                << row->property("identifier").toString().toStdString();
        }
    }
}

TEST_F(ExcludedAppsListTest, AddAppOffersTheInstalledApplicationsAndAppendsTheChosenOnes) {
    list = {"zeal"};
    makeList();
    ApplicationChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    // Sorted without regard to case: by character code, "KeePassXC" would come before "bitwarden".
    // Zeal is offered although it is listed already.
    EXPECT_EQ(shownNames(*chooser), (QStringList{"bitwarden", "KeePassXC", "nameless", "Vault", "Zeal"}));

    // The search narrows by name or identifier, whatever the case; a selection it hides is not added.
    select(*chooser, {"Zeal", "Vault", "bitwarden", "KeePassXC"});
    chooser->setSearchText(QStringLiteral("keep"));
    EXPECT_EQ(shownNames(*chooser), QStringList{"KeePassXC"});
    // Found by identifier alone: the name "bitwarden" does not contain "com.bit".
    chooser->setSearchText(QStringLiteral("COM.BIT"));
    EXPECT_EQ(shownNames(*chooser), QStringList{"bitwarden"});
    chooser->setSearchText(QStringLiteral("no such app"));
    EXPECT_TRUE(shownNames(*chooser).isEmpty());
    // Four entries were selected above, but none is shown now, so there is nothing to add.
    EXPECT_FALSE(chooser->findChild<QPushButton*>(QStringLiteral("applicationChooserAdd"))->isEnabled());
    // Needed before the click below, since a disabled button ignores click(). The selection made
    // before the searches has to survive them for all its entries to be added.
    chooser->setSearchText({});

    // Added in the chooser's order, the one listed already skipped, in one write.
    chooser->findChild<QPushButton*>(QStringLiteral("applicationChooserAdd"))->click();
    EXPECT_EQ(list,
              (Identifiers{"zeal", "com.bitwarden.desktop", "org.keepassxc.KeePassXC", "org.example.Vault"}));
    EXPECT_EQ(writes, 1);
    // One row from before plus three added. reload() is not called here, so the widget has to
    // refresh its rows itself after a write.
    EXPECT_EQ(rows().size(), 4);
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(ExcludedAppsListTest, CancellingTheChooserChangesNothing) {
    list = {"zeal"};
    makeList();
    ApplicationChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    select(*chooser, {"Vault"});
    chooser->reject();
    EXPECT_EQ(list, Identifiers{"zeal"});
    EXPECT_EQ(writes, 0);

    // Choosing only what is listed already writes nothing either.
    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    select(*chooser, {"Zeal"});
    // Accepts directly instead of clicking the add button, so the check does not depend on whether
    // that button is enabled.
    chooser->accept();
    EXPECT_EQ(writes, 0);
}
