#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/Switcher/SwitcherState.h"
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "Host/Simulated/SimulatedKeyboardTap.h"
#include "tests/CorvellaApp/Switcher/SwitcherDesktop.h"
#include "tests/support/AppRig.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>

using namespace corvella;
using Tap = host::KeyboardTap;
using Type = Tap::EventType;

namespace {

constexpr std::uint64_t command = Tap::commandFlag;
constexpr std::uint64_t option = Tap::optionFlag;
constexpr std::uint64_t shift = Tap::shiftFlag;

struct FakePanel final : SwitcherController::Panel {
    explicit FakePanel(int& shows, bool& visible) : shows(shows), visible(visible) {}
    void show() override {
        ++shows;
        visible = true;
    }
    void hide() override { visible = false; }
    // Tiles 100 pixels wide side by side from (0, 0), 100 high.
    std::optional<int> tileAt(int x, int y) const override {
        if (!visible || x < 0 || y < 0 || y >= 100)
            return std::nullopt;
        return x / 100;
    }
    int& shows;
    bool& visible;
};

class SwitcherControllerTest : public ::testing::Test, protected test::AppRig {
protected:
    SwitcherControllerTest() {
        permissions.refresh();
        desktop.addWindow(1, mail);
        desktop.addWindow(2, notes);
        desktop.addWindow(3, mail);
        desktop.apps.start();
        desktop.activate(notes);
        desktop.activate(mail);
        sim.desktop.clearRequests();
    }

    void start() {
        controller.start();
        sim.mainQueue.runUntilIdle();
    }

    // Holds the modifier, presses Tab (with Shift when asked), and runs what is due at once.
    bool pressTab(std::uint64_t modifier = command, bool withShift = false) {
        keyboardTap.setModifiers(modifier | (withShift ? shift : 0));
        const bool swallowed = keyboardTap.keyDown(Tap::tabKey);
        keyboardTap.keyUp(Tap::tabKey);
        return swallowed;
    }
    void release() {
        keyboardTap.setModifiers(0);
        sim.mainQueue.advance(SwitcherController::panelDelay);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        for (const auto& line : sim.log.lines())
            if (line.category == "switcher")
                result.push_back(line.message);
        return result;
    }
    bool logged(const std::string& prefix) const {
        return std::ranges::any_of(lines(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }
    void changeSettings(const std::function<void(AppSettings&)>& change) {
        AppSettings next = viewModel.settings();
        change(next);
        viewModel.setSettings(next);
        sim.mainQueue.runUntilIdle();
    }
    std::int32_t frontPid() const { return sim.desktop.frontmostPid.value_or(0); }

    host::SimulatedHost& sim = test::simulatedHost();
    test::SwitcherDesktop desktop{sim};
    host::RunningApplication mail = desktop.launch("Mail");
    host::RunningApplication notes = desktop.launch("Notes");
    ThumbnailCache thumbnails{{sim.executor.pool(), sim.executor, sim.screenCapture, sim.mainQueue}};
    SwitcherState state;
    host::SimulatedKeyboardTap keyboardTap;
    std::vector<SwitcherItem> focused;
    int watchdogs = 0;
    int panelShows = 0;
    bool panelVisible = false;
    SwitcherController controller{
        windowEnvironment(),
        {
            .settings = viewModel,
            .thumbnails = thumbnails,
            .state = state,
            .symbolicHotKeys = sim.symbolicHotKeys,
            .keyboardTap = keyboardTap,
            .processes = sim.processes,
            .inventory =
                [this](SwitcherScope scope) { return WindowInventory::items(scope, desktop.sources()); },
            .focus = [this](const SwitcherItem& item) { focused.push_back(item); },
            .ensureWatchdog = [this] { ++watchdogs; },
            .startDesktopHistory = [this] { desktop.desktopHistory.start(); },
            .makePanel =
                [this](std::function<void(int)> onPick) -> std::unique_ptr<SwitcherController::Panel> {
                pick = std::move(onPick);
                return std::make_unique<FakePanel>(panelShows, panelVisible);
            },
        }};
    std::function<void(int)> pick;
};

} // namespace

TEST_F(SwitcherControllerTest, StartTakesTheSystemShortcutWithTheWatchdogFirst) {
    start();
    EXPECT_TRUE(controller.hasTap());
    EXPECT_EQ(keyboardTap.lastTrigger, (Tap::Trigger{Tap::tabKey, command}));
    EXPECT_TRUE(controller.systemCommandTabIsOff());
    EXPECT_EQ(watchdogs, 1);
    EXPECT_EQ(sim.symbolicHotKeys.calls(), (std::vector<std::pair<std::int32_t, bool>>{{1, false}, {2, false}}));

    controller.applicationWillTerminate();
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(2));
}

TEST_F(SwitcherControllerTest, AStartThatFindsTheShortcutOffGivesItBackFirst) {
    sim.symbolicHotKeys.setEnabled(1, false);
    sim.symbolicHotKeys.setEnabled(2, false);
    sim.accessibility.trusted = false;
    permissions.refresh();
    start();
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(2));
    EXPECT_FALSE(controller.hasTap()); // no Accessibility, no tap
    EXPECT_FALSE(controller.systemCommandTabIsOff());
}

TEST_F(SwitcherControllerTest, AQuickTapFocusesTheSecondTileWithoutAPanel) {
    start();
    EXPECT_TRUE(pressTab());
    EXPECT_TRUE(controller.isActive());
    EXPECT_EQ(controller.selection().index, 1); // the first tile is the front application's
    EXPECT_TRUE(keyboardTap.capturesAllKeys(*keyboardTap.lastTap()));
    keyboardTap.setModifiers(0); // released within 0.12 s
    EXPECT_FALSE(controller.isActive());
    EXPECT_FALSE(keyboardTap.capturesAllKeys(*keyboardTap.lastTap()));
    sim.mainQueue.advance(1);
    EXPECT_EQ(panelShows, 0);
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0].id(), state.items()[1].id());
    EXPECT_TRUE(logged("switcher: 3 tiles in "));
    EXPECT_TRUE(logged("switcher: focus tile 1 of 3"));
}

TEST_F(SwitcherControllerTest, HoldingShowsThePanelAndKeysMoveTheSelection) {
    start();
    pressTab();
    sim.mainQueue.advance(SwitcherController::panelDelay);
    EXPECT_EQ(panelShows, 1);
    EXPECT_TRUE(panelVisible);

    struct Step {
        Type type;
        std::int64_t key;
        std::uint64_t flags;
        bool swallowed;
        int index;
    };
    // Three tiles, the cursor on 1.
    const Step steps[] = {
        {Type::keyDown, Tap::tabKey, command, true, 2},
        {Type::keyDown, Tap::tabKey, command, true, 0}, // wraps around
        {Type::keyUp, Tap::tabKey, command, true, 0},
        {Type::keyDown, Tap::tabKey, command | shift, true, 2},
        {Type::keyDown, Tap::leftArrowKey, command, true, 1},
        {Type::keyDown, Tap::upArrowKey, command, true, 0},
        {Type::keyDown, Tap::rightArrowKey, command, true, 1},
        {Type::keyDown, Tap::downArrowKey, command, true, 2},
        {Type::keyDown, 12, command, false, 2}, // Command-Q goes to the application in front
        {Type::keyUp, 12, command, false, 2},
        {Type::flagsChanged, 0, command | shift, false, 2},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(keyboardTap.send(step.type, step.key, step.flags), step.swallowed) << step.key;
        EXPECT_EQ(state.selectedIndex(), step.index) << step.key;
        EXPECT_TRUE(controller.isActive());
    }
    EXPECT_TRUE(keyboardTap.keyDown(Tap::returnKey));
    EXPECT_FALSE(controller.isActive());
    EXPECT_FALSE(panelVisible);
    sim.mainQueue.runUntilIdle();
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0].id(), state.items()[2].id());
}

TEST_F(SwitcherControllerTest, EscapeClosesWithoutFocusingAndKeysPassWhileClosed) {
    start();
    EXPECT_FALSE(keyboardTap.send(Type::keyDown, Tap::tabKey, 0));
    EXPECT_FALSE(keyboardTap.send(Type::keyUp, Tap::tabKey, 0)); // a plain Tab release passes
    EXPECT_FALSE(keyboardTap.send(Type::keyDown, Tap::escapeKey, command));
    pressTab();
    EXPECT_TRUE(keyboardTap.keyDown(Tap::escapeKey));
    EXPECT_FALSE(controller.isActive());
    release();
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(focused.empty());
    EXPECT_EQ(panelShows, 0);
}

TEST_F(SwitcherControllerTest, BackwardsSelectsTheLastTileAndAnotherFrontAppSelectsTheFirst) {
    start();
    pressTab(command, true);
    EXPECT_EQ(controller.selection().index, 2);
    keyboardTap.keyDown(Tap::escapeKey);

    // The front application has no window: the first tile is another one's.
    const host::RunningApplication empty = desktop.launch("Empty");
    desktop.activate(empty);
    pressTab();
    EXPECT_EQ(controller.selection().index, 0);
}

TEST_F(SwitcherControllerTest, NoTilesOpensNothingButTheShortcutIsStillSwallowed) {
    sim.workspace.quit("org.example.Mail");
    sim.workspace.quit("org.example.Notes");
    start();
    EXPECT_TRUE(pressTab());
    EXPECT_FALSE(controller.isActive());
}

TEST_F(SwitcherControllerTest, OptionTabLeavesCommandTabAndTheSystemShortcutAlone) {
    start();
    changeSettings([](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::optionTab; });
    EXPECT_EQ(keyboardTap.lastTrigger, (Tap::Trigger{Tap::tabKey, option}));
    EXPECT_EQ(keyboardTap.installedTaps(), 1);
    // Taken at start for Command-Tab, given back for Option-Tab.
    EXPECT_FALSE(controller.systemCommandTabIsOff());
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(2));
    EXPECT_FALSE(pressTab(command));
    EXPECT_FALSE(controller.isActive());
    EXPECT_TRUE(pressTab(option));
    EXPECT_TRUE(controller.isActive());
}

TEST_F(SwitcherControllerTest, ClickingATileFocusesIt) {
    start();
    pressTab();
    sim.mainQueue.advance(SwitcherController::panelDelay);
    ASSERT_TRUE(pick);
    pick(0);
    EXPECT_FALSE(controller.isActive());
    sim.mainQueue.runUntilIdle();
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0].id(), state.items()[0].id());
}

// Where the capture of every key takes the pointer too (GNOME Shell's grab under Wayland), a press
// the capture took picks the tile under it, as a click on the tile would; off the tiles it changes
// nothing, and while the switcher is closed it reaches no switcher.
TEST_F(SwitcherControllerTest, APressTheKeyboardsCaptureTookPicksTheTileUnderIt) {
    start();
    EXPECT_FALSE(keyboardTap.capturedClick(150, 50)) << "nothing captures while closed";
    pressTab();
    sim.mainQueue.advance(SwitcherController::panelDelay);
    ASSERT_TRUE(panelVisible);
    ASSERT_GE(state.items().size(), 2u);
    EXPECT_TRUE(keyboardTap.capturedClick(150, 500));
    EXPECT_TRUE(controller.isActive()) << "off the tiles";
    EXPECT_TRUE(keyboardTap.capturedClick(150, 50));
    EXPECT_FALSE(controller.isActive());
    sim.mainQueue.runUntilIdle();
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0].id(), state.items()[1].id());
}

TEST_F(SwitcherControllerTest, ADisabledTapIsEnabledAgainAndCommitsWhenTheModifierIsGone) {
    start();
    pressTab();
    const Tap::TapId tap = *keyboardTap.lastTap();
    keyboardTap.flags = 0; // released while the system held the tap off
    keyboardTap.disableByTimeout(tap);
    EXPECT_TRUE(keyboardTap.isEnabled(tap));
    EXPECT_FALSE(controller.isActive());
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(focused.size(), 1u);
}

TEST_F(SwitcherControllerTest, SwitchingOffWhileOpenFocusesNothingRemovesTheTapAndGivesTheShortcutBack) {
    start();
    pressTab();
    changeSettings([](AppSettings& s) { s.switcherEnabled = false; });
    EXPECT_FALSE(controller.isActive());
    EXPECT_FALSE(controller.hasTap());
    EXPECT_EQ(keyboardTap.installedTaps(), 0);
    EXPECT_FALSE(controller.systemCommandTabIsOff());
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    release();
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(focused.empty());
}

TEST_F(SwitcherControllerTest, AKeyTheDesktopsOwnSwitcherHoldsIsTakenFromItAndAKeyHeldElsewhereIsNot) {
    // The window manager holds Command-Tab while its own switcher has the shortcut.
    keyboardTap.available = false;
    start();
    EXPECT_FALSE(controller.hasTap());
    EXPECT_TRUE(controller.systemCommandTabIsOff()) << "taken to free the key";
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_EQ(watchdogs, 1);

    // A busy window manager reads the change late: the key is tried at each check meanwhile, the
    // shortcut kept off and nothing said to be held elsewhere.
    sim.mainQueue.advance(SwitcherController::checkInterval * (SwitcherController::freeingTries - 2));
    EXPECT_FALSE(controller.hasTap());
    EXPECT_TRUE(controller.systemCommandTabIsOff());
    EXPECT_FALSE(controller.shortcutHeldElsewhere());
    // It lets go of it: the next try makes the tap, and the shortcut stays off.
    keyboardTap.available = true;
    sim.mainQueue.advance(SwitcherController::checkInterval);
    EXPECT_TRUE(controller.hasTap());
    EXPECT_TRUE(logged("switcher: listening to Alt+Tab"));
    EXPECT_TRUE(controller.systemCommandTabIsOff());
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1));
}

TEST_F(SwitcherControllerTest, AKeyStillHeldAfterTheShortcutWasTakenGivesItBackAndStaysOff) {
    keyboardTap.available = false; // another program holds the key
    start();
    ASSERT_TRUE(controller.systemCommandTabIsOff());
    sim.mainQueue.advance(SwitcherController::checkInterval * SwitcherController::freeingTries);
    EXPECT_FALSE(controller.hasTap());
    EXPECT_FALSE(controller.systemCommandTabIsOff());
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(2));
    // Not taken again and again.
    const int watchdogsSoFar = watchdogs;
    sim.mainQueue.advance(SwitcherController::checkInterval * 10);
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_EQ(watchdogs, watchdogsSoFar);

    // A change of the settings tries once more; Option-Tab never takes the system's shortcut.
    changeSettings([](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::optionTab; });
    sim.mainQueue.advance(SwitcherController::checkInterval * 2);
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    keyboardTap.available = true;
    changeSettings([](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::commandTab; });
    EXPECT_TRUE(controller.hasTap());
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1));

    // Where the desktop's shortcuts cannot be changed, a held key only leaves the switcher off.
    changeSettings([](AppSettings& s) { s.switcherEnabled = false; });
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    sim.symbolicHotKeys.setPresent = false;
    keyboardTap.available = false;
    changeSettings([](AppSettings& s) { s.switcherEnabled = true; });
    EXPECT_FALSE(controller.hasTap());
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
}

// A window manager that serves Alt+Tab itself (openbox) keeps the switcher off: that is published,
// for the pages and the panel to say, and logged; only once the desktop's own shortcut was taken and
// the key is still held, never while that is being tried.
TEST_F(SwitcherControllerTest, AShortcutHeldElsewhereIsPublishedAndLoggedWhileItKeepsTheSwitcherOff) {
    QSignalSpy held(&controller, &SwitcherController::shortcutHeldElsewhereChanged);
    keyboardTap.available = false;
    start();
    EXPECT_FALSE(controller.shortcutHeldElsewhere()) << "not while the desktop's shortcut is being taken";
    sim.mainQueue.advance(SwitcherController::checkInterval * SwitcherController::freeingTries);
    EXPECT_TRUE(controller.shortcutHeldElsewhere());
    EXPECT_TRUE(sim.log.contains(host::LogCategory::switcher, "holds Alt+Tab; the switcher stays off"));
    EXPECT_EQ(held.count(), 1);

    // Super+Tab is free: the switcher works with it.
    keyboardTap.available = true;
    changeSettings([](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::optionTab; });
    EXPECT_TRUE(controller.hasTap());
    EXPECT_FALSE(controller.shortcutHeldElsewhere());

    // Where the desktop's shortcuts cannot be changed at all, a held key is known at once; a
    // switcher that is off holds nothing.
    sim.symbolicHotKeys.setPresent = false;
    keyboardTap.available = false;
    changeSettings([](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::commandTab; });
    EXPECT_TRUE(controller.shortcutHeldElsewhere());
    changeSettings([](AppSettings& s) { s.switcherEnabled = false; });
    EXPECT_FALSE(controller.shortcutHeldElsewhere());
}

TEST_F(SwitcherControllerTest, SecureInputGivesTheShortcutBackAndTakesItAgain) {
    start();
    keyboardTap.secureInput = true;
    sim.mainQueue.advance(SwitcherController::checkInterval);
    EXPECT_FALSE(controller.systemCommandTabIsOff());
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(logged("secure input on: the desktop's app switcher (Alt+Tab) back"));
    EXPECT_TRUE(controller.hasTap());

    keyboardTap.secureInput = false;
    sim.mainQueue.advance(SwitcherController::checkInterval);
    EXPECT_TRUE(controller.systemCommandTabIsOff());
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(logged("secure input off"));
}

TEST_F(SwitcherControllerTest, AShortcutTurnedBackOnElsewhereIsTurnedOffAgain) {
    start();
    sim.symbolicHotKeys.setEnabled(1, true);
    sim.mainQueue.advance(SwitcherController::checkInterval);
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(logged("the desktop's app switcher (Alt+Tab) was turned back on elsewhere; off again"));
}

TEST_F(SwitcherControllerTest, AFailedReEnableIsRetriedAndNeverTakenForAChangeElsewhere) {
    start();
    ASSERT_TRUE(controller.systemCommandTabIsOff());
    // Hot key 1 comes back, hot key 2 refuses.
    sim.symbolicHotKeys.failSetting(2, -1);
    changeSettings([](AppSettings& s) { s.switcherEnabled = false; });
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(2));
    sim.mainQueue.advance(SwitcherController::checkInterval * 3);
    // Not turned off again as if someone else had turned it on.
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_FALSE(logged("the desktop's app switcher (Alt+Tab) was turned back on elsewhere"));

    // Once the system accepts, the next check completes the re-enable.
    sim.symbolicHotKeys = host::SimulatedSymbolicHotKeys();
    sim.symbolicHotKeys.setEnabled(1, true);
    sim.symbolicHotKeys.setEnabled(2, false);
    sim.mainQueue.advance(SwitcherController::checkInterval);
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(2));
    EXPECT_FALSE(controller.systemCommandTabIsOff());
}

TEST_F(SwitcherControllerTest, AFailedTurnOffLeavesTheFlagClearAndQuitStillRestores) {
    sim.symbolicHotKeys.failSetting(2, -1);
    start();
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1)); // half-done
    EXPECT_FALSE(controller.systemCommandTabIsOff());
    sim.symbolicHotKeys = host::SimulatedSymbolicHotKeys();
    sim.symbolicHotKeys.setEnabled(1, false);
    controller.applicationWillTerminate();
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(2));
}

TEST_F(SwitcherControllerTest, TheHalfSecondCheckRunsOnlyWhileTheSystemShortcutIsHeld) {
    start();
    EXPECT_TRUE(controller.isChecking());

    // Option-Tab holds nothing of the system's: nothing is looked at.
    changeSettings([](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::optionTab; });
    EXPECT_FALSE(controller.systemCommandTabIsOff());
    EXPECT_FALSE(controller.isChecking());
    sim.symbolicHotKeys.setEnabled(1, false); // someone else's business now
    sim.mainQueue.advance(SwitcherController::checkInterval * 4);
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1));
    sim.symbolicHotKeys.setEnabled(1, true);

    // Held again: the check is back and notices the shortcut turned on elsewhere.
    changeSettings([](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::commandTab; });
    EXPECT_TRUE(controller.systemCommandTabIsOff());
    EXPECT_TRUE(controller.isChecking());
    sim.symbolicHotKeys.setEnabled(1, true);
    sim.mainQueue.advance(SwitcherController::checkInterval);
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1));

    changeSettings([](AppSettings& s) { s.switcherEnabled = false; });
    EXPECT_FALSE(controller.isChecking());
    changeSettings([](AppSettings& s) { s.switcherEnabled = true; });
    EXPECT_TRUE(controller.isChecking());

    // Quit gives the shortcut back for good, even while secure entry would have it taken later.
    keyboardTap.secureInput = true;
    sim.mainQueue.advance(SwitcherController::checkInterval);
    ASSERT_TRUE(controller.isChecking());
    controller.applicationWillTerminate();
    EXPECT_FALSE(controller.isChecking());
    keyboardTap.secureInput = false;
    sim.mainQueue.advance(SwitcherController::checkInterval * 4);
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1));
}

TEST_F(SwitcherControllerTest, WhereTheSystemShortcutCannotBeChangedNothingWakesTheIdleSwitcher) {
    sim.symbolicHotKeys.setPresent = false;
    start();
    EXPECT_TRUE(controller.hasTap());
    EXPECT_FALSE(controller.isChecking());
    // Secure entry would have nothing to give back: it is not even looked at.
    keyboardTap.secureInput = true;
    sim.mainQueue.advance(SwitcherController::checkInterval * 4);
    EXPECT_FALSE(logged("secure input"));
    keyboardTap.secureInput = false;

    // The switcher still works.
    pressTab();
    release();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(focused.size(), 1u);
    EXPECT_FALSE(controller.isChecking());
}

// Where secure entry does not exist (X11) and the desktop tells of its shortcuts' changes, the
// held shortcut needs no half-second check: a change elsewhere is answered when told, and only a
// change still to be made is tried again at the checks.
TEST_F(SwitcherControllerTest, WhereShortcutChangesAreToldAndSecureEntryDoesNotExistNothingIsPolled) {
    keyboardTap.secureInputExists = false;
    sim.symbolicHotKeys.tellsChanges = true;
    start();
    ASSERT_TRUE(controller.systemCommandTabIsOff());
    EXPECT_FALSE(controller.isChecking());

    sim.symbolicHotKeys.changeElsewhere(1, true);
    sim.mainQueue.runUntilIdle();
    EXPECT_FALSE(sim.symbolicHotKeys.isEnabled(1));
    EXPECT_TRUE(logged("the desktop's app switcher (Alt+Tab) was turned back on elsewhere; off again"));
    EXPECT_FALSE(controller.isChecking());

    // A re-enable the system refuses half-way is retried at the checks until it takes.
    sim.symbolicHotKeys.failSetting(2, -1);
    changeSettings([](AppSettings& s) { s.switcherEnabled = false; });
    EXPECT_TRUE(controller.isChecking());
    sim.symbolicHotKeys.changeElsewhere(1, true);
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(1)) << "a change still to be made is not a change elsewhere";
    sim.symbolicHotKeys = host::SimulatedSymbolicHotKeys();
    sim.symbolicHotKeys.setEnabled(2, false);
    sim.mainQueue.advance(SwitcherController::checkInterval);
    EXPECT_TRUE(sim.symbolicHotKeys.isEnabled(2));
    EXPECT_FALSE(controller.isChecking());
}

TEST_F(SwitcherControllerTest, WhereSecureEntryExistsTheHeldShortcutIsStillChecked) {
    sim.symbolicHotKeys.tellsChanges = true;
    start();
    ASSERT_TRUE(controller.systemCommandTabIsOff());
    EXPECT_TRUE(controller.isChecking());
    keyboardTap.secureInput = true;
    sim.mainQueue.advance(SwitcherController::checkInterval);
    EXPECT_FALSE(controller.systemCommandTabIsOff());
}

TEST_F(SwitcherControllerTest, ThumbnailsOfTheTilesAndOfAnActivatedApplication) {
    sim.screenCapture.granted = true;
    sim.screenCapture.setWindowSizes({{1, {800, 600}}, {2, {800, 600}}, {3, {800, 600}}, {9, {800, 600}}});
    start();
    pressTab();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(thumbnails.images().size(), 3u);
    keyboardTap.keyDown(Tap::escapeKey);

    // An activated application's on-screen windows are pictured 0.6 s later, unless another one is
    // in front by then.
    thumbnails.keepOnly({});
    desktop.activate(notes);
    desktop.activate(mail);
    sim.mainQueue.advance(SwitcherController::warmUpDelay);
    EXPECT_EQ(thumbnails.images().size(), 2u);
    EXPECT_FALSE(thumbnails.images().contains(2));
    thumbnails.keepOnly({});
    desktop.activate(notes);
    sim.mainQueue.advance(SwitcherController::warmUpDelay);
    EXPECT_EQ(thumbnails.images().size(), 1u);
    EXPECT_TRUE(thumbnails.images().contains(2));
}
