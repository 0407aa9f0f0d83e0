// One full and one light reading of the machine by the statistics sampler, beside one run of
// `top -bn1` (the usual way to take a look at the same figures) measured in the same run, and a
// full reading of a laptop's /proc and /sys written out as files (battery, sensors, graphics
// card), which this machine may lack.
#include "CorvellaApp/System/SystemStatsService.h"
#include "Host/Linux/LinuxClock.h"
#include "Host/Linux/LinuxSystemReadings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace corvella;

namespace {

void fullSnapshot(benchmark::State& state, const std::filesystem::path& root) {
    host::LinuxSystemReadings readings(root);
    host::LinuxClock clock;
    SystemStatsService sampler(readings, clock);
    sampler.snapshot(); // the once-only look-ups happen here, as in the program's first reading
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler.snapshot());
}

void BM_FullSnapshot(benchmark::State& state) {
    fullSnapshot(state, "/");
}
BENCHMARK(BM_FullSnapshot)->Unit(benchmark::kMicrosecond);

void BM_FullSnapshotLaptopLayout(benchmark::State& state) {
    fullSnapshot(state, CORVELLA_SYSMON_FIXTURES "/laptop");
}
BENCHMARK(BM_FullSnapshotLaptopLayout)->Unit(benchmark::kMicrosecond);

void BM_LightSnapshot(benchmark::State& state) {
    host::LinuxSystemReadings readings;
    host::LinuxClock clock;
    SystemStatsService sampler(readings, clock);
    sampler.snapshotLight();
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler.snapshotLight());
}
BENCHMARK(BM_LightSnapshot)->Unit(benchmark::kMicrosecond);

void BM_TopOnce(benchmark::State& state) {
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char program[] = "top";
        char batch[] = "-bn1";
        char* arguments[] = {program, batch, nullptr};
        pid_t child = 0;
        const int error = posix_spawnp(&child, "top", &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            state.SkipWithError("top could not be started");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
}
BENCHMARK(BM_TopOnce)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
