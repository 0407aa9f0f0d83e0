/*
 * Tests the watchdog, which waits for a given process to end and then switches symbolic hot keys 1
 * and 2 back on. Argument parsing and the order of restoring are checked in this process against a
 * simulated host. The process tests start a probe program that keeps its hot key state in a file,
 * so the test can read afterwards what the probe did. The last test covers the launching side,
 * which keeps one watchdog running and replaces it once it has died.
 */
#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "tests/support/ChildLaunch.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace corvella;

namespace {

using test::launchOf;
using Calls = std::vector<std::pair<std::int32_t, bool>>;

// Runs the probe as a watchdog with `arguments`, its symbolic shortcuts in `stateFile`.
std::shared_ptr<host::ChildProcess> startProbe(const std::filesystem::path& stateFile,
                                               std::vector<std::string> arguments) {
    // Set before the launch, as the child gets its environment when it starts. The final 1
    // overwrites a path left by an earlier test.
    setenv("CORVELLA_PROBE_HOT_KEYS", stateFile.c_str(), 1);
    host::LinuxChildProcesses children;
    auto launch = launchOf(CORVELLA_WATCHDOG_PROBE, std::move(arguments));
    // Lets the probe's error messages appear among the test's own.
    launch.standardError = 2;
    return children.start(launch).value();
}

// A process that runs until its standard input closes.
struct Sleeper {
    std::shared_ptr<host::Pipe> input = host::Pipe::make().value();
    std::shared_ptr<host::ChildProcess> process;
    Sleeper() {
        host::LinuxChildProcesses children;
        auto launch = launchOf("/bin/cat");
        launch.standardInput = input->readEnd();
        process = children.start(launch).value();
        // The child has its own copy of the read end, so this one is no longer needed. The write
        // end stays open and keeps cat waiting for input.
        input->closeRead();
    }
    // Closing comes first: cat exits only at end of input, so waiting before that would never
    // return. A test may have done both steps already, and they are then simply repeated.
    ~Sleeper() {
        input->closeWrite();
        process->waitForExit();
    }
};

} // namespace

TEST(HotKeyWatchdogTest, TheArgumentAfterTheFirstFlagMustBeASigned32BitNumber) {
    const std::string flag(HotKeyWatchdog::flag);
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::int32_t> pid;
    };
    // Only the first flag counts: "x" after it gives nothing even though a later flag offers 7,
    // and 7 wins over a later 8. Other arguments may stand before the flag, but the form joined
    // with "=" is not accepted. A number one past either end of the range is refused, not wrapped.
    // The minimum is written as a subtraction because 2147483648 does not fit in an int.
    const Case cases[] = {
        {{"corvella"}, std::nullopt},
        {{}, std::nullopt},
        {{"corvella", flag, "123"}, 123},
        {{"corvella", flag, "+123"}, 123},
        {{"corvella", flag, "-5"}, -5},
        {{"corvella", flag, "0042"}, 42},
        {{"corvella", flag, "2147483647"}, 2147483647},
        {{"corvella", flag, "-2147483648"}, -2147483647 - 1},
        {{"corvella", flag, "2147483648"}, std::nullopt},
        {{"corvella", flag, "-2147483649"}, std::nullopt},
        {{"corvella", flag, "99999999999999999999999"}, std::nullopt},
        {{"corvella", flag, "12a"}, std::nullopt},
        {{"corvella", flag, " 12"}, std::nullopt},
        {{"corvella", flag, "12 "}, std::nullopt},
        {{"corvella", flag, "+"}, std::nullopt},
        {{"corvella", flag, "+-1"}, std::nullopt},
        {{"corvella", flag, ""}, std::nullopt},
        {{"corvella", flag}, std::nullopt},
        {{"corvella", flag, "x", flag, "7"}, std::nullopt},
        {{"corvella", flag, "7", flag, "8"}, 7},
        {{"corvella", "--launched-at-login", flag, "9"}, 9},
        {{"corvella", "--restore-command-tab-after=5"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The brackets make an empty argument and stray spaces visible in a failure message.
        std::string joined;
        for (const auto& argument : c.arguments)
            joined += "[" + argument + "]";
        EXPECT_EQ(HotKeyWatchdog::watchedProcess(c.arguments), c.pid) << joined;
    }
}

TEST(HotKeyWatchdogTest, RestoresHotKey2OnlyAfterHotKey1Succeeded) {
    auto& sim = test::simulatedHost();
    const std::string flag(HotKeyWatchdog::flag);
    sim.processes.running = {321};
    EXPECT_TRUE(HotKeyWatchdog::run({"corvella", flag, "321"}, sim.processes, sim.symbolicHotKeys));
    EXPECT_EQ(sim.processes.waited, std::vector<std::int32_t>{321});
    EXPECT_EQ(sim.symbolicHotKeys.calls(), (Calls{{1, true}, {2, true}}));

    // Calls add up over the whole test. The refused attempt on key 1 is the third, and key 2 is
    // not tried after it.
    sim.symbolicHotKeys.failSetting(1, -1);
    EXPECT_TRUE(HotKeyWatchdog::run({"corvella", flag, "-4"}, sim.processes, sim.symbolicHotKeys));
    EXPECT_EQ(sim.symbolicHotKeys.calls().size(), 3u);

    // With no way to set the keys nothing is called, yet run() returns true: the result says that
    // the arguments named a process, not that restoring worked.
    sim.symbolicHotKeys.setPresent = false;
    EXPECT_TRUE(HotKeyWatchdog::run({"corvella", flag, "1"}, sim.processes, sim.symbolicHotKeys));
    EXPECT_EQ(sim.symbolicHotKeys.calls().size(), 3u);

    // Bad arguments are refused before any waiting, so `waited` still holds only 321, -4 and 1.
    EXPECT_FALSE(HotKeyWatchdog::run({"corvella", flag, "1x"}, sim.processes, sim.symbolicHotKeys));
    EXPECT_EQ(sim.processes.waited.size(), 3u);
}

TEST(HotKeyWatchdogTest, TheDesktopShortcutsOfTheEndedProcessAreReleasedAfterItEnds) {
    auto& sim = test::simulatedHost();
    const std::string flag(HotKeyWatchdog::flag);
    sim.processes.running = {321};
    std::vector<std::int32_t> released;
    const auto release = [&](std::int32_t pid) {
        // Only once the process has ended.
        EXPECT_EQ(sim.processes.waited, std::vector<std::int32_t>{321});
        released.push_back(pid);
    };
    sim.symbolicHotKeys.setPresent = false; // also where the switcher's keys cannot be given back
    EXPECT_TRUE(HotKeyWatchdog::run({"corvella", flag, "321"}, sim.processes, sim.symbolicHotKeys, release));
    EXPECT_EQ(released, std::vector<std::int32_t>{321});
    // Without the flag run() returns false and must not call `release`.
    EXPECT_FALSE(HotKeyWatchdog::run({"corvella", "--other", "321"}, sim.processes, sim.symbolicHotKeys, release));
    EXPECT_EQ(released.size(), 1u);
}

TEST(HotKeyWatchdogProcessTest, AnEndedProcessIsRestoredAtOnce) {
    const auto& folder = test::hostDirectory();
    const auto stateFile = folder.write("symbolic", "1 0\n2 0\n");
    host::LinuxChildProcesses children;
    auto ended = children.start(launchOf("/bin/true")).value();
    const int endedPid = ended->pid();
    // Waiting here makes sure that the process has ended before a probe is told to watch it. The
    // ids -1 and 0 must not keep a probe waiting either.
    ended->waitForExit();

    for (const std::string& pid : {std::to_string(endedPid), std::string("-1"), std::string("0")}) {
        auto probe = startProbe(stateFile, {std::string(HotKeyWatchdog::flag), pid});
        EXPECT_EQ(probe->waitForExit(), 0) << pid;
    }
    // Built after the last probe has exited, so it reads what all three left in the file.
    host::SimulatedSymbolicHotKeys state(stateFile);
    EXPECT_TRUE(state.isEnabled(1));
    EXPECT_TRUE(state.isEnabled(2));
    // Three probes with two keys each.
    EXPECT_EQ(state.calls().size(), 6u);

    // Not a watchdog: the probe would have started the application.
    auto application = startProbe(stateFile, {std::string(HotKeyWatchdog::flag), "12a"});
    EXPECT_EQ(application->waitForExit(), 3);
}

TEST(HotKeyWatchdogProcessTest, WaitsForTheWatchedProcessThenRestores) {
    const auto stateFile = test::hostDirectory().write("symbolic", "1 0\n2 0\nfail 2 -7\n");
    Sleeper watched;
    auto probe =
        startProbe(stateFile, {std::string(HotKeyWatchdog::flag), std::to_string(watched.process->pid())});
    // The watchdog cannot end before the process it watches, so it still runs and has restored nothing.
    EXPECT_TRUE(probe->isRunning());
    EXPECT_TRUE(host::SimulatedSymbolicHotKeys(stateFile).calls().empty());
    // End of input lets cat exit, which is what the probe is waiting for.
    watched.input->closeWrite();
    watched.process->waitForExit();
    // The exit code is 0 even though restoring key 2 fails.
    EXPECT_EQ(probe->waitForExit(), 0);
    host::SimulatedSymbolicHotKeys state(stateFile);
    EXPECT_TRUE(state.isEnabled(1));
    EXPECT_FALSE(state.isEnabled(2)); // its scripted failure
    // The failed attempt on key 2 is listed too, after the one on key 1 that had to succeed first.
    EXPECT_EQ(state.calls(), (Calls{{1, true}, {2, true}}));
}

TEST(HotKeyWatchdogProcessTest, EnsureRunningStartsOneWatchdogAndReplacesAKilledOne) {
    auto& sim = test::simulatedHost();
    const auto stateFile = test::hostDirectory().write("symbolic", "");
    setenv("CORVELLA_PROBE_HOT_KEYS", stateFile.c_str(), 1);
    // ensureRunning() launches the application's own executable, so the probe takes its place
    // here.
    sim.paths.executable = CORVELLA_WATCHDOG_PROBE;
    const HotKeyWatchdog::Services system{
        .paths = sim.paths, .processes = sim.processes, .childProcesses = sim.childProcesses, .log = sim.log};

    HotKeyWatchdog::ensureRunning(system);
    // The first watchdog is still running, so this call launches nothing.
    HotKeyWatchdog::ensureRunning(system);
    ASSERT_EQ(sim.childProcesses.launches().size(), 1u);
    const auto launch = sim.childProcesses.launches().front();
    EXPECT_EQ(launch.arguments, (std::vector<std::string>{"--restore-command-tab-after",
                                                          std::to_string(sim.processes.ownPid)}));
    EXPECT_EQ(launch.standardInput, 0);
    EXPECT_EQ(launch.standardOutput, 1);
    EXPECT_FALSE(launch.newSession);

    auto first = HotKeyWatchdog::currentWatchdog();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isRunning()); // it watches this test process, which is still alive
    first->kill();
    // Without this wait the next ensureRunning() could still find the killed process running and
    // launch nothing.
    first->waitForExit();

    HotKeyWatchdog::ensureRunning(system);
    ASSERT_EQ(sim.childProcesses.launches().size(), 2u);
    auto second = HotKeyWatchdog::currentWatchdog();
    EXPECT_NE(second, first);

    // A failed launch keeps the previous watchdog and is retried at the next call.
    second->kill();
    second->waitForExit();
    sim.childProcesses.failLaunchesWith(EAGAIN);
    HotKeyWatchdog::ensureRunning(system);
    EXPECT_EQ(HotKeyWatchdog::currentWatchdog(), second);
    // Zero ends the scripted failure.
    sim.childProcesses.failLaunchesWith(0);
    HotKeyWatchdog::ensureRunning(system);
    // Failed attempts count as well: two launches that worked, the one refused with EAGAIN, and
    // the retry.
    EXPECT_EQ(sim.childProcesses.launches().size(), 4u);
    // This watchdog waits for the test process itself and would act on the state file once that
    // ends, so it is stopped here.
    HotKeyWatchdog::currentWatchdog()->kill();
    HotKeyWatchdog::currentWatchdog()->waitForExit();
    // Nothing was restored by a killed watchdog.
    EXPECT_TRUE(host::SimulatedSymbolicHotKeys(stateFile).calls().empty());
}
