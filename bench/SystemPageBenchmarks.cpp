// What the System page costs while it is on screen, beside `top -b -d 1` over the same number of
// seconds: the processor time of this whole process (every thread: the page, its model and the
// samplers' lane) per second of the page shown, and the processor time of `top` per second of its
// run. Both see a process table of the same size: sleeping processes are started beside the
// machine's own until /proc lists the number asked for (100, 500 and 2,000).
//
// Run it through bench/system-page.sh, which gives it a private X display with a window manager's
// root window properties and a private session bus, as on a desktop; the repetitions of the two
// are interleaved, so a change of load on the machine falls on both.
//   --seconds=N   how long each measured run lasts (10 by default)
#include "CorvellaApp/App/ServiceBundles.h"
#include "CorvellaApp/System/SystemView.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxHost.h"
#include "MachineHost.h"
#include "SleepingProcesses.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace corvella;

namespace {

int seconds = 10;

double cpuSeconds(const rusage& usage) {
    const auto of = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

double ownCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

bench::SleepingProcesses& sleepers() {
    static bench::SleepingProcesses children;
    return children;
}

// Runs the event loop for `span` seconds.
void runFor(double span) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(span * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_SystemPageShown(benchmark::State& state) {
    sleepers().fillTo(static_cast<std::size_t>(state.range(0)));
    host::Host& host = bench::machineHost();
    SystemViewModel model(SystemViewModel::ownSamplers(ServiceBundles::system(host)));
    SystemView page({model, host.clock, host.mainQueue, host.processSignals, host.processTable,
                     static_cast<std::int32_t>(::getpid())});
    page.resize(900, 800);
    page.show();
    // The first readings and the page's first paint are not what a second on screen costs.
    runFor(3);
    for (auto _ : state) {
        const double before = ownCpuSeconds();
        runFor(seconds);
        const double used = ownCpuSeconds() - before;
        state.SetIterationTime(seconds);
        state.counters["cpu_ms_per_s"] = used * 1000.0 / seconds;
    }
    page.hide();
    runFor(0.5);
    state.counters["processes"] = static_cast<double>(bench::processesListed());
}
BENCHMARK(BM_SystemPageShown)->Arg(100)->Arg(500)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

// `top -b -d 1` for the same number of seconds, its output thrown away.
void BM_TopEverySecond(benchmark::State& state) {
    sleepers().fillTo(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // One screen at once and then one a second: as many seconds as the page is measured.
        std::string count = std::to_string(seconds + 1);
        char program[] = "top";
        char batch[] = "-b";
        char delay[] = "-d";
        char one[] = "1";
        char times[] = "-n";
        char* arguments[] = {program, batch, delay, one, times, count.data(), nullptr};
        pid_t pid = 0;
        const int failure = ::posix_spawnp(&pid, "top", &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failure != 0) {
            state.SkipWithError("top could not be run");
            break;
        }
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("top failed");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["cpu_ms_per_s"] = cpuSeconds(usage) * 1000.0 / seconds;
    }
    state.counters["processes"] = static_cast<double>(bench::processesListed());
}
BENCHMARK(BM_TopEverySecond)->Arg(100)->Arg(500)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        constexpr std::string_view flag = "--seconds=";
        if (argument.starts_with(flag)) {
            const std::string_view value = argument.substr(flag.size());
            std::from_chars(value.data(), value.data() + value.size(), seconds);
            continue;
        }
        rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    QApplication application(restCount, rest.data());
    host::LinuxHost linuxHost;
    bench::machine = &linuxHost.host();
    benchmark::Initialize(&restCount, rest.data());
    benchmark::AddCustomContext("seconds per run", std::to_string(seconds));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
