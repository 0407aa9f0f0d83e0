/*
 * Checks the newest-first list of focused window numbers, and the focusing code that feeds it, on
 * a simulated desktop. Numbers reach the list by a direct record call, through the observers the
 * history sets on running applications, or through WindowFocuser::focus. Each test first arranges
 * applications and windows, then acts and compares the complete order. Observing starts only with
 * start, so tests that leave it out see just what record or focus put in. Delayed work is reached
 * by advancing the simulated main queue by hand.
 */
#include "CorvellaApp/Windows/WindowFocuser.h"
#include "tests/CorvellaApp/Switcher/SwitcherDesktop.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace corvella;

namespace {

using Order = std::vector<std::uint32_t>;

// The members are initialised in declaration order: desktop is built on sim, and history is a
// reference into desktop, so neither can move above what it uses.
class WindowFocusHistoryTest : public ::testing::Test {
protected:
    host::SimulatedHost& sim = test::simulatedHost();
    test::SwitcherDesktop desktop{sim};
    WindowFocusHistory& history = desktop.focusHistory;

    // Compares entire request texts, so a process number, window number or option that differs
    // makes it false.
    bool requested(const std::string& request) const {
        // Kept in a local so that the search and the end iterator belong to the same vector.
        const std::vector<std::string> requests = sim.desktop.requests();
        return std::ranges::find(requests, request) != requests.end();
    }
};

} // namespace

TEST_F(WindowFocusHistoryTest, RecordingMovesToTheFrontAndAlwaysCallsTheHook) {
    int calls = 0;
    history.setOnRecord([&] { ++calls; });
    for (const std::uint32_t window : {9u, 5u, 3u})
        history.record(window);
    // The newest is first: recording 9, 5 and 3 in turn gives 3, 5, 9.
    ASSERT_EQ(history.order(), (Order{3, 5, 9}));
    // Window 5 is already in the list, so it moves from the middle to the front and is not entered
    // twice.
    history.record(5);
    EXPECT_EQ(history.order(), (Order{5, 3, 9}));
    history.record(5);
    EXPECT_EQ(history.order(), (Order{5, 3, 9}));
    // Three records in the loop plus two of window 5 make five calls. The last one counts although
    // it left the order unchanged.
    EXPECT_EQ(calls, 5);

    // A new hook replaces the old one; an empty one removes it.
    int other = 0;
    history.setOnRecord([&] { ++other; });
    history.record(9);
    history.setOnRecord({});
    // Recording must work with no hook set, and neither counter may move.
    history.record(3);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(other, 1);
}

TEST_F(WindowFocusHistoryTest, KeepsTheLatest300) {
    // Records 301 different numbers, one more than fits. Window 1, the oldest, drops out, which
    // leaves 301 down to 2, or 300 entries.
    for (std::uint32_t window = 1; window <= 301; ++window)
        history.record(window);
    ASSERT_EQ(history.order().size(), WindowFocusHistory::capacity);
    EXPECT_EQ(history.order().front(), 301u);
    EXPECT_EQ(history.order().back(), 2u);
}

TEST_F(WindowFocusHistoryTest, StartWatchesRegularAppsAndRecordsTheFrontWindow) {
    const host::RunningApplication mail = desktop.launch("Mail");
    const host::RunningApplication agent = desktop.launch("Agent");
    // Cleared before start, because start decides from the running applications which ones to
    // watch.
    sim.workspace.running(agent.processIdentifier)->regular = false;
    desktop.addWindow(11, mail);
    desktop.addWindow(12, agent);
    desktop.activate(mail);
    history.start();
    EXPECT_TRUE(history.isObserving(test::SwitcherDesktop::pid(mail)));
    EXPECT_FALSE(history.isObserving(test::SwitcherDesktop::pid(agent)));
    // Mail is in front when start runs, so its window 11 is entered without any focus
    // notification.
    EXPECT_EQ(history.order(), (Order{11}));

    // A focus change in a watched application is recorded.
    desktop.addWindow(13, mail);
    // Window 13 was added after start, so only this notification can put it ahead of 11.
    EXPECT_EQ(sim.accessibility.post(sim.desktop.windowElement(13), "AXFocusedWindowChanged"), 1u);
    EXPECT_EQ(history.order(), (Order{13, 11}));

    // The accessory application is watched once it comes to the front, 0.15 s later.
    desktop.activate(agent);
    // 0.1 s is still short of the 0.15 s delay. The next step of 0.06 s brings the total to 0.16
    // s, just past it.
    sim.mainQueue.advance(0.1);
    EXPECT_FALSE(history.isObserving(test::SwitcherDesktop::pid(agent)));
    sim.mainQueue.advance(0.06);
    EXPECT_TRUE(history.isObserving(test::SwitcherDesktop::pid(agent)));
    // Beginning to watch the front application also records its window, so 12 goes ahead of 13 and
    // 11.
    EXPECT_EQ(history.order(), (Order{12, 13, 11}));
}

TEST_F(WindowFocusHistoryTest, ADeferredLookAtTheRunningAppsFollowsLaunchesAndQuitsFromTheStart) {
    const host::RunningApplication mail = desktop.launch("Mail");
    const host::RunningApplication maps = desktop.launch("Maps");
    desktop.addWindow(11, mail);
    desktop.activate(mail);
    std::vector<std::function<void()>> held;
    // The callback stores the work instead of running it, so the test chooses when the look
    // happens.
    history.start([&held](std::function<void()> work) { held.push_back(std::move(work)); });
    ASSERT_EQ(held.size(), 1u);
    EXPECT_FALSE(history.isObserving(test::SwitcherDesktop::pid(mail)));

    // Before the look: a launch is watched at once, a quit is not watched afterwards.
    const host::RunningApplication notes = desktop.launch("Notes");
    EXPECT_TRUE(history.isObserving(test::SwitcherDesktop::pid(notes)));
    // Maps was running when start was called but has ended before the held work runs. The look
    // must not set an observer on it.
    sim.workspace.quit("org.example.Maps");

    // Runs the look by hand. It has to pick up Mail, which was there before start, and leave Notes
    // watched although its launch was already handled.
    held.front()();
    EXPECT_TRUE(history.isObserving(test::SwitcherDesktop::pid(mail)));
    EXPECT_TRUE(history.isObserving(test::SwitcherDesktop::pid(notes)));
    EXPECT_FALSE(history.isObserving(test::SwitcherDesktop::pid(maps)));
    // Mail is still the front application, so the late look records its window 11.
    EXPECT_EQ(history.order(), (Order{11}));
}

TEST_F(WindowFocusHistoryTest, LaunchesAreWatchedQuitsForgottenAndThisProcessNever) {
    history.start();
    const host::RunningApplication notes = desktop.launch("Notes");
    const std::int32_t pid = test::SwitcherDesktop::pid(notes);
    EXPECT_TRUE(history.isObserving(pid));
    // No window 40 exists on the desktop: record takes the number as given, which lets the test
    // show that a quit does not clear the list.
    history.record(40);
    sim.workspace.quit("org.example.Notes");
    EXPECT_FALSE(history.isObserving(pid));
    EXPECT_EQ(history.order(), (Order{40})); // numbers of ended applications stay

    // This program is never watched, also when it comes to the front.
    const host::RunningApplication self = desktop.launch("Corvella");
    // Set before the second history is built, so that history knows from its beginning which
    // process is its own.
    sim.processes.ownPid = test::SwitcherDesktop::pid(self);
    WindowFocusHistory own{{sim.workspace, sim.accessibility, sim.mainQueue, sim.processes}};
    own.start();
    desktop.activate(self);
    // A full second is well past the activation delay, so an observer that is absent now is not
    // merely still to come.
    sim.mainQueue.advance(1);
    EXPECT_FALSE(own.isObserving(sim.processes.ownPid));
}

TEST_F(WindowFocusHistoryTest, AnApplicationThatCannotBeWatchedIsTriedAgainAtItsNextActivation) {
    const host::RunningApplication mail = desktop.launch("Mail");
    // Makes setting an observer fail during start. That failure must not mark Mail as handled, or
    // the activation below would not try again.
    sim.accessibility.observersAvailable = false;
    history.start();
    EXPECT_FALSE(history.isObserving(test::SwitcherDesktop::pid(mail)));
    sim.accessibility.observersAvailable = true;
    desktop.activate(mail);
    // Advances by exactly the delay, so work due at that very moment has to run.
    sim.mainQueue.advance(WindowFocusHistory::activationDelay);
    EXPECT_TRUE(history.isObserving(test::SwitcherDesktop::pid(mail)));
}

TEST_F(WindowFocusHistoryTest, WithoutTheWindowNumberLookupNothingIsRecordedFromObservers) {
    const host::RunningApplication mail = desktop.launch("Mail");
    desktop.addWindow(11, mail);
    desktop.activate(mail);
    // Switched off before start, so both ways in are covered: the look at the front window and the
    // notification posted afterwards.
    sim.accessibility.windowNumberLookupPresent = false;
    history.start();
    sim.accessibility.post(sim.desktop.windowElement(11), "AXFocusedWindowChanged");
    EXPECT_TRUE(history.order().empty());
}

TEST_F(WindowFocusHistoryTest, FocusingAMinimizedWindowBringsItBackAndRecordsIt) {
    const host::RunningApplication mail = desktop.launch("Mail");
    const host::RunningApplication notes = desktop.launch("Notes");
    desktop.addWindow(20, notes);
    desktop.addWindow(21, mail).minimized = true;
    sim.desktop.window(21)->onScreen = false;
    // The hidden state is held by the workspace and by the desktop's application, so both are set
    // to agree.
    sim.workspace.running(mail.processIdentifier)->hidden = true;
    sim.desktop.application(test::SwitcherDesktop::pid(mail))->hidden = true;
    desktop.activate(notes);
    // Drops what the setup asked for, so the check at the end sees only requests made by focus.
    sim.desktop.clearRequests();

    WindowFocuser::focus({SwitcherItem::Kind::window(21), test::SwitcherDesktop::pid(mail), "", false},
                         sim.workspace, sim.accessibility, sim.windowServer, history);
    EXPECT_FALSE(sim.desktop.window(21)->minimized);
    EXPECT_FALSE(sim.desktop.application(test::SwitcherDesktop::pid(mail))->hidden);
    // The history was not started here, so this entry comes from focus itself and not from an
    // observer.
    EXPECT_EQ(history.order(), (Order{21}));
    EXPECT_EQ(sim.desktop.frontmostPid, test::SwitcherDesktop::pid(mail));
    EXPECT_EQ(sim.desktop.windows.front().number, 21u); // raised
    EXPECT_TRUE(requested("setFrontProcess " + std::to_string(mail.processIdentifier) + " 21 0x200"));
}

TEST_F(WindowFocusHistoryTest, AWindowThatRefusesTheFocusNeverBecomesTheMostRecent) {
    const host::RunningApplication mail = desktop.launch("Mail");
    const host::RunningApplication notes = desktop.launch("Notes");
    desktop.addWindow(20, notes);
    desktop.addWindow(21, mail);
    desktop.addWindow(22, mail).refusesFocus = true;
    desktop.activate(notes);
    // Recorded in this order, 20 is the current window and 21 the previous one, the target of a
    // quick switch back.
    history.record(21);
    history.record(20);

    // Asked for, raised, but the system keeps the focus elsewhere: the order stays as it was, so the
    // next quick switch still goes back to window 21.
    WindowFocuser::focus({SwitcherItem::Kind::window(22), test::SwitcherDesktop::pid(mail), "", false},
                         sim.workspace, sim.accessibility, sim.windowServer, history);
    EXPECT_EQ(sim.desktop.windows.front().number, 22u); // raised
    // Window 22 did come to the top, so being raised is not enough to be recorded: the window must
    // really get the focus.
    EXPECT_EQ(history.order(), (Order{20, 21}));

    // A window that takes it is recorded first.
    WindowFocuser::focus({SwitcherItem::Kind::window(21), test::SwitcherDesktop::pid(mail), "", false},
                         sim.workspace, sim.accessibility, sim.windowServer, history);
    EXPECT_EQ(history.order(), (Order{21, 20}));
}

TEST_F(WindowFocusHistoryTest, FocusingFallsBackToFrontmostAndAppTilesRecordNothing) {
    const host::RunningApplication mail = desktop.launch("Mail");
    const host::RunningApplication notes = desktop.launch("Notes");
    desktop.addWindow(21, mail);
    desktop.activate(notes);
    // With this function missing, focus has to bring Mail to the front another way, and the window
    // must still be recorded.
    sim.windowServer.missing.insert(host::WindowServer::Function::setFrontProcessWithOptions);
    WindowFocuser::focus({SwitcherItem::Kind::window(21), test::SwitcherDesktop::pid(mail), "", true},
                         sim.workspace, sim.accessibility, sim.windowServer, history);
    EXPECT_EQ(sim.desktop.frontmostPid, test::SwitcherDesktop::pid(mail));
    EXPECT_EQ(history.order(), (Order{21}));

    desktop.activate(mail);
    // An application tile carries no window number, so Notes comes to the front while 21 stays the
    // only entry.
    WindowFocuser::focus({SwitcherItem::Kind::app(), test::SwitcherDesktop::pid(notes), "Notes", false},
                         sim.workspace, sim.accessibility, sim.windowServer, history);
    EXPECT_EQ(sim.desktop.frontmostPid, test::SwitcherDesktop::pid(notes));
    EXPECT_EQ(history.order(), (Order{21}));

    // An application that has ended: nothing happens.
    sim.workspace.quit("org.example.Notes");
    desktop.activate(mail);
    // The tile still holds the process number of the ended Notes. Focusing it must leave Mail in
    // front.
    WindowFocuser::focus({SwitcherItem::Kind::app(), test::SwitcherDesktop::pid(notes), "Notes", false},
                         sim.workspace, sim.accessibility, sim.windowServer, history);
    EXPECT_EQ(sim.desktop.frontmostPid, test::SwitcherDesktop::pid(mail));
}
