#include "CorvellaApp/App/AppScheduler.h"
#include "CorvellaApp/Shell/SettingsSnapshot.h"
#include "CorvellaCore/Domain/EnglishAlertText.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace corvella {
namespace {

class AppSchedulerTest : public ::testing::Test {
protected:
    AppDatabase::Opened opened() const {
        return AppDatabase::Opened{AppDatabase(directory.databasePath()), "", directory.databasePath()};
    }

    // The loop's ticks run on a lane of the simulated executor, in virtual time; a wake's tick runs
    // at once.
    AppScheduler::Services services() {
        return AppScheduler::Services{.settings = std::make_shared<SettingsSnapshot>(settings),
                                      .notifier = std::make_shared<test::RecordingNotifier>(),
                                      .statsProvider = provider,
                                      .cleanupRunner = nullptr,
                                      .alertText = std::make_shared<EnglishAlertText>(),
                                      .pool = test::simulatedHost().executor.pool(),
                                      .loopLane = test::simulatedHost().executor.serialLane("ticks"),
                                      .clock = test::simulatedHost().clock,
                                      .log = test::simulatedHost().log};
    }

    host::SimulatedMainQueue& mainQueue() { return test::simulatedHost().mainQueue; }

    test::TemporaryDirectory directory;
    test::FakeSettingsSource settings;
    std::shared_ptr<test::ScriptedStats> provider = std::make_shared<test::ScriptedStats>();
};

TEST_F(AppSchedulerTest, WithoutADatabaseThereIsNoScheduler) {
    const AppDatabase::Opened failed{std::nullopt, "disk I/O error", directory.databasePath()};
    EXPECT_EQ(AppScheduler::make(failed, services()), nullptr);
    EXPECT_EQ(mainQueue().pendingCount(), 0u);
}

TEST_F(AppSchedulerTest, TicksAtOnceThenFifteenSecondsAfterEachTickReturns) {
    auto app = AppScheduler::make(opened(), services());
    ASSERT_NE(app, nullptr);
    // A slow first tick: 40 s pass while it reads the machine.
    provider->during = [] { test::simulatedHost().clock.advance(40); };
    app->start();
    EXPECT_EQ(provider->calls, 1);

    // Nothing else started meanwhile, and the next tick is due 15 s after it returned.
    mainQueue().advance(14.9);
    EXPECT_EQ(provider->calls, 1);
    mainQueue().advance(0.1);
    EXPECT_EQ(provider->calls, 2);
    mainQueue().advance(15);
    EXPECT_EQ(provider->calls, 3);
}

TEST_F(AppSchedulerTest, BetweenTicksOnlyTheLoopsLaneWaitsAndTheMainThreadHasNothingToDo) {
    auto app = AppScheduler::make(opened(), services());
    app->start();
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_EQ(provider->calls, tick);
        // The one thing waiting is the lane's next tick: no timer of the main thread, nothing
        // posted back to it by the tick.
        const auto waiting = mainQueue().pending();
        ASSERT_EQ(waiting.size(), 1u) << "tick " << tick;
        EXPECT_EQ(waiting[0].lane, "ticks");
        EXPECT_FALSE(waiting[0].repeats);
        EXPECT_NEAR(waiting[0].dueIn, 15, 1e-9);
        mainQueue().advance(15);
    }
}

TEST_F(AppSchedulerTest, StartingTwiceMakesOneLoop) {
    auto app = AppScheduler::make(opened(), services());
    app->start();
    app->start();
    EXPECT_TRUE(app->isStarted());
    mainQueue().runUntilIdle();
    EXPECT_EQ(provider->calls, 1);
    mainQueue().advance(15);
    EXPECT_EQ(provider->calls, 2);
    mainQueue().advance(150);
    EXPECT_EQ(provider->calls, 12);
}

TEST_F(AppSchedulerTest, AWakeDuringATickTakesNoSecondReading) {
    auto app = AppScheduler::make(opened(), services());
    provider->during = [&] { app->tickNow(); };
    app->start();
    mainQueue().runUntilIdle();
    EXPECT_EQ(provider->calls, 1);

    // A wake while idle is an extra tick and leaves the loop's rhythm alone.
    mainQueue().advance(5);
    app->tickNow();
    EXPECT_EQ(provider->calls, 2);
    mainQueue().advance(10);
    EXPECT_EQ(provider->calls, 3);
}

TEST_F(AppSchedulerTest, ALoopOutlivedByItsTimerStops) {
    auto app = AppScheduler::make(opened(), services());
    app->start();
    mainQueue().runUntilIdle();
    app.reset();
    mainQueue().advance(60);
    EXPECT_EQ(provider->calls, 1);
}

TEST_F(AppSchedulerTest, EndingWaitsForTheLoopsTickInFlight) {
    // The loop's ticks run on a thread of their own here, as in the program.
    test::simulatedHost().executor.runOnThreads();
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    provider->during = [&] {
        entered.set_value();
        released.wait();
    };
    auto app = AppScheduler::make(opened(), services());
    app->start();
    entered.get_future().wait();

    auto ending = std::async(std::launch::async, [&] { app.reset(); });
    // The tick runs on the scheduler, so the scheduler does not end before the tick has.
    EXPECT_EQ(ending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    release.set_value();
    ending.get();
    EXPECT_EQ(provider->calls, 1);
}

} // namespace
} // namespace corvella

namespace corvella {
namespace {

TEST(AppSchedulerNotifierTest, PostsFromAWorkerArriveOnTheMainQueueAtTheRegisteredSender) {
    host::SimulatedHost& simulated = test::simulatedHost();
    auto collecting = std::make_shared<test::RecordingNotifier>();
    auto notifier = AppScheduler::mainThreadNotifier(simulated.mainQueue, simulated.log, collecting.get());

    std::thread worker([&] {
        notifier->notify("Battery low", "9%", std::string("/system"));
        notifier->notify("Scheduled cleanup finished", "", std::string("/cleanup"));
    });
    worker.join();
    EXPECT_TRUE(collecting->posted().empty());
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_EQ(collecting->posted(), (std::vector<test::RecordingNotifier::Posted>{
                                        {"Battery low", "9%", "/system"},
                                        {"Scheduled cleanup finished", "", "/cleanup"},
                                    }));

    // Without a sender the notice goes to the log instead of vanishing.
    notifier = AppScheduler::mainThreadNotifier(simulated.mainQueue, simulated.log, nullptr);
    notifier->notify("Battery low", "9%", std::string("/system"));
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_EQ(collecting->posted().size(), 2u);
    EXPECT_TRUE(test::simulatedHost().log.contains("app", "notification not shown"));
}

} // namespace
} // namespace corvella
