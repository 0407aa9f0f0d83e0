// The processor history behind the status item's figures.
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace corvella;

namespace {

using Values = std::vector<double>;

class MenuBarStatsViewModelTest : public ::testing::Test {
protected:
    MenuBarStatsViewModelTest() { countFrom(1); }

    // Lines up readings whose loads count on from `first`: first, first + 1, …
    void countFrom(int first) {
        provider->readings.clear();
        for (int load = first; load < first + 100; ++load)
            provider->readings.push_back(test::ScriptedStats::load(load));
    }

    host::SimulatedHost& sim = test::simulatedHost();
    std::shared_ptr<test::ScriptedStats> provider = std::make_shared<test::ScriptedStats>();
    // Work handed to the executor waits here until the test runs it.
    std::deque<std::function<void()>> pending;
    bool inline_ = true;
    MenuBarStatsViewModel model{{provider, sim.mainQueue, [this](std::function<void()> work) {
                                     if (inline_)
                                         work();
                                     else
                                         pending.push_back(std::move(work));
                                 }}};
};

} // namespace

TEST_F(MenuBarStatsViewModelTest, OneLoopReadsAtOnceThenEveryTwoSeconds) {
    QSignalSpy loopChanges(&model, &MenuBarStatsViewModel::loopTaskChanged);
    model.start();
    model.start();
    EXPECT_TRUE(model.hasLoopTask());
    EXPECT_EQ(loopChanges.count(), 1);
    EXPECT_EQ(provider->calls, 0); // returns at once
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(model.cpuHistory(), (Values{1}));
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
    EXPECT_EQ(loopChanges.count(), 3);
}

TEST_F(MenuBarStatsViewModelTest, AReadingUnderWayWhenCancelledStillCountsButNoneFollows) {
    inline_ = false;
    model.start();
    sim.mainQueue.runUntilIdle();
    ASSERT_EQ(pending.size(), 1u);
    model.cancelLoopTask();
    pending.front()();
    pending.clear();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(model.cpuHistory(), (Values{1}));
    sim.mainQueue.advance(10);
    EXPECT_TRUE(pending.empty());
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
    ASSERT_EQ(history.size(), 24u);
    EXPECT_EQ(history.front(), 2);
    EXPECT_EQ(history.back(), 25);

    // Far more than 24 readings through the loop.
    countFrom(provider->calls + 1);
    sim.mainQueue.advance(2 * 30);
    EXPECT_EQ(model.cpuHistory().size(), 24u);
    EXPECT_EQ(model.cpuHistory().back(), provider->calls);
}

TEST_F(MenuBarStatsViewModelTest, AModelGoneBeforeItsReadingArrivesIsNotTouched) {
    inline_ = false;
    auto shortLived = std::make_unique<MenuBarStatsViewModel>(MenuBarStatsViewModel::Dependencies{
        provider, sim.mainQueue, [this](std::function<void()> work) { pending.push_back(std::move(work)); }});
    shortLived->start();
    sim.mainQueue.runUntilIdle();
    shortLived.reset();
    ASSERT_EQ(pending.size(), 1u);
    pending.front()();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(provider->calls, 1);
}
