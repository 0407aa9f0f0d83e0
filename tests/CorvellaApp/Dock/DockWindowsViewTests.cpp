/*
 * Checks the settings page for Dock clicks and the window switcher on two levels. The tables call
 * visibility(), which turns settings and system state into flags for notices and enabled controls,
 * without building a widget. The fixture then builds the real page on a simulated host, works its
 * controls to see the settings change, and changes settings, permissions and Stage Manager to see
 * the page follow. System state is often read only by a refresh() or when the page is shown, so
 * the order of those calls matters in each test.
 */
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/Dock/DockWindowsView.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Widgets/ExcludedAppsList.h"
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "tests/support/AppRig.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace corvella;

namespace {

using Visibility = DockWindowsView::Visibility;

TEST(DockWindowsViewVisibilityTest, NoticesAndEnabledControlsFollowTheState) {
    struct Case {
        const char* name;
        // The rows below list their values in exactly this order, and all of them are plain bools,
        // so a new field must be added at the same place in every row.
        bool dock, switcher, thumbnails, currentDesktop, accessibility, screenRecording, stageManager,
            unavailable;
        Visibility expected;
    };
    // Flags not named in a row keep their default, so a notice that appears when it shouldn't also
    // fails the comparison. In these rows a missing Accessibility permission is reported ahead of
    // a missing tap, the scope caption follows the chosen scope even with the switcher off, and
    // the screen recording notice needs both the switcher and its pictures.
    const Case cases[] = {
        {"all off, nothing granted, Stage Manager on",
         false,
         false,
         true,
         false,
         false,
         false,
         true,
         true,
         {}},
        {"dock on, Stage Manager on",
         true,
         false,
         true,
         false,
         true,
         true,
         true,
         false,
         {.dockPickerEnabled = true, .stageManagerNotice = true}},
        {"dock on without Accessibility",
         true,
         false,
         true,
         false,
         false,
         true,
         false,
         true,
         {.dockPickerEnabled = true, .dockAccessibilityNotice = true}},
        {"dock on, permitted, but no tap here",
         true,
         false,
         true,
         false,
         true,
         true,
         false,
         true,
         {.dockPickerEnabled = true, .dockUnavailableNotice = true}},
        {"switcher off on the current desktop",
         false,
         false,
         true,
         true,
         true,
         false,
         false,
         false,
         {.scopeCaption = true}},
        {"switcher on, pictures, nothing granted",
         false,
         true,
         true,
         false,
         false,
         false,
         false,
         false,
         {.switcherControlsEnabled = true,
          .switcherAccessibilityNotice = true,
          .screenRecordingNotice = true}},
        {"switcher on without pictures",
         false,
         true,
         false,
         false,
         true,
         false,
         false,
         false,
         {.switcherControlsEnabled = true}},
        {"both on without Accessibility",
         true,
         true,
         false,
         false,
         false,
         true,
         false,
         false,
         {.dockPickerEnabled = true,
          .dockAccessibilityNotice = true,
          .switcherControlsEnabled = true,
          .switcherAccessibilityNotice = true}},
    };
    for (const Case& c : cases) {
        // Starting from the defaults keeps settings that no column mentions at the values a new
        // user has.
        AppSettings settings = AppSettings::defaults();
        settings.dockClickEnabled = c.dock;
        settings.switcherEnabled = c.switcher;
        settings.switcherThumbnails = c.thumbnails;
        settings.switcherScope =
            c.currentDesktop ? SwitcherScope::currentDesktop : SwitcherScope::allDesktops;
        // The last two parameters, used by the next test, are left at their defaults here.
        EXPECT_EQ(DockWindowsView::visibility(settings, c.accessibility, c.screenRecording, c.stageManager,
                                              c.unavailable),
                  c.expected)
            << c.name;
    }
}

// Where nothing can grant Accessibility (the desktop decides), the page says the desktop keeps the
// features from working and asks for nothing; a switcher whose shortcut another program holds says
// so beside the shortcut, and only while it is on and permitted.
TEST(DockWindowsViewVisibilityTest, ADesktopWithoutAccessOrAHeldShortcutIsToldInsteadOfAsked) {
    struct Case {
        const char* name;
        bool accessibility, screenRecording, grantable, held, switcher;
        Visibility expected;
    };
    // The first two rows differ in whether access can be granted, and that alone swaps the
    // requests for the desktop notices. In the second the shortcut is held too, but that is left
    // unsaid while access is missing. In the third nothing can be granted, yet no desktop notice
    // appears because access is already there.
    const Case cases[] = {
        {"nothing granted, nothing grants it",
         false,
         false,
         false,
         false,
         true,
         {.dockPickerEnabled = true,
          .switcherControlsEnabled = true,
          .dockDesktopNotice = true,
          .switcherDesktopNotice = true}},
        {"nothing granted, the user could grant it",
         false,
         false,
         true,
         true,
         true,
         {.dockPickerEnabled = true,
          .dockAccessibilityNotice = true,
          .switcherControlsEnabled = true,
          .switcherAccessibilityNotice = true,
          .screenRecordingNotice = true}},
        {"granted, the window manager holds the key",
         true,
         true,
         false,
         true,
         true,
         {.dockPickerEnabled = true, .switcherControlsEnabled = true, .switcherShortcutHeldNotice = true}},
        {"switcher off, key held", true, true, false, true, false, {.dockPickerEnabled = true}},
    };
    for (const Case& c : cases) {
        AppSettings settings = AppSettings::defaults();
        settings.dockClickEnabled = true;
        settings.switcherEnabled = c.switcher;
        settings.switcherThumbnails = true;
        // Stage Manager and the missing tap are fixed to false, so they can't add notices of their
        // own.
        EXPECT_EQ(DockWindowsView::visibility(settings, c.accessibility, c.screenRecording, false, false,
                                              c.grantable, c.held),
                  c.expected)
            << c.name;
    }
}

class DockWindowsViewTest : public ::testing::Test, protected test::AppRig {
protected:
    // Calling this again replaces the page, which leaves pointers from earlier child() calls
    // dangling, so fetch the widgets anew afterwards. The old page is destroyed only once the new
    // one has been built.
    DockWindowsView& showPage() {
        page = std::make_unique<DockWindowsView>(viewModel, permissions, stageManager, sim.workspace,
                                                 &controller);
        page->show();
        return *page;
    }
    template <class T> T* child(const char* name) const {
        T* found = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Asks whether the widget would be seen if the page were, so the answer doesn't depend on the
    // state of the window itself.
    bool shown(const char* name) const { return child<QWidget>(name)->isVisibleTo(page.get()); }
    host::SimulatedHost& sim = test::simulatedHost();
    AppActivationHistory history{{sim.workspace, sim.windowServer, sim.processes}};
    // Declared before `page`, so it outlives the page that holds its address. It is not started
    // here; a test that needs it running calls start() itself.
    DockClickController controller{windowEnvironment(),
                                   {.settings = viewModel, .history = history, .mouseTap = sim.mouseTap}};
    std::unique_ptr<DockWindowsView> page;
};

TEST_F(DockWindowsViewTest, ControlsWriteTheSettingsAtOnce) {
    showPage();
    EXPECT_TRUE(child<QCheckBox>("dockClickToggle")->isChecked());
    auto* action = child<QComboBox>("dockActionPicker");
    EXPECT_EQ(action->currentText(), "Minimizes its windows");
    action->setCurrentIndex(1);
    // Qt sends `activated` only when a user picks an entry, not for setCurrentIndex(), so the test
    // sends it in the user's place.
    action->activated(1);
    EXPECT_EQ(viewModel.settings().dockClickAction, DockClickPreference::hide);

    auto* scope = child<QComboBox>("switcherScopePicker");
    EXPECT_FALSE(shown("switcherScopeCaption"));
    scope->setCurrentIndex(1);
    scope->activated(1);
    EXPECT_EQ(viewModel.settings().switcherScope, SwitcherScope::currentDesktop);
    // The caption depends on the scope just chosen, and it appears without the page being shown
    // again.
    EXPECT_TRUE(shown("switcherScopeCaption"));
    auto* shortcut = child<QComboBox>("switcherShortcutPicker");
    shortcut->setCurrentIndex(1);
    shortcut->activated(1);
    EXPECT_EQ(viewModel.settings().switcherShortcut, SwitcherShortcut::optionTab);

    child<QCheckBox>("switcherThumbnailsToggle")->click();
    EXPECT_FALSE(viewModel.settings().switcherThumbnails);
    child<QCheckBox>("switcherToggle")->click();
    EXPECT_FALSE(viewModel.settings().switcherEnabled);
    EXPECT_FALSE(scope->isEnabled());
    EXPECT_TRUE(shown("switcherScopeCaption")); // still, under a disabled picker
    child<QCheckBox>("dockClickToggle")->click();
    EXPECT_FALSE(viewModel.settings().dockClickEnabled);
    EXPECT_FALSE(action->isEnabled());

    // Changes made elsewhere show at once, and the excluded list edits its own field.
    viewModel.update([](AppSettings& settings) {
        settings.dockClickEnabled = true;
        settings.dockClickExcludedApps = {"com.example.notes"};
    });
    EXPECT_TRUE(child<QCheckBox>("dockClickToggle")->isChecked());
    EXPECT_TRUE(action->isEnabled());
    // Notes is on the list already, so only Mail is added, at the end; the existing order is kept.
    child<ExcludedAppsList>("dockExcludedAppsList")
        ->addApplications({"com.example.mail", "com.example.notes"});
    EXPECT_EQ(viewModel.settings().dockClickExcludedApps,
              (std::vector<std::string>{"com.example.notes", "com.example.mail"}));
}

TEST_F(DockWindowsViewTest, NoticesFollowPermissionsStageManagerAndTheDesktop) {
    // Set before the page exists, since a change made later would need a refresh to be noticed.
    setStageManager(true);
    showPage(); // Stage Manager is read when the page comes on screen
    EXPECT_TRUE(shown("stageManagerNotice"));
    // Nothing granted: the Accessibility notice stands in both sections, and either button asks.
    EXPECT_TRUE(shown("dockAccessibilityNotice"));
    EXPECT_TRUE(shown("switcherAccessibilityNotice"));
    EXPECT_TRUE(shown("screenRecordingNotice"));
    EXPECT_FALSE(shown("dockUnavailableNotice"));
    child<QPushButton>("dockAccessibilityNoticeAllow")->click();
    child<QPushButton>("switcherAccessibilityNoticeAllow")->click();
    // One prompt for each button. Asking grants nothing by itself, so the second button is still
    // there to be pressed.
    EXPECT_EQ(sim.accessibility.promptCount, 2);

    // Granted on a system that cannot watch the mouse: the page says the Dock click can't work here.
    sim.mouseTap.available = false;
    sim.accessibility.trusted = true;
    // The tap is already missing when the controller starts, and the refresh that follows tells
    // both controller and page that access is granted.
    controller.start();
    permissions.refresh();
    EXPECT_FALSE(shown("dockAccessibilityNotice"));
    EXPECT_FALSE(shown("switcherAccessibilityNotice"));
    EXPECT_TRUE(shown("dockUnavailableNotice"));

    setStageManager(false);
    // setStageManager() changes only the simulated system; the page learns of it through this
    // refresh.
    stageManager.refresh();
    EXPECT_FALSE(shown("stageManagerNotice"));
    // The desktop's reason does not hang on the choice.
    viewModel.update([](AppSettings& settings) { settings.dockClickEnabled = false; });
    EXPECT_TRUE(shown("dockUnavailableNotice"));
}

TEST_F(DockWindowsViewTest, WhereNoDockClickCanBeWatchedTheDockClickShowsOffDisabledAndSaysWhy) {
    struct Case {
        const char* name;
        bool trusted, grantable;
    };
    const Case cases[] = {
        {"permitted (an X11 session)", true, true},
        {"nothing grants access (GNOME under Wayland)", false, false},
        {"not yet permitted", false, true},
    };
    // Stays off for all three cases, so they differ only in permission and in whether it can be
    // granted.
    sim.mouseTap.available = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.accessibility.trusted = c.trusted;
        sim.systemSettings.permissionsGrantable = c.grantable;
        permissions.refresh();
        // Turned on again in each pass, so the unchecked box below can't come from a stored "off",
        // and the later check shows that the page didn't overwrite the choice.
        viewModel.update([](AppSettings& settings) { settings.dockClickEnabled = true; });
        showPage();
        auto* toggle = child<QCheckBox>("dockClickToggle");
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_FALSE(toggle->isEnabled());
        EXPECT_FALSE(child<QComboBox>("dockActionPicker")->isEnabled());
        EXPECT_FALSE(child<QWidget>("dockExcludedAppsList")->isEnabled());
        EXPECT_TRUE(shown("dockUnavailableNotice"));
        // A single reason is given. Asking for access would be pointless where clicks can't be
        // watched even with it.
        for (const char* other : {"dockAccessibilityNotice", "dockDesktopNotice", "stageManagerNotice"})
            EXPECT_FALSE(shown(other)) << other;
        // The stored choice stays for a desktop where it works; the switcher is not held back.
        EXPECT_TRUE(viewModel.settings().dockClickEnabled);
        EXPECT_TRUE(child<QCheckBox>("switcherToggle")->isEnabled());
    }

    // A desktop that lets clicks be watched offers it again.
    sim.mouseTap.available = true;
    sim.accessibility.trusted = true;
    sim.systemSettings.permissionsGrantable = true;
    // The permission is read again before the new page is built, so the page starts from the
    // restored state.
    permissions.refresh();
    showPage();
    EXPECT_TRUE(child<QCheckBox>("dockClickToggle")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("dockClickToggle")->isEnabled());
    EXPECT_TRUE(child<QComboBox>("dockActionPicker")->isEnabled());
    EXPECT_FALSE(shown("dockUnavailableNotice"));
}

TEST_F(DockWindowsViewTest, WhereNothingCanGrantAccessTheDesktopIsNamedAndNothingIsAskedFor) {
    sim.systemSettings.permissionsGrantable = false;
    showPage();
    EXPECT_TRUE(shown("dockDesktopNotice"));
    EXPECT_TRUE(shown("switcherDesktopNotice"));
    // Not one request may appear, as the user has no way to fulfil it on such a desktop.
    for (const char* asking : {"dockAccessibilityNotice", "switcherAccessibilityNotice", "screenRecordingNotice"})
        EXPECT_FALSE(shown(asking)) << asking;
    bool named = false;
    // The notice may hold several labels, so one match is enough, and only the opening words are
    // compared.
    for (const QLabel* label : child<QWidget>("dockDesktopNotice")->findChildren<QLabel*>())
        named = named || label->text().startsWith(QStringLiteral("This desktop doesn't let apps reach"));
    EXPECT_TRUE(named);

    // Set up and waiting for the next login: the switcher says so; the Dock click keeps its reason.
    const auto says = [&](const char* notice, const QString& text) {
        for (const QLabel* label : child<QWidget>(notice)->findChildren<QLabel*>())
            if (label->text() == text)
                return true;
        return false;
    };
    sim.systemSettings.waitsForLogin = true;
    // Builds a new page so that it takes in the state just changed.
    showPage();
    const QString login = QStringLiteral("Log out and back in to finish setting up window tools.");
    EXPECT_TRUE(says("switcherDesktopNotice", login));
    // Logging in again would help the switcher only, so the Dock notice must not promise it.
    EXPECT_FALSE(says("dockDesktopNotice", login));
    EXPECT_TRUE(shown("dockDesktopNotice"));
}

TEST_F(DockWindowsViewTest, AShortcutTheWindowManagerHoldsIsToldBesideTheChoice) {
    sim.accessibility.trusted = true;
    permissions.refresh();
    showPage();
    EXPECT_FALSE(shown("switcherShortcutHeldNotice"));
    // The page doesn't find this out itself; it is told from outside, and the notice follows at
    // once.
    page->setSwitcherShortcutHeld(true);
    ASSERT_TRUE(shown("switcherShortcutHeldNotice"));
    const auto text = [this] {
        // Joins all labels of the notice, so the checks don't depend on which label carries which
        // words.
        QString all;
        for (const QLabel* label : child<QWidget>("switcherShortcutHeldNotice")->findChildren<QLabel*>())
            all += label->text();
        return all;
    };
    EXPECT_TRUE(text().contains(QStringLiteral("holds Alt+Tab itself, so the switcher is off")));
    // The other shortcut is offered as a way out while Alt+Tab is the one being held.
    EXPECT_TRUE(text().contains(QStringLiteral("Super+Tab")));
    // The held state is unchanged, but the notice has to name the shortcut now chosen, so its text
    // is rewritten while it is on screen.
    viewModel.update([](AppSettings& settings) { settings.switcherShortcut = SwitcherShortcut::optionTab; });
    EXPECT_TRUE(text().contains(QStringLiteral("holds Super+Tab itself")));
    // The notice sits right under the shortcut's row.
    auto* column = static_cast<QVBoxLayout*>(child<QGroupBox>("switcherSection")->layout());
    // Compares positions in the section's layout, so both the row and the notice must be direct
    // entries of it, not nested in another layout.
    EXPECT_EQ(column->indexOf(child<QWidget>("switcherShortcutHeldNotice")),
              column->indexOf(child<QWidget>("switcherShortcutRow")) + 1);
    page->setSwitcherShortcutHeld(false);
    EXPECT_FALSE(shown("switcherShortcutHeldNotice"));
}

TEST_F(DockWindowsViewTest, TheTextsComeInVietnamese) {
    showPage();
    test::ScopedInterfaceLanguage language;
    // The page was built before the language changed, so the texts below are right only if
    // existing widgets are translated again in place.
    test::ScopedInterfaceLanguage::use("vi");

    EXPECT_EQ(child<QCheckBox>("dockClickToggle")->text(),
              QStringLiteral("Nhấp vào biểu tượng trên Dock để thu nhỏ ứng dụng phía trước"));
    // Index 1 is the hide choice, as in the test of the controls; translation must not change the
    // order of the entries, since the index decides what is stored.
    EXPECT_EQ(child<QComboBox>("dockActionPicker")->itemText(1), QStringLiteral("Ẩn ứng dụng"));
    EXPECT_EQ(child<QGroupBox>("switcherSection")->title(), QStringLiteral("Trình chuyển cửa sổ"));
    EXPECT_EQ(child<QPushButton>("screenRecordingNoticeAllow")->text(), QStringLiteral("Cho phép…"));
    // `page` is a member and would outlive `language`, so it is closed here, before the language's
    // scope ends.
    page.reset();
}

} // namespace
