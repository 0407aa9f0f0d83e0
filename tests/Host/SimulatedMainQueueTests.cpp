/*
 * Checks the simulated host's main queue and clock, where time moves only when a test moves it. A
 * test posts work through host().mainQueue, then drives it through the simulated side with
 * runUntilIdle or advance and looks at what ran and when. The last test shows that stored defaults
 * do not carry over from one test to the next.
 */
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvella;

TEST(SimulatedMainQueueTest, RunsPostedWorkInOrderOnlyWhenAsked) {
    auto& sim = test::simulatedHost();
    std::vector<int> order;
    sim.host().mainQueue.post([&] { order.push_back(1); });
    sim.host().mainQueue.post([&] {
        order.push_back(2);
        sim.host().mainQueue.post([&] { order.push_back(3); });
    });
    EXPECT_TRUE(order.empty());
    // The count takes in work posted while the queue drains: two closures are waiting, the second
    // posts a third, so one call runs 3.
    EXPECT_EQ(sim.mainQueue.runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SimulatedMainQueueTest, DelayedWorkRunsAtItsVirtualTime) {
    auto& sim = test::simulatedHost();
    const Date start = sim.clock.now();
    std::vector<std::pair<std::string, double>> runs;
    auto record = [&](std::string name) {
        // The name is copied because the parameter is gone once record returns; runs and start
        // outlive the closure and are captured by reference.
        return [&, name] { runs.emplace_back(name, sim.clock.now().secondsSince(start)); };
    };
    sim.host().mainQueue.postAfter(30, record("thirty"));
    sim.host().mainQueue.postAfter(0.15, record("short"));
    auto cancelled = sim.host().mainQueue.postAfter(10, record("cancelled"));
    cancelled.cancel();

    // 29.9 is past the job due at 0.15 and just short of the one due at 30. The job due at 10
    // would show up here if cancel had not worked.
    sim.mainQueue.advance(29.9);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "short");
    EXPECT_NEAR(runs[0].second, 0.15, 1e-6);

    sim.mainQueue.advance(0.1);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].first, "thirty");
    EXPECT_NEAR(sim.clock.now().secondsSince(start), 30.0, 1e-6);
    EXPECT_EQ(sim.mainQueue.pendingCount(), 0u);
}

TEST(SimulatedMainQueueTest, RepeatingWorkRunsEveryIntervalUntilCancelled) {
    auto& sim = test::simulatedHost();
    int ticks = 0;
    auto handle = sim.host().mainQueue.repeating(2, [&] { ++ticks; });
    // Ticks fall at 2, 4 and 6; the next would be due at 8.
    sim.mainQueue.advance(7);
    EXPECT_EQ(ticks, 3);
    handle.cancel();
    sim.mainQueue.advance(10);
    EXPECT_EQ(ticks, 3);
}

TEST(SimulatedMainQueueTest, SleepMovesWallTimeButNotAwakeUptime) {
    auto& sim = test::simulatedHost();
    const double uptime = sim.clock.uptime();
    const double continuous = sim.clock.continuousUptime();
    const Date now = sim.clock.now();
    sim.clock.sleep(600);
    EXPECT_DOUBLE_EQ(sim.clock.uptime(), uptime);
    EXPECT_DOUBLE_EQ(sim.clock.continuousUptime(), continuous + 600);
    EXPECT_DOUBLE_EQ(sim.clock.now().secondsSince(now), 600);
}

TEST(SimulatedHostTest, IsFreshForEveryTest) {
    auto& sim = test::simulatedHost();
    EXPECT_FALSE(sim.host().userDefaults.string("languagePreference"));
    sim.host().userDefaults.set("languagePreference", std::string("vi"));
    EXPECT_EQ(sim.host().userDefaults.string("languagePreference"), "vi");
    EXPECT_FALSE(sim.host().userDefaults.integer("languagePreference"));
}
