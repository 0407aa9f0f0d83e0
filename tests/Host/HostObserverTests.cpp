/*
 * Exercises the subscription handles that keep callbacks registered, first on a bare observer list
 * and then on the simulated workspace. Callbacks append to a local vector, and the tests compare
 * its whole content, so both the order of calls and their absence are checked. Each vector is
 * declared before the subscriptions whose callbacks refer to it, so it outlives them.
 */
#include "Host/ObserverList.h"
#include "Host/Simulated/SimulatedPower.h"
#include "Host/Simulated/SimulatedWorkspace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace corvella;

TEST(ObserverListTest, ObserversMayEndSubscriptionsWhileBeingCalled) {
    host::ObserverList<int> list;
    std::vector<std::string> calls;
    // Declared ahead of the first subscription because that callback captures this variable by
    // reference.
    host::Subscription second;
    host::Subscription first = list.add([&](int value) {
        calls.push_back("first " + std::to_string(value));
        second.reset(); // ends the next one before it is reached
    });
    second = list.add([&](int value) { calls.push_back("second " + std::to_string(value)); });
    list.notify(1);
    // The first callback resets an already ended subscription here, which must do no harm.
    list.notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2"}));
    EXPECT_EQ(list.size(), 1u);

    // A subscription may outlive its list.
    auto shortLived = std::make_unique<host::ObserverList<>>();
    host::Subscription orphan = shortLived->add([] {});
    shortLived.reset();
    orphan.reset();
    EXPECT_FALSE(orphan.isActive());
}

TEST(SimulatedWorkspaceTest, LaunchesQuitsAndTheFrontApplication) {
    host::SimulatedWorkspace workspace;
    std::vector<std::string> events;
    host::Subscription launches = workspace.observeLaunches(
        [&](const host::RunningApplication& app) { events.push_back("+" + *app.bundleIdentifier); });
    host::Subscription quits = workspace.observeTerminations(
        [&](const host::RunningApplication& app) { events.push_back("-" + *app.bundleIdentifier); });
    const auto editor = workspace.launch("org.example.Editor", "Editor");
    workspace.launch("org.example.Viewer");
    workspace.activate(editor.processIdentifier);
    EXPECT_EQ(workspace.frontmostApplication(), editor);
    workspace.quit("org.example.Editor");
    // Viewer still runs, but quitting the front application does not promote it.
    EXPECT_FALSE(workspace.frontmostApplication());
    // Activating Editor adds no entry.
    EXPECT_EQ(events, (std::vector<std::string>{"+org.example.Editor", "+org.example.Viewer",
                                                "-org.example.Editor"}));
    EXPECT_EQ(workspace.runningApplications().size(), 1u);
}
