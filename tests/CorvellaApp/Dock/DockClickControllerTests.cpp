/*
 * Plays presses, drags and releases on a simulated Dock and checks what the click controller
 * decides, logs and does to the windows. The fixture puts Notes in front with Mail as the app used
 * before it, and click() runs a whole press, lookup and release. The decision is logged as soon as
 * the release is handled, while the action waits on the main queue, so tests advance the queue's
 * time before they look at windows. Hold times come from the simulated clock, so no test really
 * waits.
 */
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "tests/CorvellaApp/Dock/SimulatedDock.h"
#include "tests/support/AppRig.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>

using namespace corvella;

namespace {

constexpr float iconX = 300;
constexpr float iconY = 1050;

// AppRig is a base class, so its settings, permissions and window environment exist before the
// members below are built from them.
class DockClickControllerTest : public ::testing::Test, protected test::AppRig {
protected:
    DockClickControllerTest() {
        // Changing the simulated system is not enough; refresh() makes the permissions object read
        // it, and it does so before the controller starts.
        sim.accessibility.trusted = true;
        permissions.refresh();
        dock.addWindow(1, notes);
        dock.addWindow(2, notes);
        dock.addWindow(3, mail);
        dock.addAppItem(iconX, iconY, "Notes");
        dock.addAppItem(iconX + 60, iconY, "Mail");
        dock.addItem(iconX + 120, iconY, "file:///Users/me/.Trash/", "AXTrashDockItem");
        // The history has to be running before the two activations, which leave Notes in front and
        // Mail as the next app to come forward.
        history.start();
        sim.workspace.activate(mail.processIdentifier);
        sim.workspace.activate(notes.processIdentifier);
        controller.start();
    }

    // A press at (x, y), a release after `held` seconds at the release point, and the decision.
    void click(float x = iconX, float y = iconY, double held = 0.1,
               std::optional<std::pair<double, double>> dragTo = {},
               std::optional<std::pair<double, double>> releaseAt = {}) {
        sim.mouseTap.press(x, y);
        // The press only queues the lookup of the icon. Without this the release would come first
        // and the click would be dropped.
        sim.mainQueue.runUntilIdle();
        if (dragTo)
            sim.mouseTap.drag(dragTo->first, dragTo->second);
        sim.clock.advance(held);
        // Without `releaseAt` the button comes up where it went down, even after a drag.
        const auto [releaseX, releaseY] = releaseAt.value_or(std::pair<double, double>{x, y});
        sim.mouseTap.release(releaseX, releaseY);
        // Runs what is due now but lets no time pass, so a delayed action is still pending when
        // click() returns.
        sim.mainQueue.runUntilIdle();
    }
    // Keeps only the lines of the "dock" category, so that other features' logging can't upset the
    // counts.
    std::vector<std::string> dockLines() const {
        std::vector<std::string> lines;
        for (const auto& line : sim.log.lines())
            if (line.category == "dock")
                lines.push_back(line.message);
        return lines;
    }
    // The number must belong to a window of the simulated desktop, since the result is used
    // without a null check.
    bool minimized(std::uint32_t number) { return sim.desktop.window(number)->minimized; }
    // Each member is built from those above it, so the order can't be changed freely: the Dock
    // needs the host, the apps need the Dock, and the controller needs the history.
    host::SimulatedHost& sim = test::simulatedHost();
    test::SimulatedDock dock{sim};
    host::RunningApplication mail = dock.launch("com.example.mail", "Mail");
    host::RunningApplication notes = dock.launch("com.example.notes", "Notes");
    AppActivationHistory history{{sim.workspace, sim.windowServer, sim.processes}};
    DockClickController controller{windowEnvironment(),
                                   {.settings = viewModel, .history = history, .mouseTap = sim.mouseTap}};
};

TEST_F(DockClickControllerTest, AClickOnTheFrontAppMinimizesItsWindowsAndASecondClickBringsThemBack) {
    EXPECT_TRUE(controller.isActive());
    EXPECT_EQ(sim.mouseTap.lastMask(), 70u);

    click();
    EXPECT_EQ(dockLines(), (std::vector<std::string>{
                               "click com.example.notes: front=true visible=2 minimizedByUs=false travel=0.0 "
                               "held=0.10 stageManager=false \u2192 minimizeWindows"}));
    // The decision is in the log, yet nothing has moved: the windows follow a quarter of a second
    // later.
    EXPECT_FALSE(minimized(1));
    sim.mainQueue.advance(0.25);
    EXPECT_TRUE(minimized(1));
    EXPECT_TRUE(minimized(2));
    EXPECT_FALSE(minimized(3));
    // The app that came forward is logged in a second step, a little after the windows went down.
    sim.mainQueue.advance(0.1);
    ASSERT_EQ(dockLines().size(), 2u);
    EXPECT_EQ(dockLines()[1], "next app com.example.mail frontmost=true");
    EXPECT_EQ(sim.desktop.frontmostPid, test::SimulatedDock::pid(mail));

    // Mail is in front now; a click on the Notes icon restores and raises the focused window.
    sim.workspace.activate(mail.processIdentifier);
    // Forgets the requests of the first click, so the raise found below can only come from the
    // second.
    sim.desktop.clearRequests();
    click();
    EXPECT_EQ(dockLines().back(),
              "click com.example.notes: front=false visible=0 minimizedByUs=true travel=0.0 "
              "held=0.10 stageManager=false \u2192 restoreMinimized");
    sim.mainQueue.advance(0.25 + 0.1);
    EXPECT_FALSE(minimized(1));
    EXPECT_FALSE(minimized(2));
    const std::vector<std::string> requests = sim.desktop.requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "AXRaise window 1"), requests.end());
    // The record of minimized windows goes once they are back, so a later click is judged afresh.
    EXPECT_FALSE(controller.minimizer().hasRecord(test::SimulatedDock::pid(notes)));
}

TEST_F(DockClickControllerTest, HidePreferenceHidesWithoutBringingAnotherAppForward) {
    viewModel.update([](AppSettings& s) { s.dockClickAction = DockClickPreference::hide; });
    click();
    sim.mainQueue.advance(1);
    EXPECT_EQ(sim.workspace.hideRequests, (std::vector<std::int64_t>{notes.processIdentifier}));
    // Just the click's own line: hiding logs no next app, unlike minimizing.
    ASSERT_EQ(dockLines().size(), 1u);
    EXPECT_TRUE(dockLines()[0].ends_with("\u2192 hide"));
    EXPECT_FALSE(minimized(1));
}

TEST_F(DockClickControllerTest, ClicksThatDoNotCountAreLoggedAsNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        double held;
        std::optional<std::pair<double, double>> drag;
        const char* fragment;
    };
    // Each case spoils one condition of a click that would otherwise minimize. The drags end back
    // at the icon, so travel=5.0 shows that the farthest point counts, not the distance from press
    // to release. A NaN travel has to be refused explicitly, because a test such as "greater than
    // the limit" is false for it.
    const Case cases[] = {
        {"held too long", [] {}, 0.6, {}, "held=0.60"},
        {"dragged away", [] {}, 0.1, std::pair<double, double>{iconX + 5, iconY}, "travel=5.0"},
        {"dragged to no number", [] {}, 0.1, std::pair<double, double>{nan, iconY}, "travel=nan"},
        {"Stage Manager", [this] { setStageManager(true); }, 0.1, {}, "stageManager=true"},
        {"excluded",
         [this] {
             viewModel.update([](AppSettings& s) { s.dockClickExcludedApps = {"com.example.notes"}; });
         },
         0.1,
         {},
         "front=true"},
        {"no windows",
         [this] {
             // Dialogs and full-screen windows don't count as visible windows, so Notes drops from
             // two to none.
             sim.desktop.window(1)->subrole = "AXDialog";
             sim.desktop.window(2)->fullScreen = true;
         },
         0.1,
         {},
         "visible=0"},
    };
    for (const Case& c : cases) {
        // One fixture serves all cases, so log, Stage Manager and exclusions are reset each time.
        // The window changes are not undone, which is why that case stands last.
        sim.log.clear();
        setStageManager(false);
        viewModel.update([](AppSettings& s) { s.dockClickExcludedApps.clear(); });
        c.setUp();
        click(iconX, iconY, c.held, c.drag);
        // Gives an action that should not have been scheduled time to show itself.
        sim.mainQueue.advance(1);
        ASSERT_EQ(dockLines().size(), 1u) << c.name;
        EXPECT_NE(dockLines()[0].find(c.fragment), std::string::npos) << c.name << ": " << dockLines()[0];
        EXPECT_TRUE(dockLines()[0].ends_with("\u2192 none")) << c.name << ": " << dockLines()[0];
        EXPECT_FALSE(minimized(1)) << c.name;
        EXPECT_TRUE(sim.workspace.hideRequests.empty()) << c.name;
    }
}

TEST_F(DockClickControllerTest, PressesNotOnAnAppIconOrReleasedBeforeTheLookupAreIgnored) {
    click(iconX + 120, iconY);          // the Trash
    click(10, 10);                      // nothing there
    sim.mouseTap.release(iconX, iconY); // a release without a press
    // Pressed and released before the lookup ran.
    sim.mouseTap.press(iconX, iconY);
    // The queue is not run between press and release, unlike in click(), so the release finds no
    // looked-up icon.
    sim.mouseTap.release(iconX, iconY);
    sim.mainQueue.runUntilIdle();
    sim.mainQueue.advance(1);
    // Not even a "none" line: a press that never became a click on an app is not logged at all.
    EXPECT_TRUE(dockLines().empty());
    EXPECT_FALSE(minimized(1));
}

TEST_F(DockClickControllerTest, TheActionRunsAfterTheFeatureIsTurnedOffButTheNextPressIsNotSeen) {
    QSignalSpy active(&controller, &DockClickController::isActiveChanged);
    click();
    // The action of the click above is still waiting; turning the feature off removes the tap but
    // must not cancel it.
    viewModel.update([](AppSettings& s) { s.dockClickEnabled = false; });
    EXPECT_FALSE(controller.isActive());
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(sim.mouseTap.installedTaps(), 0);
    sim.mainQueue.advance(1);
    EXPECT_TRUE(minimized(1));

    sim.workspace.activate(mail.processIdentifier);
    // Had this click been seen, it would have restored the windows, so window 1 staying minimized
    // proves that it wasn't.
    click();
    sim.mainQueue.advance(1);
    EXPECT_TRUE(minimized(1));
    EXPECT_EQ(dockLines().size(), 2u); // the click and its next-app line only

    viewModel.update([](AppSettings& s) { s.dockClickEnabled = true; });
    EXPECT_TRUE(controller.isActive());
    EXPECT_EQ(active.count(), 2);
}

TEST_F(DockClickControllerTest, FollowsThePermissionAndTheSystemsTap) {
    sim.accessibility.trusted = false;
    permissions.refresh();
    EXPECT_FALSE(controller.isActive());
    // Lacking permission is not the same as being unavailable, which is reported only when access
    // is granted and the tap still can't be made.
    EXPECT_FALSE(controller.isUnavailable());

    // A system that cannot watch the mouse leaves the feature off and says so.
    sim.mouseTap.available = false;
    sim.accessibility.trusted = true;
    permissions.refresh();
    EXPECT_FALSE(controller.isActive());
    EXPECT_TRUE(controller.isUnavailable());

    sim.mouseTap.available = true;
    // The tap becoming available sends no signal here; changing a setting is what makes the
    // controller try again.
    viewModel.update([](AppSettings& s) { s.dockClickAction = DockClickPreference::hide; });
    ASSERT_TRUE(controller.isActive());
    EXPECT_FALSE(controller.isUnavailable());

    // The system turns the tap off: it is turned on again at once.
    sim.mouseTap.disableByTimeout(1);
    sim.mouseTap.disableByTimeout(2);
    // Turning the tap back on must not stack another one: a single tap is installed, and number 2
    // is the live one.
    EXPECT_EQ(sim.mouseTap.installedTaps(), 1);
    EXPECT_TRUE(sim.mouseTap.isEnabled(2));
    click();
    EXPECT_EQ(dockLines().size(), 1u);
}

TEST_F(DockClickControllerTest, AQuitAppLosesItsRecordAndWithoutANextAppNothingComesForward) {
    sim.workspace.quit("com.example.mail");
    click();
    sim.mainQueue.advance(1);
    ASSERT_EQ(dockLines().size(), 2u);
    EXPECT_EQ(dockLines()[1], "next app none frontmost=false");
    const std::int32_t pid = test::SimulatedDock::pid(notes);
    EXPECT_TRUE(controller.minimizer().hasRecord(pid));
    // Records are kept by process identifier, which a system can hand out again, so a record must
    // not outlast its process.
    sim.workspace.quit("com.example.notes");
    EXPECT_FALSE(controller.minimizer().hasRecord(pid));
}

TEST_F(DockClickControllerTest, AnAppWithoutIdentifierIsLoggedAsQuestionMarkAndNeverExcluded) {
    // An app with no identifier must match no excluded entry, so the click still minimizes, with a
    // question mark in the log.
    sim.workspace.running(notes.processIdentifier)->bundleIdentifier.reset();
    viewModel.update([](AppSettings& s) { s.dockClickExcludedApps = {""}; });
    click();
    ASSERT_EQ(dockLines().size(), 1u);
    EXPECT_TRUE(dockLines()[0].starts_with("click ?: front=true visible=2"));
    EXPECT_TRUE(dockLines()[0].ends_with("\u2192 minimizeWindows"));
}

} // namespace
