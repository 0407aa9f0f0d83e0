/*
 * Drives the scheduler by calling its ticks by hand, with scripted sensor readings, a recording
 * notifier and a fake cleaner around a real temporary database. A tick takes a reading, feeds the
 * minute history, checks the temperature and battery alerts and may start a scheduled cleanup; the
 * tests observe the outcome through the notices, the stored rows and the fake's call list. Two
 * times are in play: the date passed to the tick and the fixture's clock, which decides whether a
 * cleanup is due. Settings, alert flags and the last cleanup period live in the database, so a new
 * scheduler carries on where the previous one stopped.
 */
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Domain/EnglishAlertText.h"
#include "CorvellaCore/Scheduler/Scheduler.h"
#include "CorvellaCore/Scheduler/SchedulerStateStore.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "CorvellaCore/System/SystemHistoryStore.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/TemporaryDirectory.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace corvella {
namespace {

// Monday 14 December 2026, 09:00 UTC.
constexpr double mondayMorning = 1797206400.0 + 9 * 3600;
constexpr double day = 86400;

using Posted = test::RecordingNotifier::Posted;

// Stands in for the real cleaner: it deletes nothing, keeps the target list of each call and
// returns a result the test has prepared. The size of `cleaned` is therefore the number of
// cleanups that ran.
class FakeRunner final : public CleanupRunning {
public:
    std::vector<JunkTarget> availableTargets() override { return available; }
    Result clean(const std::vector<JunkTarget>& targets) override {
        cleaned.push_back(targets);
        return result;
    }
    // The home directory used here must match the "/home/u" paths that the tests put into the
    // settings, or no chosen path would be found among the available targets.
    std::vector<JunkTarget> available = JunkTarget::defaults("/home/u");
    Result result{1'200'000'000, {}};
    std::vector<std::vector<JunkTarget>> cleaned;
};

SystemStats temperature(double celsius) {
    SystemStats stats;
    stats.ramTotalMB = 1000;
    stats.cpuTempCelsius = celsius;
    return stats;
}

SystemStats battery(std::optional<double> percent, std::optional<bool> charging) {
    SystemStats stats;
    stats.batteryPercent = percent;
    stats.batteryCharging = charging;
    return stats;
}

// The settings as stored, read from the database at every tick.
class StoredSettings final : public SettingsReading {
public:
    explicit StoredSettings(std::shared_ptr<DatabaseQueue> queue) : repository_{std::move(queue)} {}
    // Loads anew on each call, so a change made by `configure` takes effect on the next tick
    // without a new scheduler. A failed load is handed over as an outcome, which lets the
    // scheduler log it and go on.
    DatabaseOutcome<AppSettings> current() const override {
        return attemptDatabase([&] { return repository_.load(); });
    }

private:
    SettingsRepository repository_;
};

class SchedulerTest : public ::testing::Test {
protected:
    // The queue is taken from the database just opened, so derived fixtures must call this before
    // they use `configure` or `state`.
    void SetUp() override {
        database.emplace(directory.databasePath());
        queue = database->dbQueue();
    }

    // A scheduler whose cleanup tasks run when `runDeferredTasks` is called, or at once.
    std::shared_ptr<Scheduler> make(bool withProvider = true, bool withRunner = true,
                                    bool deferTasks = false) {
        // Each call builds a new scheduler on the same database, notifier, provider and runner,
        // which is how the tests imitate a restart of the program. The clock and task callbacks
        // capture the fixture, so the scheduler must not call them after the fixture is gone.
        return Scheduler::create(
            queue, std::make_shared<StoredSettings>(queue), notifier, withProvider ? provider : nullptr,
            withRunner ? runner : nullptr, std::make_shared<EnglishAlertText>(),
            [this] { return Date{clockNow}; },
            [this, deferTasks](std::function<void()> task) {
                if (deferTasks)
                    deferred.push_back(std::move(task));
                else
                    task();
            });
    }

    void runDeferredTasks() {
        // The list is emptied before the tasks run. A task that queued another would otherwise
        // grow the vector being looped over and invalidate its iterators.
        auto tasks = std::exchange(deferred, {});
        for (auto& task : tasks)
            task();
    }

    // Loads the stored settings, applies the change and writes them back, so successive calls add
    // up and fields that are not touched keep their values.
    void configure(const std::function<void(AppSettings&)>& change) {
        AppSettings settings = SettingsRepository{queue}.load();
        change(settings);
        SettingsRepository{queue}.update(settings);
    }

    // Returns a new store at each call, so the checks see what is in the database and not
    // something a scheduler holds in memory.
    SchedulerStateStore state() const { return SchedulerStateStore{queue}; }

    std::int64_t sampleRows() const {
        return queue->read([](SQLite::Database& db) {
            return static_cast<std::int64_t>(db.execAndGet("SELECT COUNT(*) FROM system_samples").getInt64());
        });
    }

    test::TemporaryDirectory directory;
    // Optional because it is opened in SetUp. It is declared after the directory and so is
    // destroyed before it.
    std::optional<AppDatabase> database;
    std::shared_ptr<DatabaseQueue> queue;
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();
    std::shared_ptr<test::ScriptedStats> provider = std::make_shared<test::ScriptedStats>();
    std::shared_ptr<FakeRunner> runner = std::make_shared<FakeRunner>();
    std::vector<std::function<void()>> deferred;
    // The time the scheduler's clock reports. It is independent of the date given to `tick`, so
    // tests that move through days have to advance it themselves.
    double clockNow = mondayMorning;
};

// --- ticks ----------------------------------------------------------------------------------------

TEST_F(SchedulerTest, ATickArrivingDuringATickIsDroppedNotQueued) {
    auto scheduler = make();
    // Starts as true so that the later check for false also proves the nested tick was really
    // attempted.
    bool inner = true;
    // Calls back into the scheduler in the middle of a reading, on the same thread. A tick that
    // waited for the running one would hang here, so it has to return false at once.
    provider->during = [&] { inner = scheduler->tick(Date{mondayMorning + 1}); };
    EXPECT_TRUE(scheduler->tick(Date{mondayMorning}));
    EXPECT_FALSE(inner);
    // One call and one averaged reading show that the dropped tick neither reached the provider
    // nor left a trace in the history.
    EXPECT_EQ(provider->calls, 1);
    EXPECT_EQ(scheduler->averager().count, 1);
    // The flag is down again: the next tick runs.
    EXPECT_TRUE(scheduler->tick(Date{mondayMorning + 15}));
    EXPECT_EQ(provider->calls, 2);
}

TEST_F(SchedulerTest, ATickFromAnotherThreadDuringATickIsDropped) {
    auto scheduler = make();
    // `entered` tells the main thread that the first tick is inside the reading, and `release`
    // holds it there. The overlap is thus certain and does not depend on sleeps.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    provider->during = [&] {
        // A promise can be set once. If the second tick reached the provider, this would throw.
        entered.set_value();
        released.wait();
    };
    std::thread first([&] { scheduler->tick(Date{mondayMorning}); });
    entered.get_future().wait();
    EXPECT_FALSE(scheduler->tick(Date{mondayMorning + 1}));
    // Must come before the join, since the first thread waits for it inside the provider. After
    // the join the call count can be read without a race.
    release.set_value();
    first.join();
    EXPECT_EQ(provider->calls, 1);
}

TEST_F(SchedulerTest, AFinishedMinuteIsWrittenToTheHistory) {
    auto scheduler = make();
    provider->readings = {temperature(50)};
    for (double t : {5.0, 20.0, 35.0, 50.0})
        scheduler->tick(Date{mondayMorning + t});
    // All four ticks fall into the same minute, and a minute is written only when a tick from a
    // later one arrives.
    EXPECT_EQ(sampleRows(), 0);
    scheduler->tick(Date{mondayMorning + 65});
    const auto samples = SystemHistoryStore{queue}.samples(Date{0});
    ASSERT_EQ(samples.size(), 1u);
    // The sample carries the start of its minute, not the time of the tick at 65 seconds that
    // caused the write.
    EXPECT_EQ(samples[0], (SystemSample{Date{mondayMorning}, 0.0, 0.0, 50.0}));
}

TEST_F(SchedulerTest, WithoutAProviderThereIsNoReadingButCleanupStillRuns) {
    // The threshold of 1 degree would make almost any reading an alert, but the point here is that
    // cleanup does not depend on having a reading.
    configure([](AppSettings& s) {
        s.cleanupScheduleEnabled = true;
        s.cleanupFrequency = "daily";
        s.cleanupTargetPaths = "/home/u/Library/Logs";
        s.systemTempAlertThresholdCelsius = 1;
    });
    auto scheduler = make(/*withProvider=*/false);
    EXPECT_TRUE(scheduler->tick(Date{mondayMorning}));
    EXPECT_EQ(provider->calls, 0);
    EXPECT_EQ(runner->cleaned.size(), 1u);
}

// --- alerts ---------------------------------------------------------------------------------------

TEST_F(SchedulerTest, TemperatureAlertOncePerEpisode) {
    // An episode starts at or above the threshold and ends when a reading falls below it. For {85,
    // 86, 70, 90} the first posts and sets the flag, 86 is held back by the flag, 70 clears it and
    // 90 posts again. The comparison uses the full reading, so 79.9 does not post, while the text
    // shows whole degrees: 85.9 appears as 85. A finite reading too large for the integer is
    // clamped, but infinity is treated as no reading.
    const struct {
        const char* label;
        std::int64_t threshold;
        std::vector<double> readings;
        std::vector<std::string> bodies;
        bool flagAfter;
    } cases[] = {
        {"post, hold, clear, post again",
         80,
         {85, 86, 70, 90},
         {"85\u00B0C (threshold 80\u00B0C)", "90\u00B0C (threshold 80\u00B0C)"},
         true},
        {"exactly the threshold posts", 80, {80.0}, {"80\u00B0C (threshold 80\u00B0C)"}, true},
        {"just below does not", 80, {79.9}, {}, false},
        {"the reading is truncated", 80, {85.9}, {"85\u00B0C (threshold 80\u00B0C)"}, true},
        {"threshold 0 is off", 0, {120}, {}, false},
        {"a huge reading is held in range",
         80,
         {1e300},
         {std::to_string(std::numeric_limits<std::int64_t>::max()) + "\u00B0C (threshold 80\u00B0C)"},
         true},
        {"a broken sensor never posts", 80, {std::numeric_limits<double>::infinity()}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one database, and the first ends with the flag set. Without this reset
        // the next case would count as the same episode and post nothing.
        state().setAlertFlag(SchedulerStateStore::temperatureAlertKey, false);
        configure([&](AppSettings& s) { s.systemTempAlertThresholdCelsius = c.threshold; });
        provider->readings.clear();
        for (double r : c.readings)
            provider->readings.push_back(temperature(r));
        auto scheduler = make();
        // One tick per scripted reading, 15 seconds apart.
        for (std::size_t i = 0; i < c.readings.size(); ++i)
            scheduler->tick(Date{mondayMorning + 15.0 * static_cast<double>(i)});

        std::vector<std::string> bodies;
        // Taking the notices also empties the notifier, so the next case starts from none.
        for (const Posted& p : notifier->take()) {
            EXPECT_EQ(p.title, "Your computer is running hot");
            EXPECT_EQ(p.route, "/system");
            bodies.push_back(p.body);
        }
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_EQ(state().alertFlag(SchedulerStateStore::temperatureAlertKey), c.flagAfter);
    }
}

TEST_F(SchedulerTest, AnActiveEpisodeSurvivesARestartAndASwitchedOffAlert) {
    configure([](AppSettings& s) { s.systemTempAlertThresholdCelsius = 80; });
    provider->readings = {temperature(90)};
    // Each tick in this test comes from a new scheduler, so the episode can be remembered only
    // through the flag in the database.
    make()->tick(Date{mondayMorning});
    EXPECT_EQ(notifier->take().size(), 1u);

    // Switched off while still hot, and a sensor-less tick: the flag is left alone.
    configure([](AppSettings& s) { s.systemTempAlertThresholdCelsius = 0; });
    // With the alert off, the 90 degrees are not judged at all. Clearing the flag here would bring
    // a second notice once the alert is switched on again.
    make()->tick(Date{mondayMorning + 15});
    configure([](AppSettings& s) { s.systemTempAlertThresholdCelsius = 80; });
    provider->readings = {SystemStats{}};
    make()->tick(Date{mondayMorning + 30});
    // A faulty reading is no reading either.
    provider->readings = {temperature(std::numeric_limits<double>::quiet_NaN())};
    make()->tick(Date{mondayMorning + 45});
    // Checked after three ticks that could not judge the temperature: alert off, no sensor and a
    // NaN reading. Only a usable reading below the threshold may end an episode.
    EXPECT_TRUE(state().alertFlag(SchedulerStateStore::temperatureAlertKey));

    // Switched on again, still hot, in a new process: the same episode, no second notice.
    provider->readings = {temperature(95)};
    make()->tick(Date{mondayMorning + 60});
    // The first notice was taken earlier, so this covers all the later ticks, including the last
    // one at 95 degrees.
    EXPECT_TRUE(notifier->take().empty());
}

TEST_F(SchedulerTest, BatteryAlertOncePerEpisodeWhileNotCharging) {
    // The alert holds at or below the threshold while the battery is not known to be charging. In
    // the longest case 15 posts, 14 is held back, 14 while charging ends the episode although the
    // level is still low, and 13 posts again. The text truncates, so 12.7 appears as 12%.
    const struct {
        const char* label;
        std::vector<SystemStats> readings;
        std::vector<std::string> bodies;
        bool flagAfter;
    } cases[] = {
        {"at the threshold on battery", {battery(20, false)}, {"20% left \u2014 plug in the charger"}, true},
        {"charging state not reported counts as on battery",
         {battery(12.7, std::nullopt)},
         {"12% left \u2014 plug in the charger"},
         true},
        {"charging does not post", {battery(20, true)}, {}, false},
        {"above the threshold does not post", {battery(21, false)}, {}, false},
        {"posted once, cleared by charging, posted again",
         {battery(15, false), battery(14, false), battery(14, true), battery(13, false)},
         {"15% left \u2014 plug in the charger", "13% left \u2014 plug in the charger"},
         true},
        {"no battery", {battery(std::nullopt, std::nullopt)}, {}, false},
        {"a broken gauge never posts", {battery(std::numeric_limits<double>::quiet_NaN(), false)}, {}, false},
    };
    configure([](AppSettings& s) { s.batteryLowAlertThresholdPercent = 20; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the previous case left behind, since several of them end with the flag set.
        state().setAlertFlag(SchedulerStateStore::batteryAlertKey, false);
        provider->readings.assign(c.readings.begin(), c.readings.end());
        auto scheduler = make();
        for (std::size_t i = 0; i < c.readings.size(); ++i)
            scheduler->tick(Date{mondayMorning + 15.0 * static_cast<double>(i)});
        std::vector<std::string> bodies;
        for (const Posted& p : notifier->take()) {
            EXPECT_EQ(p.title, "Battery low");
            EXPECT_EQ(p.route, "/system");
            bodies.push_back(p.body);
        }
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_EQ(state().alertFlag(SchedulerStateStore::batteryAlertKey), c.flagAfter);
    }
}

TEST_F(SchedulerTest, TemperatureIsHandledBeforeBattery) {
    configure([](AppSettings& s) {
        s.systemTempAlertThresholdCelsius = 80;
        s.batteryLowAlertThresholdPercent = 20;
    });
    // A single reading that meets both conditions, so both notices come from the same tick and
    // their order can be compared.
    SystemStats both = battery(5, false);
    both.cpuTempCelsius = 99;
    provider->readings = {both};
    make()->tick(Date{mondayMorning});
    const auto posted = notifier->take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].title, "Your computer is running hot");
    EXPECT_EQ(posted[1].title, "Battery low");
}

TEST_F(SchedulerTest, UnreadableSettingsSkipAlertsAndCleanupButNotHistory) {
    configure([](AppSettings& s) {
        s.systemTempAlertThresholdCelsius = 80;
        s.cleanupScheduleEnabled = true;
        s.cleanupFrequency = "daily";
        s.cleanupTargetPaths = "/home/u/Library/Logs";
    });
    // Dropped after `configure`, which needs the table. The stored settings would have led to an
    // alert at 99 degrees and to a daily cleanup, so the silence below comes from the failed read.
    test::execute(*queue, "DROP TABLE app_settings");
    provider->readings = {temperature(99)};
    auto scheduler = make();
    std::vector<std::string> failures;
    scheduler->setFailureLog([&failures](const std::string& message) { failures.push_back(message); });
    EXPECT_TRUE(scheduler->tick(Date{mondayMorning}));
    EXPECT_TRUE(scheduler->tick(Date{mondayMorning + 60}));
    EXPECT_TRUE(notifier->take().empty());
    EXPECT_TRUE(runner->cleaned.empty());
    // The second tick, 60 seconds later, closes the first minute. The history has its own table
    // and does not wait for the settings.
    EXPECT_EQ(sampleRows(), 1);
    // Each skipped check says why in the log: alerts and cleanup, at each of the two ticks.
    ASSERT_EQ(failures.size(), 4u);
    for (const std::string& failure : failures)
        EXPECT_EQ(failure.rfind("The settings could not be read: ", 0), 0u) << failure;
}

TEST_F(SchedulerTest, AHistoryPointThatCannotBeWrittenIsLoggedAndTheNextMinuteStillCounts) {
    test::execute(*queue, "DROP TABLE system_samples");
    provider->readings = {temperature(40)};
    auto scheduler = make();
    std::vector<std::string> failures;
    scheduler->setFailureLog([&failures](const std::string& message) { failures.push_back(message); });
    EXPECT_TRUE(scheduler->tick(Date{mondayMorning}));
    // The first tick only collects. This one begins a new minute and so triggers the failing
    // write, yet it still reports that it ran.
    EXPECT_TRUE(scheduler->tick(Date{mondayMorning + 60}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("The history point could not be written: ", 0), 0u) << failures[0];
}

// --- scheduled cleanup ----------------------------------------------------------------------------

class ScheduledCleanupTest : public SchedulerTest {
protected:
    // The base set-up has to come first, because `configure` uses the queue it creates.
    void SetUp() override {
        SchedulerTest::SetUp();
        configure([](AppSettings& s) {
            s.cleanupScheduleEnabled = true;
            s.cleanupFrequency = "weekly";
            s.cleanupDayOfWeek = 0; // Monday
            // Paths are separated by line feeds. The one at the end adds no third location, as the
            // recorded count of 2 shows.
            s.cleanupTargetPaths = "/home/u/Library/Logs\n/home/u/.npm/_cacache\n";
        });
    }
};

TEST_F(ScheduledCleanupTest, AWeeklyCleanupRunsOncePerWeek) {
    // One location is reported as not fully cleared. It still counts among the 2 locations and is
    // named in both the stored run and the notice.
    runner->result = {1'200'000'000, {"npm cache"}};
    auto scheduler = make();
    scheduler->tick(Date{clockNow});

    // 14 December is the Monday after the one in 2026-W50, so its week is 51.
    EXPECT_EQ(state().lastCleanupPeriod(), "2026-W51");
    ASSERT_EQ(runner->cleaned.size(), 1u);
    std::vector<std::string> paths;
    for (const auto& t : runner->cleaned[0])
        paths.push_back(t.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/home/u/Library/Logs", "/home/u/.npm/_cacache"}));
    const auto run = state().lastCleanupRun();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(*run, (SchedulerStateStore::CleanupRun{Date{mondayMorning}, 1'200'000'000, 2, {"npm cache"}}));
    EXPECT_EQ(
        notifier->take(),
        (std::vector<Posted>{{"Scheduled cleanup finished",
                              "Moved 1.2 GB to the Trash from 2 locations. Not fully cleared: npm cache.",
                              "/cleanup"}}));

    // Later that Monday: nothing. Tuesday: not due.
    for (double later : {15.0, 3600.0, 14 * 3600.0, day}) {
        // Clock and tick move together here. Adding 14 hours to 09:00 gives 23:00, still Monday,
        // where the stored week 51 prevents a second run; adding a day gives Tuesday, which is not
        // the chosen weekday.
        clockNow = mondayMorning + later;
        scheduler->tick(Date{clockNow});
    }
    EXPECT_EQ(runner->cleaned.size(), 1u);
    EXPECT_TRUE(notifier->take().empty());

    // The next Monday runs again.
    clockNow = mondayMorning + 7 * day;
    scheduler->tick(Date{clockNow});
    EXPECT_EQ(runner->cleaned.size(), 2u);
    EXPECT_EQ(state().lastCleanupPeriod(), "2026-W52");
}

TEST_F(ScheduledCleanupTest, TheDueDayUsesTheCurrentTimeNotTheTickTime) {
    auto scheduler = make();
    // The tick is stamped on Monday but the clock already reads Tuesday.
    clockNow = mondayMorning + day;
    // Judged by its own date this tick would be due, as its week has not been marked yet.
    scheduler->tick(Date{mondayMorning});
    EXPECT_TRUE(runner->cleaned.empty());
}

TEST_F(ScheduledCleanupTest, NothingUsableChosenMarksNothing) {
    const struct {
        const char* label;
        std::string paths;
    } cases[] = {
        {"only line feeds", "\n\n"},
        {"only the trash", "/home/u/.local/share/Trash"},
        {"locations that do not exist here", "/home/u/Documents\n/elsewhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Covers a list without any path, a location that is refused and paths that are not among
        // the available targets. All three leave nothing to clean.
        configure([&](AppSettings& s) { s.cleanupTargetPaths = c.paths; });
        auto scheduler = make();
        scheduler->tick(Date{clockNow});
        scheduler->tick(Date{clockNow + 15});
        // The period stays unmarked, so a usable choice made later in the same week can still run.
        // The second tick shows that repeating the attempt stays silent as well.
        EXPECT_EQ(state().lastCleanupPeriod(), "");
        EXPECT_TRUE(runner->cleaned.empty());
        EXPECT_TRUE(notifier->take().empty());
    }
}

TEST_F(ScheduledCleanupTest, NestedChoicesAreCleanedThroughTheirEnclosingLocation) {
    configure([](AppSettings& s) {
        // The yarn folder lies inside .cache, so cleaning .cache covers it, and the trash is left
        // out. Three lines therefore shrink to one target, whatever order they were listed in.
        s.cleanupTargetPaths = "/home/u/.cache/yarn\n/home/u/.cache\n/home/u/.local/share/Trash";
    });
    make()->tick(Date{clockNow});
    ASSERT_EQ(runner->cleaned.size(), 1u);
    ASSERT_EQ(runner->cleaned[0].size(), 1u);
    EXPECT_EQ(runner->cleaned[0][0].name, "App caches");
}

TEST_F(ScheduledCleanupTest, NothingFreedStillRecordsAndNotifies) {
    runner->result = {0, {}};
    make()->tick(Date{clockNow});
    ASSERT_TRUE(state().lastCleanupRun().has_value());
    EXPECT_EQ(state().lastCleanupRun()->bytes, 0);
    const auto posted = notifier->take();
    ASSERT_EQ(posted.size(), 1u);
    // With no skipped names the sentence about locations not fully cleared is left out.
    EXPECT_EQ(posted[0].body, "Moved 0 KB to the Trash from 2 locations.");
}

TEST_F(ScheduledCleanupTest, DisabledOrWithoutRunnerDoesNothing) {
    // The schedule is enabled here but there is no runner; the second tick has a runner but a
    // disabled schedule. The checks at the end cover both, so neither may mark the period.
    make(true, /*withRunner=*/false)->tick(Date{clockNow});
    configure([](AppSettings& s) { s.cleanupScheduleEnabled = false; });
    make()->tick(Date{clockNow});
    EXPECT_EQ(state().lastCleanupPeriod(), "");
    EXPECT_TRUE(runner->cleaned.empty());
}

TEST_F(ScheduledCleanupTest, ARunningCleanupBlocksTheNextUntilItEnds) {
    configure([](AppSettings& s) { s.cleanupFrequency = "daily"; });
    // Deferring the task freezes the state between the start of a cleanup and its work, which a
    // task run at once would hide.
    auto scheduler = make(true, true, /*deferTasks=*/true);
    scheduler->tick(Date{clockNow});
    // Marked first, before anything was cleaned.
    EXPECT_EQ(state().lastCleanupPeriod(), "2026-12-14");
    // The running state begins when the task is handed over, not when the work starts, so no
    // second task can slip in between.
    EXPECT_TRUE(scheduler->isCleanupRunning());
    EXPECT_TRUE(runner->cleaned.empty());

    // The next day is due, but the first run still goes on: ticks keep working, start nothing.
    clockNow += day;
    provider->readings = {temperature(40)};
    EXPECT_TRUE(scheduler->tick(Date{clockNow}));
    // Tuesday must not be marked while Monday's run blocks it. Marking it now would lose that
    // day's cleanup.
    EXPECT_EQ(state().lastCleanupPeriod(), "2026-12-14");
    EXPECT_EQ(deferred.size(), 1u);

    runDeferredTasks();
    EXPECT_FALSE(scheduler->isCleanupRunning());
    EXPECT_EQ(runner->cleaned.size(), 1u);
    EXPECT_EQ(notifier->take().size(), 1u);

    // The clock still reads Tuesday, whose period is unmarked, so the blocked cleanup starts as
    // soon as a tick finds the first one finished.
    scheduler->tick(Date{clockNow + 15});
    EXPECT_EQ(state().lastCleanupPeriod(), "2026-12-15");
    runDeferredTasks();
    EXPECT_EQ(runner->cleaned.size(), 2u);
}

TEST_F(ScheduledCleanupTest, ACleanupOutlivingItsSchedulerDoesNothing) {
    auto scheduler = make(true, true, /*deferTasks=*/true);
    scheduler->tick(Date{clockNow});
    // Drops the test's reference while the task is still queued. The task must not keep the
    // scheduler alive by itself: if it did, the cleanup would run below and post a notice.
    scheduler.reset();
    runDeferredTasks();
    EXPECT_TRUE(runner->cleaned.empty());
    EXPECT_TRUE(notifier->take().empty());
}

} // namespace
} // namespace corvella
