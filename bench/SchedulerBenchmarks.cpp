// What the background scheduler costs the idle program on each of its 15 s ticks: reading the
// settings from the database file, and a whole tick (a light reading of the machine, the
// temperature and battery alerts, the check of a scheduled cleanup that is off) over a database
// file on disk, with the minute's history point written once in four ticks as in the program.
#include "CorvellaApp/Shell/SettingsSnapshot.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/System/SystemStatsService.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Domain/EnglishAlertText.h"
#include "CorvellaCore/Scheduler/Scheduler.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "Host/Linux/LinuxClock.h"
#include "Host/Linux/LinuxLog.h"
#include "Host/Linux/LinuxSystemReadings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

using namespace corvella;

namespace {

class SilentNotifier final : public NotificationSending {
public:
    void notify(const std::string&, const std::string&, const std::optional<std::string>&) override {}
};

// The scheduled cleanup as the program has it; with the schedule off (the default) it is never
// asked to clean.
class IdleCleanup final : public CleanupRunning {
public:
    std::vector<JunkTarget> availableTargets() override { return {}; }
    Result clean(const std::vector<JunkTarget>&) override { return {}; }
};

// A database file of its own in a fresh temporary folder, removed afterwards.
class TemporaryDatabase {
public:
    TemporaryDatabase() {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() / ("corvella-scheduler-bench-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        database_.emplace(folder_ / "corvella.db");
    }
    ~TemporaryDatabase() {
        database_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TemporaryDatabase(const TemporaryDatabase&) = delete;
    TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

    const std::shared_ptr<DatabaseQueue>& queue() const { return database_->dbQueue(); }

private:
    std::filesystem::path folder_;
    std::optional<AppDatabase> database_;
};

void BM_SettingsLoad(benchmark::State& state) {
    TemporaryDatabase database;
    const SettingsRepository settings{database.queue()};
    // Stored once, as after the first change in the settings window.
    settings.update(AppSettings::defaults());
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.load());
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

void BM_SchedulerTick(benchmark::State& state) {
    TemporaryDatabase database;
    SettingsRepository{database.queue()}.update(AppSettings::defaults());
    host::LinuxSystemReadings readings("/");
    host::LinuxClock clock;
    auto sampler = std::make_shared<SystemStatsService>(readings, clock);
    sampler->snapshotLight(); // the once-only look-ups happen here, as in the program's first tick
    // The ticks read the settings model's record in memory, as in the program.
    host::LinuxLog log;
    SettingsViewModel model(database.queue(), log, {});
    auto scheduler = Scheduler::create(
        database.queue(), std::make_shared<SettingsSnapshot>(model), std::make_shared<SilentNotifier>(),
        sampler, std::make_shared<IdleCleanup>(), std::make_shared<EnglishAlertText>(),
        [&clock] { return clock.now(); }, [](std::function<void()> work) { work(); });
    double at = 1'800'000'000; // whole minutes from here
    for (auto _ : state) {
        scheduler->tick(Date{at});
        at += static_cast<double>(Scheduler::tickIntervalSecs);
    }
}
BENCHMARK(BM_SchedulerTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
