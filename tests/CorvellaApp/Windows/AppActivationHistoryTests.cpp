/*
 * Drives a simulated workspace and desktop and checks the order in which applications were last
 * active, most recent first. Starting the history seeds it from the windows on screen, at once or
 * through a scheduler the caller supplies; from then on activations move an application to the
 * front and quitting removes it. The next application to bring forward is chosen from that order,
 * with the file manager as the last resort.
 */
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "tests/CorvellaApp/Dock/SimulatedDock.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

class AppActivationHistoryTest : public ::testing::Test {
protected:
    std::vector<std::string> names(const std::vector<host::RunningApplication>& apps) {
        std::vector<std::string> result;
        for (const host::RunningApplication& app : apps)
            result.push_back(app.localizedName);
        return result;
    }
    // Reduces the answer to a name, with nullopt kept for the case that no application is left to
    // offer.
    std::optional<std::string> nextAfter(const host::RunningApplication& app) {
        const std::optional<host::RunningApplication> next = history.nextApp(test::SimulatedDock::pid(app));
        return next ? std::optional(next->localizedName) : std::nullopt;
    }

    host::SimulatedHost& sim = test::simulatedHost();
    test::SimulatedDock dock{sim};
    // The launch order Finder, Notes, Mail, Maps matters: it is the order expected before the
    // history starts. The history is declared last because it is built on the simulated host and
    // is destroyed before the other members.
    host::RunningApplication finder = dock.launch("com.apple.finder", "Finder");
    host::RunningApplication notes = dock.launch("com.example.notes", "Notes");
    host::RunningApplication mail = dock.launch("com.example.mail", "Mail");
    host::RunningApplication maps = dock.launch("com.example.maps", "Maps");
    AppActivationHistory history{{sim.workspace, sim.windowServer, sim.processes}};
};

TEST_F(AppActivationHistoryTest, SeedsFromTheWindowsOnScreenAndFollowsTheWorkspace) {
    dock.addWindow(1, mail);
    sim.desktop.addWindow(2, test::SimulatedDock::pid(maps)).layer = 3; // only a panel above the normal layer
    dock.addWindow(3, notes);
    // A second window of Mail must not list it twice or move it.
    dock.addWindow(4, mail);
    sim.desktop.addWindow(5, test::SimulatedDock::pid(finder)).onScreen = false;
    history.start();
    // Of the five windows, 2 is above the normal layer and 5 is off screen, which leaves Mail,
    // Notes, Mail and so the order Mail, Notes.
    const std::vector<std::int32_t> seeded{test::SimulatedDock::pid(mail), test::SimulatedDock::pid(notes)};
    EXPECT_EQ(history.order(), seeded);

    sim.workspace.activate(notes.processIdentifier);
    sim.workspace.activate(maps.processIdentifier);
    sim.workspace.activate(notes.processIdentifier);
    // From Mail, Notes the three activations give Notes, Mail, then Maps, Notes, Mail, then Notes,
    // Maps, Mail. Finder was neither seeded nor activated, so it follows at the end.
    EXPECT_EQ(names(history.appsByRecency()), (std::vector<std::string>{"Notes", "Maps", "Mail", "Finder"}));
    sim.workspace.quit("com.example.maps");
    EXPECT_EQ(history.order(),
              (std::vector<std::int32_t>{test::SimulatedDock::pid(notes), test::SimulatedDock::pid(mail)}));

    // A second start seeds nothing afresh and observes nothing twice.
    history.start();
    sim.workspace.activate(mail.processIdentifier);
    EXPECT_EQ(history.order(),
              (std::vector<std::int32_t>{test::SimulatedDock::pid(mail), test::SimulatedDock::pid(notes)}));
}

TEST_F(AppActivationHistoryTest, ADeferredSeedingKeepsWhatWasActivatedOrEndedMeanwhileInFront) {
    dock.addWindow(1, mail);
    dock.addWindow(2, notes);
    dock.addWindow(3, maps);
    std::vector<std::function<void()>> held;
    // The scheduler only stores the work, which lets the test place events between the start and
    // the seeding.
    history.start([&held](std::function<void()> work) { held.push_back(std::move(work)); });
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(history.order().empty());

    // Followed from the start: Notes comes forward, Maps ends (and its window goes with it).
    sim.workspace.activate(notes.processIdentifier);
    sim.workspace.quit("com.example.maps");
    sim.desktop.window(3)->onScreen = false;
    // The windows alone would give Mail, Notes. Notes was activated in the meantime and keeps the
    // front, so seeding may only add Mail behind it.
    held.front()();
    EXPECT_EQ(history.order(),
              (std::vector<std::int32_t>{test::SimulatedDock::pid(notes), test::SimulatedDock::pid(mail)}));
}

TEST_F(AppActivationHistoryTest, NextAppSkipsHiddenAgentsAndSelfThenFallsBackOnTheFileManager) {
    // No window exists yet, so nothing is seeded and the order comes from the activations alone.
    history.start();
    for (const host::RunningApplication* app : {&finder, &maps, &mail, &notes})
        sim.workspace.activate(app->processIdentifier);
    // Order now: Notes, Mail, Maps, Finder.
    sim.workspace.running(mail.processIdentifier)->hidden = true;
    EXPECT_EQ(nextAfter(notes), "Maps");
    sim.workspace.running(maps.processIdentifier)->regular = false;
    sim.processes.ownPid = test::SimulatedDock::pid(finder);
    sim.workspace.running(finder.processIdentifier)->hidden = true;
    // Nothing qualifies: the file manager, hidden and this program's own as it is.
    EXPECT_EQ(nextAfter(notes), "Finder");
    EXPECT_EQ(nextAfter(finder), "Notes");
    sim.workspace.running(notes.processIdentifier)->hidden = true;
    // With Notes hidden too, no candidate is left and the fallback returns the very application
    // that was passed in.
    EXPECT_EQ(nextAfter(finder), "Finder"); // even as the application being minimized
    sim.workspace.quit("com.apple.finder");
    // Once the file manager has quit there is no fallback either, so the answer is empty.
    EXPECT_EQ(nextAfter(notes), std::nullopt);
}

TEST_F(AppActivationHistoryTest, BeforeStartAppsComeInWorkspaceOrder) {
    sim.processes.ownPid = test::SimulatedDock::pid(mail);
    // Mail is this program itself here and is left out; the others keep their launch order.
    EXPECT_EQ(names(history.appsByRecency()), (std::vector<std::string>{"Finder", "Notes", "Maps"}));
    EXPECT_EQ(nextAfter(notes), "Finder");
}

} // namespace
