// The system monitor's readings of processes and network on this Linux machine, each set beside
// one run of `top -bn1` measured in the same run, which reads the same process table.
//   --processes=N    sleeping processes started for the run beside the machine's own (500 by
//                    default), so the process table is at least that large
#include "CorvellaApp/System/ProcessListService.h"
#include "CorvellaApp/System/SystemNetworkReader.h"
#include "Host/Linux/DBus/LinuxNetworkInterfaces.h"
#include "Host/Linux/LinuxClock.h"
#include "Host/Linux/Processes/LinuxProcessTable.h"
#include "SleepingProcesses.h"

#include <QDBusConnection>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace corvella;

namespace {

int processCount = 500;

// Runs `top -bn1` with its output thrown away and waits for it; false when it cannot be run.
bool runTopOnce() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "top";
    char batch[] = "-bn1";
    char* arguments[] = {program, batch, nullptr};
    pid_t pid = 0;
    const int failure = ::posix_spawnp(&pid, "top", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProcessListSample(benchmark::State& state) {
    host::LinuxProcessTable table;
    host::LinuxClock clock;
    ProcessListService service(table, clock);
    std::size_t listed = 0;
    for (auto _ : state) {
        const std::vector<ProcessUsage> listing = service.processUsages();
        listed = listing.size();
        benchmark::DoNotOptimize(listing.data());
    }
    state.counters["processes"] = static_cast<double>(listed);
}
BENCHMARK(BM_ProcessListSample)->Unit(benchmark::kMillisecond);

void BM_TopOnce(benchmark::State& state) {
    for (auto _ : state) {
        if (!runTopOnce()) {
            state.SkipWithError("top -bn1 could not be run");
            break;
        }
    }
}
BENCHMARK(BM_TopOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rates, which read every interface's counters on every full reading.
void BM_NetworkThroughput(benchmark::State& state) {
    host::LinuxNetworkInterfaces interfaces("/", QDBusConnection(QStringLiteral("corvella-bench-no-bus")));
    host::LinuxClock clock;
    SystemNetworkReader reader(interfaces, clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.throughputKbps());
}
BENCHMARK(BM_NetworkThroughput)->Unit(benchmark::kMicrosecond);

// The status made afresh (every 30 s in use): route, kind of link, address; no NetworkManager.
void BM_NetworkStatusAfresh(benchmark::State& state) {
    host::LinuxNetworkInterfaces interfaces("/", QDBusConnection(QStringLiteral("corvella-bench-no-bus")));
    host::LinuxClock clock;
    for (auto _ : state) {
        SystemNetworkReader reader(interfaces, clock);
        benchmark::DoNotOptimize(reader.status());
    }
}
BENCHMARK(BM_NetworkStatusAfresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        constexpr std::string_view flag = "--processes=";
        if (argument.starts_with(flag)) {
            const std::string_view value = argument.substr(flag.size());
            std::from_chars(value.data(), value.data() + value.size(), processCount);
            continue;
        }
        rest.push_back(argv[i]);
    }
    // Started before the benchmark library makes any thread, so forking is safe.
    const bench::SleepingProcesses sleepers(processCount);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::AddCustomContext("sleeping processes started", std::to_string(sleepers.size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
