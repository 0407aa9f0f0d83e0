#include "CorvellaApp/App/AppScheduler.h"
#include "CorvellaApp/Shell/SettingsSnapshot.h"
#include "CorvellaCore/Domain/EnglishAlertText.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvella {
namespace {

class AppSchedulerTest : public ::testing::Test {
protected:
    AppDatabase::Opened opened() const {
        return AppDatabase::Opened{AppDatabase(directory.databasePath()), "", directory.databasePath()};
    }

    // Ticks run when the test says so, as on a worker that takes its time.
    AppScheduler::Services services(bool inline_) {
        AppScheduler::Executor executor;
        if (inline_)
            executor = [](std::function<void()> work) { work(); };
        else
            executor = [this](std::function<void()> work) { pending.push_back(std::move(work)); };
        return AppScheduler::Services{.settings = std::make_shared<SettingsSnapshot>(settings),
                                      .notifier = std::make_shared<test::RecordingNotifier>(),
                                      .statsProvider = provider,
                                      .cleanupRunner = nullptr,
                                      .alertText = std::make_shared<EnglishAlertText>(),
                                      .executor = executor};
    }

    void runPending() {
        auto work = std::exchange(pending, {});
        for (auto& w : work)
            w();
    }

    host::SimulatedMainQueue& mainQueue() { return test::simulatedHost().mainQueue; }

    test::TemporaryDirectory directory;
    test::FakeSettingsSource settings;
    std::shared_ptr<test::ScriptedStats> provider = std::make_shared<test::ScriptedStats>();
    std::vector<std::function<void()>> pending;
};

TEST_F(AppSchedulerTest, WithoutADatabaseThereIsNoScheduler) {
    const AppDatabase::Opened failed{std::nullopt, "disk I/O error", directory.databasePath()};
    EXPECT_EQ(AppScheduler::make(failed, services(true)), nullptr);
    EXPECT_EQ(mainQueue().pendingCount(), 0u);
}

TEST_F(AppSchedulerTest, TicksAtOnceThenFifteenSecondsAfterEachTickReturns) {
    auto app = AppScheduler::make(opened(), services(/*inline_=*/false));
    ASSERT_NE(app, nullptr);
    app->start();
    // The first tick is on its way at once.
    ASSERT_EQ(pending.size(), 1u);

    // A slow tick: nothing else starts while it has not returned, however long it takes.
    mainQueue().advance(60);
    EXPECT_EQ(pending.size(), 1u);
    runPending();
    EXPECT_EQ(provider->calls, 1);

    // Its return is delivered on the main queue, which arms the next tick 15 s later.
    mainQueue().runUntilIdle();
    mainQueue().advance(14.9);
    EXPECT_TRUE(pending.empty());
    mainQueue().advance(0.1);
    ASSERT_EQ(pending.size(), 1u);
    runPending();
    EXPECT_EQ(provider->calls, 2);
}

TEST_F(AppSchedulerTest, TicksThatEndInTimeKeepTheRhythmWithoutReportingBack) {
    auto app = AppScheduler::make(opened(), services(/*inline_=*/false));
    app->start();
    for (int tick = 1; tick <= 3; ++tick) {
        ASSERT_EQ(pending.size(), 1u) << "tick " << tick;
        const std::size_t queued = mainQueue().pendingCount();
        runPending();
        // The worker posts nothing: the main thread is not woken by a tick's end.
        EXPECT_EQ(mainQueue().pendingCount(), queued) << "tick " << tick;
        EXPECT_EQ(provider->calls, tick);
        // The next one is due 15 s after the last was started, not after it returned.
        mainQueue().advance(14.9);
        EXPECT_TRUE(pending.empty());
        mainQueue().advance(0.1);
    }
}

TEST_F(AppSchedulerTest, StartingTwiceMakesOneLoop) {
    auto app = AppScheduler::make(opened(), services(true));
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
    auto app = AppScheduler::make(opened(), services(true));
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
    auto app = AppScheduler::make(opened(), services(true));
    app->start();
    mainQueue().runUntilIdle();
    app.reset();
    mainQueue().advance(60);
    EXPECT_EQ(provider->calls, 1);
}

} // namespace
} // namespace corvella

namespace corvella {
namespace {

TEST(AppSchedulerNotifierTest, PostsFromAWorkerArriveOnTheMainQueueAtTheRegisteredSender) {
    auto collecting = std::make_shared<test::RecordingNotifier>();
    AppScheduler::setNotificationSender(collecting);
    auto notifier = AppScheduler::mainThreadNotifier();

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
    AppScheduler::setNotificationSender(nullptr);
    notifier->notify("Battery low", "9%", std::string("/system"));
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_EQ(collecting->posted().size(), 2u);
    EXPECT_TRUE(test::simulatedHost().log.contains("app", "notification not shown"));
}

} // namespace
} // namespace corvella
