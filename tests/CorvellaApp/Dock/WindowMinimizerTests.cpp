/*
 * Drives the window minimizer against a simulated desktop holding one application and two windows.
 * Its repeated checks wait on the simulated main queue, so a test moves time on with advance and
 * nothing really sleeps. Outcomes are read from the windows' minimized state, the desktop's list
 * of requests and a count of completions. The record under test is kept per process identifier, so
 * the tests pass the same pid to each call.
 */
#include "CorvellaApp/Dock/WindowMinimizer.h"
#include "tests/CorvellaApp/Dock/SimulatedDock.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvella;

namespace {

class WindowMinimizerTest : public ::testing::Test {
protected:
    bool minimized(std::uint32_t number) { return sim.desktop.window(number)->minimized; }
    // Compares whole request strings, so a request for another window or with other wording is not
    // counted.
    long requestCount(const std::string& request) {
        const std::vector<std::string> requests = sim.desktop.requests();
        return std::count(requests.begin(), requests.end(), request);
    }

    // Members are initialised in this order and each uses earlier ones: the dock needs the host,
    // the windows need the launched application. Reordering them would read members before they
    // exist.
    host::SimulatedHost& sim = test::simulatedHost();
    test::SimulatedDock dock{sim};
    host::RunningApplication notes = dock.launch("com.example.notes", "Notes");
    std::int32_t pid = test::SimulatedDock::pid(notes);
    host::AXElement first = dock.addWindow(1, notes);
    host::AXElement second = dock.addWindow(2, notes);
    WindowMinimizer minimizer{sim.accessibility, sim.mainQueue};
    int completions = 0;
};

TEST_F(WindowMinimizerTest, MinimizesThenRestoresAndRaisesTheFocusedWindow) {
    minimizer.minimize({first, second}, second, pid, [this] { ++completions; });
    EXPECT_TRUE(minimized(1));
    EXPECT_TRUE(minimized(2));
    EXPECT_EQ(completions, 0); // the state is checked again a tenth of a second later
    sim.mainQueue.advance(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(minimizer.hasMinimizedWindows(pid));

    // The user brings one back by hand: the other still counts.
    sim.desktop.window(1)->minimized = false;
    EXPECT_TRUE(minimizer.hasMinimizedWindows(pid));
    sim.desktop.clearRequests();
    // Window 1 was already brought back by hand, so no request goes to it. Window 2 still has to
    // come back, which is why its raise waits for the next pass.
    minimizer.restore(pid);
    EXPECT_FALSE(minimizer.hasRecord(pid));
    EXPECT_FALSE(minimized(2));
    EXPECT_EQ(requestCount("set AXMinimized of window 1"), 0);
    EXPECT_EQ(requestCount("AXRaise window 2"), 0);
    sim.mainQueue.advance(0.1);
    EXPECT_EQ(requestCount("AXRaise window 2"), 1);
    sim.mainQueue.advance(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(WindowMinimizerTest, AWindowThatNeverMinimizesEndsTheLoopOnceAfterThirtyAttempts) {
    // The simulated attribute now stays false whatever is requested, so window 2 is asked again on
    // each pass while window 1 needs one request.
    sim.desktop.setAttribute(second, "AXMinimized", false);
    minimizer.minimize({first, second}, std::nullopt, pid, [this] { ++completions; });
    // The first attempt is made at once and the others follow a tenth of a second apart, so thirty
    // of them are used up at about 3.0 s: not at 2.85, but by 3.05.
    sim.mainQueue.advance(2.85);
    EXPECT_EQ(completions, 0);
    sim.mainQueue.advance(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(requestCount("set AXMinimized of window 2"), WindowMinimizer::maxAttempts);
    EXPECT_EQ(requestCount("set AXMinimized of window 1"), 1);
    sim.mainQueue.advance(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sim.mainQueue.pendingCount(), 0u);
}

TEST_F(WindowMinimizerTest, AClosedWindowStaysPendingWhenMinimizingAndIsSkippedWhenRestoring) {
    sim.desktop.windows.erase(sim.desktop.windows.begin() + 1); // window 2 closed
    minimizer.minimize({first, second}, first, pid, [this] { ++completions; });
    sim.mainQueue.advance(2.9);
    EXPECT_EQ(completions, 0);
    sim.mainQueue.advance(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(minimizer.hasMinimizedWindows(pid));
    sim.desktop.window(1)->minimized = false;
    EXPECT_FALSE(minimizer.hasMinimizedWindows(pid));
    // Nothing is pending: the focused window is raised at once.
    minimizer.restore(pid);
    EXPECT_EQ(requestCount("AXRaise window 1"), 1);
}

TEST_F(WindowMinimizerTest, ANewMinimizingReplacesTheRecord) {
    minimizer.minimize({first}, first, pid, {});
    // Same pid, so the record of window 1 is replaced while its own check is still queued. An
    // empty completion is allowed.
    minimizer.minimize({second}, second, pid, {});
    sim.mainQueue.advance(1);
    minimizer.restore(pid);
    sim.mainQueue.advance(1);
    EXPECT_TRUE(minimized(1)); // forgotten
    EXPECT_FALSE(minimized(2));
}

TEST_F(WindowMinimizerTest, RestoreOrForgetWithoutARecordDoNothing) {
    minimizer.restore(pid);
    sim.mainQueue.advance(1);
    EXPECT_EQ(requestCount("AXRaise window 1"), 0);
    EXPECT_FALSE(minimizer.hasMinimizedWindows(pid));

    minimizer.minimize({first}, first, pid, {});
    // Forgetting drops only the record. The window itself stays minimized, and a later restore has
    // nothing to act on.
    minimizer.forget(pid);
    EXPECT_FALSE(minimizer.hasMinimizedWindows(pid));
    minimizer.restore(pid);
    sim.mainQueue.advance(1);
    EXPECT_TRUE(minimized(1));
}

TEST_F(WindowMinimizerTest, PassesQueuedWhenTheMinimizerGoesAwayDoNothing) {
    auto shortLived = std::make_unique<WindowMinimizer>(sim.accessibility, sim.mainQueue);
    sim.desktop.setAttribute(first, "AXMinimized", false);
    shortLived->minimize({first}, std::nullopt, pid, [this] { ++completions; });
    // A pass is still queued here, so it runs after its minimizer is destroyed and must neither
    // touch it nor call the completion.
    shortLived.reset();
    sim.mainQueue.advance(5);
    EXPECT_EQ(completions, 0);
}

} // namespace
