/*
 * Tests the menu bar and general sections of a settings page that runs on a simulated host. The
 * tests find widgets by object name, drive them by clicks or by changing the host or the
 * preferences, and then check the widgets together with the stored state. Some tests hand the page
 * a local HotKeyManager or StatusBarController. The page belongs to the fixture and would outlive
 * those locals, so such a test drops the page itself before it returns.
 */
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Shortcuts/HotKeyRecorderView.h"
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "tests/CorvellaApp/MenuBar/FakeStatusItem.h"
#include "tests/CorvellaApp/MenuBar/StatusBarRig.h"
#include "tests/CorvellaApp/Settings/SettingsPageFixture.h"
#include "tests/support/AppRig.h"
#include "tests/support/RecordingMenuBarCommands.h"
#include "tests/support/ScriptedStats.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

using namespace corvella;

namespace {

// Shorthand for reading the current page. The helpers need a page to exist already, made by
// showPage or by assigning page directly.
class MenuBarAndGeneralSectionTest : public test::SettingsPageFixture {
protected:
    // The index is a position in the list, not a tab: after a move the same index finds another
    // tab's row. The temporary byte array behind constData lives until the end of the full
    // expression, so the pointer stays valid throughout the child call.
    QWidget* tabRow(int index) const {
        return child(QStringLiteral("settingsTabRow_%1").arg(index).toLatin1().constData());
    }
    // A row's parts are of two widget types, so the label cast is tried first and any other part
    // is read as a tool button. The part must exist in the row.
    QString rowText(int index, const char* part) const {
        QWidget* widget = tabRow(index)->findChild<QWidget*>(QString::fromLatin1(part));
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text();
        return qobject_cast<QToolButton*>(widget)->text();
    }
    QToolButton* move(int index, const char* direction) const {
        return tabRow(index)->findChild<QToolButton*>(QString::fromLatin1(direction));
    }
    // isHidden tells whether this widget itself was hidden, while isVisible would also depend on
    // its ancestors being shown.
    bool noteShown() const { return !child("settingsLoginApprovalNote")->isHidden(); }
    // A hidden label reads as a null string, whatever text it still holds. A null QString equals
    // "", so comparing with "" covers both no message and an empty one.
    QString error() const {
        auto* label = child<QLabel>("settingsLoginError");
        return label->isHidden() ? QString() : label->text();
    }
    bool toggleOn() const { return child<QCheckBox>("settingsLaunchAtLogin")->isChecked(); }
};

} // namespace

TEST_F(MenuBarAndGeneralSectionTest, TabOrderRowsNumberTheTabsAndMoveThem) {
    showPage();
    EXPECT_EQ(rowText(0, "shortcut"), "Ctrl+1");
    EXPECT_EQ(rowText(0, "title"), "Clipboard");
    // The ends of the list have nowhere further to go: row 0 can't move up and row 4, the last of
    // five, can't move down.
    EXPECT_FALSE(move(0, "moveUp")->isEnabled());
    EXPECT_TRUE(move(0, "moveDown")->isEnabled());
    EXPECT_EQ(rowText(4, "shortcut"), "Ctrl+5");
    EXPECT_EQ(rowText(4, "title"), "Tools");
    EXPECT_TRUE(move(4, "moveUp")->isEnabled());
    EXPECT_FALSE(move(4, "moveDown")->isEnabled());
    EXPECT_EQ(move(2, "moveUp")->accessibleName(), "Move up");
    EXPECT_EQ(move(2, "moveDown")->accessibleName(), "Move down");

    // Swaps the first two tabs: Clipboard goes from row 0 to row 1 and Overview takes its place,
    // while the other three stay where they were.
    move(0, "moveDown")->click();
    settle();
    EXPECT_EQ(menuBar.tabOrder(),
              (MenuBarTabOrder{MenuBarTab::overview, MenuBarTab::clipboard, MenuBarTab::cleanup,
                               MenuBarTab::system, MenuBarTab::tools}));
    EXPECT_EQ(MenuBarNavigation::initialTab(menuBar), MenuBarTab::overview) << "Ctrl+1 now opens Overview";
    EXPECT_EQ(rowText(0, "shortcut"), "Ctrl+1");
    EXPECT_EQ(rowText(0, "title"), "Overview");
    EXPECT_EQ(rowText(1, "title"), "Clipboard");
    // Clipboard has left the top, so the button that was off for it in row 0 is on in row 1.
    EXPECT_TRUE(move(1, "moveUp")->isEnabled());
    // One button for each of the five tabs: rows left over from before the move would raise the
    // count.
    EXPECT_EQ(child("settingsTabOrder")->findChildren<QToolButton*>(QStringLiteral("moveUp")).size(), 5);
}

TEST_F(MenuBarAndGeneralSectionTest, TabOrderRowsTakeTheColoursOfAPaletteChosenWhileTheyShow) {
    // The palette belongs to the whole application and outlasts this page, so the one found here
    // is kept for the last line to set again.
    const QPalette previous = QApplication::palette();
    // Starting from the light palette makes the later dark one a real change. A page built under
    // the dark palette would pass without following anything.
    QApplication::setPalette(ThemePreference::lightPalette());
    showPage();
    settle();
    // Dark chosen while the page shows, as Settings > Appearance does.
    QApplication::setPalette(ThemePreference::darkPalette());
    settle();
    const QColor text = ThemePreference::darkPalette().color(QPalette::WindowText);
    const QColor window = ThemePreference::darkPalette().color(QPalette::Window);
    QWidget* title = tabRow(0)->findChild<QWidget*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->palette().color(title->foregroundRole()), text);
    // The right palette on a widget doesn't prove the right drawing, since a symbol may be painted
    // from an image made earlier in the old colours. So the pixels of both parts are checked as
    // well.
    for (const char* part : {"title", "titleSymbol"}) {
        QWidget* widget = tabRow(0)->findChild<QWidget*>(QString::fromLatin1(part));
        ASSERT_NE(widget, nullptr) << part;
        // The drawn row's strongest ink is the palette's text colour, on its window colour.
        const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // On a dark window the text is the lighter of the two, and smoothed edges fall between
        // text and background. The maximum therefore picks out the full-strength ink, on a scale
        // from 0 to 255.
        int lightest = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                lightest = std::max(lightest, QColor(drawn.pixel(x, y)).lightness());
        // A blank row would give just the window's own lightness, so this check proves that
        // something was drawn: with a window lightness of 30, the lightest pixel must exceed 130.
        // The next check ties that ink to the text colour, within 12 steps.
        EXPECT_GT(lightest, window.lightness() + 100) << part;
        EXPECT_NEAR(lightest, text.lightness(), 12) << part;
    }
    QApplication::setPalette(previous);
}

TEST_F(MenuBarAndGeneralSectionTest, TheIconPickerStoresTheModeAndFollowsIt) {
    showPage();
    auto* picker = child<QComboBox>("settingsMenuBarIconPicker");
    EXPECT_EQ(picker->currentText(), "Icon only");
    picker->setCurrentIndex(1);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is raised
    // by hand to stand for a pick from the list.
    picker->activated(1);
    EXPECT_EQ(simulated.userDefaults.string(MenuBarPreferences::iconModeKey), "cpuPercent");
    // The other direction: the mode changes in the preferences, and the open page's picker follows
    // without being made again.
    menuBar.setIconMode(MenuBarIconMode::cpuChart);
    EXPECT_EQ(picker->currentText(), "Icon + CPU chart");
}

TEST_F(MenuBarAndGeneralSectionTest, ThePanelShortcutRowIsThereOnlyWithAHotKeyManager) {
    showPage();
    EXPECT_EQ(child("settingsPanelHotKeyRecorder"), nullptr);
    EXPECT_NE(child("settingsTabOrder"), nullptr);
    EXPECT_NE(child("settingsMenuBarNote"), nullptr);
    EXPECT_EQ(child<QLabel>("settingsMenuBarNote")->text(),
              "Click the icon to open the panel; right-click it for a short menu. In the panel, Ctrl+1 to "
              "Ctrl+5 switch tabs and Esc closes it.");

    HotKeyManager hotKeys({simulated.userDefaults, simulated.globalHotKeys, simulated.mainQueue},
                          [](HotKeyAction) {});
    showPage(&hotKeys);
    EXPECT_NE(child<HotKeyRecorderView>("settingsPanelHotKeyRecorder"), nullptr);
    // The page was given a pointer to hotKeys, which ends with this test body, before the
    // fixture's destructor runs. The page has to go first.
    page.reset();
}

TEST_F(MenuBarAndGeneralSectionTest, TheIconAndItsPanelAreNamedAsTheRunningDesktopNamesThePlace) {
    HotKeyManager hotKeys({simulated.userDefaults, simulated.globalHotKeys, simulated.mainQueue},
                          [](HotKeyAction) {});
    const struct {
        host::StatusAreaPlace place;
        const char* icon;
        const char* shortcut;
    } cases[] = {
        {host::StatusAreaPlace::topBar, "Top bar icon", "Open the top bar panel"},
        {host::StatusAreaPlace::systemTray, "System tray icon", "Open the system tray panel"},
        {host::StatusAreaPlace::other, "Status icon", "Open the status icon's panel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        // As the composition reads it: from the desktop's status area.
        simulated.systemTray.place = c.place;
        // showPage takes no place for the status area, so the dependencies are made here, changed,
        // and passed to the page directly.
        SettingsDependencies named = dependencies(&hotKeys);
        named.statusAreaPlace = simulated.systemTray.statusAreaPlace();
        page = std::make_unique<SettingsView>(named);
        page->show();
        auto* form = qobject_cast<QFormLayout*>(child("settingsMenuBarSection")->layout());
        ASSERT_NE(form, nullptr);
        // The label is found through the field it stands beside in the form.
        auto* iconLabel = qobject_cast<QLabel*>(form->labelForField(child("settingsMenuBarIconPicker")));
        ASSERT_NE(iconLabel, nullptr);
        EXPECT_EQ(iconLabel->text().toStdString(), c.icon);
        EXPECT_EQ(child("settingsPanelHotKeyRecorder")
                      ->findChild<QLabel*>(QStringLiteral("hotKeyRecorderTitle"))
                      ->text()
                      .toStdString(),
                  c.shortcut);
    }
    page.reset();
}

TEST_F(MenuBarAndGeneralSectionTest, TheSectionSaysHowGnomeGetsAStatusAreaAndWhatAClickOnTheIconDoes) {
    // The status item's controller over a fake item, its status area gone at first.
    std::unique_ptr<KeepAwakeController> keepAwake = test::makeKeepAwake(simulated, viewModel);
    MenuBarStatsViewModel stats{test::menuBarStatsOf(simulated, std::make_shared<test::ScriptedStats>())};
    test::RecordingMenuBarCommands commands;
    auto fake = std::make_unique<test::FakeStatusItem>();
    // Set before the controller starts, so that it begins on a desktop without a status area.
    fake->hostAvailable = false;
    // Ownership passes on through the factory below, so this plain pointer is what lets the test
    // keep steering the item. The factory moves the item out and so has just one to give.
    test::FakeStatusItem* item = fake.get();
    StatusBarController statusBar(
        test::statusBarDependencies(simulated, {menuBar, permissions, stageManager, *keepAwake, stats},
                                    [&fake] { return std::move(fake); }),
        commands, {});
    statusBar.start();
    SettingsDependencies withStatusBar = dependencies();
    withStatusBar.statusBar = &statusBar;
    page = std::make_unique<SettingsView>(withStatusBar);
    page->show();
    auto* note = child<QLabel>("settingsMenuBarNoStatusArea");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains("AppIndicator extension")) << note->text().toStdString();
    EXPECT_FALSE(child("settingsMenuBarNote")->isHidden()) << "the icon's own note stays";

    // The extension is turned on: the desktop shows the item now. On GNOME a click opens its menu
    // and a double click the panel, and the section says so; where a click opens the panel (KDE,
    // an X11 tray) it says that.
    const auto clicks = [this] { return child<QLabel>("settingsMenuBarNote")->text().toStdString(); };
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // check.
    EXPECT_EQ(clicks().rfind("Click the icon to open the panel;", 0), 0u) << clicks();
    // Both values are in place before becomeNotifierItem, so whatever reads them in answer to that
    // call finds the new state.
    simulated.systemTray.clickOpensMenu = true;
    item->hostAvailable = true;
    item->becomeNotifierItem(true);
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(clicks().rfind("Click the icon for a short menu; double-click it, or choose Open Panel", 0), 0u)
        << clicks();
    // clickOpensMenu is still true here, yet the wording returns to the first one: the menu
    // wording needs a notifier item as well as a desktop whose click opens the menu.
    item->becomeNotifierItem(false);
    EXPECT_EQ(clicks().rfind("Click the icon to open the panel;", 0), 0u) << clicks() << " (in an X11 tray)";
    // The page points to statusBar, a local of this test, so it goes before the controller does.
    page.reset();
    simulated.systemTray.clickOpensMenu = false;

    // Without the controller's word nothing is said.
    showPage();
    EXPECT_TRUE(child("settingsMenuBarNoStatusArea")->isHidden());
}

TEST_F(MenuBarAndGeneralSectionTest, LaunchAtLoginFollowsWhatTheLoginItemReports) {
    using Status = host::LoginItems::Status;
    simulated.loginItems.currentStatus = Status::notRegistered;
    showPage();
    EXPECT_FALSE(toggleOn());
    EXPECT_FALSE(noteShown());

    // Accepted outright.
    child<QCheckBox>("settingsLaunchAtLogin")->click();
    EXPECT_TRUE(toggleOn());
    EXPECT_FALSE(noteShown());
    EXPECT_EQ(error(), "");
    child<QCheckBox>("settingsLaunchAtLogin")->click();
    EXPECT_FALSE(toggleOn());

    // Waiting for approval: the system's settings open and the note shows.
    simulated.loginItems.statusAfterRegistering = Status::requiresApproval;
    child<QCheckBox>("settingsLaunchAtLogin")->click();
    // A pending login item counts as on: the box stays ticked while the note explains the wait.
    EXPECT_TRUE(toggleOn());
    EXPECT_TRUE(noteShown());
    EXPECT_EQ(simulated.loginItems.settingsOpened, 1);

    // A refused change: the real status, the system's message, the earlier note kept.
    simulated.loginItems.unregisterError = "Operation not permitted";
    // The box is ticked, so this click asks to unregister. The host refuses, and the box goes back
    // to ticked because the item is still registered.
    child<QCheckBox>("settingsLaunchAtLogin")->click();
    EXPECT_TRUE(toggleOn());
    EXPECT_EQ(error(), "Operation not permitted");
    EXPECT_TRUE(noteShown());

    // The next successful call clears the message; turning off ends the wait.
    simulated.loginItems.unregisterError.reset();
    // The refused attempt left the box ticked, so this click repeats the same request, now without
    // the error.
    child<QCheckBox>("settingsLaunchAtLogin")->click();
    EXPECT_FALSE(toggleOn());
    EXPECT_FALSE(noteShown());
    EXPECT_EQ(error(), "");
}

// The pending state is already there when the page is made, so the note has to come from the
// status read then and not from a click.
TEST_F(MenuBarAndGeneralSectionTest, APageMadeWhileApprovalIsPendingShowsTheNote) {
    simulated.loginItems.currentStatus = host::LoginItems::Status::requiresApproval;
    showPage();
    EXPECT_TRUE(toggleOn());
    EXPECT_TRUE(noteShown());
}
