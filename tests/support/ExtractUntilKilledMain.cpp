// A program that extracts one archive with the machine's own services and stops for good just
// after it has started its n-th helper, so that a test can kill it there and look for what
// outlives it.
//
// Usage: corvella-test-extract-until-killed ARCHIVE STEP [--unconfined]
// Prints "started N PROGRAM" after each helper starts (PROGRAM is the confined program where
// bubblewrap starts it), waits at step STEP until it is killed, and prints "done" and the verdict
// when the extraction ends before that step. --unconfined leaves bubblewrap out.
#include "CorvellaApp/App/ServiceBundles.h"
#include "CorvellaApp/Extract/ArchiveExtractor.h"
#include "CorvellaApp/Extract/ExtractServices.h"
#include "Host/Linux/LinuxHost.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Processes/LinuxConfinement.h"
#include "tests/support/ConfinedProgram.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

using namespace corvella;

namespace {

// The machine's child processes, told of every start, through a confinement of its own so that
// bubblewrap's check of whether it can confine is a step too.
class StepChildProcesses final : public host::ChildProcesses {
public:
    StepChildProcesses(host::ChildProcesses& real, int stopAt, bool unconfined)
        : real_(real), stopAt_(stopAt), unconfined_(unconfined) {}

    Expected<std::shared_ptr<host::ChildProcess>, std::error_code> start(const host::ProcessLaunch& launch) override {
        auto started = real_.start(launch);
        if (!started)
            return started;
        const int step = ++steps_;
        std::string program = launch.executable.filename().native();
        if (program == "bwrap")
            program = "confined " + test::confinedProgram(launch.arguments);
        std::printf("started %d %s\n", step, program.c_str());
        std::fflush(stdout);
        if (step == stopAt_) {
            while (true)
                ::pause();
        }
        return started;
    }
    std::optional<std::filesystem::path> findExecutable(const std::string& name) const override {
        if (unconfined_ && name == "bwrap")
            return std::nullopt;
        return real_.findExecutable(name);
    }
    bool isExecutable(const std::filesystem::path& path) const override { return real_.isExecutable(path); }
    std::uint64_t physicalMemory() const override { return real_.physicalMemory(); }
    int activeProcessorCount() const override { return real_.activeProcessorCount(); }
    void prepareConfinement() override { confinement_.prepare(); }
    Expected<host::ProcessLaunch, host::ConfinementRefusal>
    confined(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const host::Confinement& confinement) override {
        return confinement_.confined(program, arguments, confinement);
    }

private:
    host::ChildProcesses& real_;
    int stopAt_;
    bool unconfined_;
    std::atomic<int> steps_{0};
    host::LinuxConfinement confinement_{*this};
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ARCHIVE STEP [--unconfined]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path archive = argv[1];
    const int stopAt = std::atoi(argv[2]);
    const bool unconfined = argc > 3 && std::string(argv[3]) == "--unconfined";
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    host::LinuxHost linuxHost;
    const ExtractServices machine = ServiceBundles::extract(linuxHost.host());
    StepChildProcesses processes(machine.childProcesses, stopAt, unconfined);
    const ExtractServices system{machine.mainQueue,       machine.executor,           machine.fileTree,
                                 machine.fileOperations,  processes,                  machine.extendedAttributes,
                                 machine.paths,           machine.defaultApplications, machine.workspace,
                                 machine.log};
    // No volume reserve: the test's temporary folder may be on a small volume.
    const ArchiveExtractor::SpaceRule space{.reserve = [](std::int64_t) { return std::int64_t{0}; },
                          .interval = std::chrono::milliseconds(100),
                          .entryReserve = [](std::int64_t) { return std::int64_t{0}; }};
    std::string verdict;
    std::thread worker([&] {
        const auto result = ArchiveExtractor::extract(
            system, archive, std::nullopt, {}, [](const SevenZipProcess::Reply& reply) { reply(std::nullopt); },
            {}, std::vector<std::string>{"en"}, space);
        verdict = result ? "placed" : "failed " + result.text();
    });
    worker.join();
    std::printf("done %s\n", verdict.c_str());
    std::fflush(stdout);
    return 0;
}
