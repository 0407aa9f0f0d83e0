// The processor history behind the status item's figures.
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "tests/CorvellaApp/System/HeldLane.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

using namespace corvella;

namespace {

using Values = std::vector<double>;

// Runs the model on scripted loads and a main queue whose time moves when a test advances it.
// Loads count up from 1, so a value in the history also tells which reading it came from.
class MenuBarStatsViewModelTest : public ::testing::Test {
protected:
    MenuBarStatsViewModelTest() { countFrom(1); }

    // Lines up readings whose loads count on from `first`: first, first + 1, …
    void countFrom(int first) {
        // Replaces what is left of the script, so a test can go on from a chosen load in the
        // middle of a run. One hundred readings are more than any test here uses up.
        provider->readings.clear();
        for (int load = first; load < first + 100; ++load)
            provider->readings.push_back(test::ScriptedStats::load(load));
    }

    host::SimulatedHost& sim = test::simulatedHost();
    std::shared_ptr<test::ScriptedStats> provider = std::make_shared<test::ScriptedStats>();
    // Readings run at once, or wait until the test runs them while it holds the lane.
    std::shared_ptr<test::HeldLane> lane = std::make_shared<test::HeldLane>(false);
    // Provider and lane are shared with the model because a reading on the lane can still need
    // them when the model is gone.
    MenuBarStatsViewModel model{{provider, sim.mainQueue, lane}};
};

} // namespace

TEST_F(MenuBarStatsViewModelTest, OneLoopReadsAtOnceThenEveryTwoSeconds) {
    QSignalSpy loopChanges(&model, &MenuBarStatsViewModel::loopTaskChanged);
    model.start();
    model.start();
    EXPECT_TRUE(model.hasLoopTask());
    EXPECT_EQ(loopChanges.count(), 1);
    EXPECT_EQ(provider->calls, 0); // returns at once
    // Runs what is due without moving the time, so the first reading does not wait for the
    // interval.
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(model.cpuHistory(), (Values{1}));
    // 1.9 seconds are too short for a second reading; the next 0.1 completes the two seconds and
    // brings it.
    sim.mainQueue.advance(1.9);
    EXPECT_EQ(provider->calls, 1);
    sim.mainQueue.advance(0.1);
    EXPECT_EQ(model.cpuHistory(), (Values{1, 2}));
}

TEST_F(MenuBarStatsViewModelTest, CancellingStopsTheReadingsKeepsTheHistoryAndIsHarmlessWhenStopped) {
    QSignalSpy loopChanges(&model, &MenuBarStatsViewModel::loopTaskChanged);
    model.cancelLoopTask();
    EXPECT_EQ(loopChanges.count(), 0);

    model.start();
    // Two readings come from this one step: the one due at once and the one due after two seconds.
    sim.mainQueue.advance(2);
    EXPECT_EQ(model.cpuHistory(), (Values{1, 2}));
    model.cancelLoopTask();
    EXPECT_FALSE(model.hasLoopTask());
    EXPECT_EQ(sim.mainQueue.pendingCount(), 0u); // the sleep ends with the loop
    sim.mainQueue.advance(30);
    EXPECT_EQ(provider->calls, 2);

    // A new loop goes on after the old values.
    model.start();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(model.cpuHistory(), (Values{1, 2, 3}));
    // Start, cancel and start again make three changes; the cancel at the top, with no loop to
    // stop, made none.
    EXPECT_EQ(loopChanges.count(), 3);
}

TEST_F(MenuBarStatsViewModelTest, AReadingUnderWayWhenCancelledStillCountsButNoneFollows) {
    lane->holding = true;
    model.start();
    sim.mainQueue.runUntilIdle();
    // The reading has been handed to the lane but has not run, which is the moment at which the
    // loop is cancelled.
    ASSERT_EQ(lane->pendingCount(), 1u);
    model.cancelLoopTask();
    // The value still has to travel back over the main queue, and it is added to the history
    // although the loop has ended.
    lane->runNext();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(model.cpuHistory(), (Values{1}));
    sim.mainQueue.advance(10);
    EXPECT_EQ(lane->pendingCount(), 0u);
}

TEST_F(MenuBarStatsViewModelTest, TheHistoryKeepsTheNewestTwentyFourAndEveryReadingIsAChange) {
    provider->readings = {test::ScriptedStats::load(5)};
    QSignalSpy changes(&model, &MenuBarStatsViewModel::cpuHistoryChanged);
    model.start();
    sim.mainQueue.runUntilIdle();
    sim.mainQueue.advance(2);
    EXPECT_EQ(changes.count(), 2); // equal values, still told

    Values history;
    for (int i = 1; i <= 25; ++i)
        MenuBarStatsViewModel::appendClamped(history, i);
    // Adding 1 to 25 pushes out the oldest value, which leaves 2 to 25.
    ASSERT_EQ(history.size(), 24u);
    EXPECT_EQ(history.front(), 2);
    EXPECT_EQ(history.back(), 25);

    // Far more than 24 readings through the loop.
    countFrom(provider->calls + 1);
    // Two readings were made before, so the script now starts at 3. Sixty seconds bring thirty
    // more, loads 3 to 32, and the newest load equals the number of calls.
    sim.mainQueue.advance(2 * 30);
    EXPECT_EQ(model.cpuHistory().size(), 24u);
    EXPECT_EQ(model.cpuHistory().back(), provider->calls);
}

TEST_F(MenuBarStatsViewModelTest, AModelGoneBeforeItsReadingArrivesIsNotTouched) {
    lane->holding = true;
    auto shortLived =
        std::make_unique<MenuBarStatsViewModel>(MenuBarStatsViewModel::Dependencies{provider, sim.mainQueue, lane});
    shortLived->start();
    sim.mainQueue.runUntilIdle();
    shortLived.reset();
    ASSERT_EQ(lane->pendingCount(), 1u);
    // The provider is still asked, hence one call, but the result finds no model to go to.
    lane->runNext();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(provider->calls, 1);
}
