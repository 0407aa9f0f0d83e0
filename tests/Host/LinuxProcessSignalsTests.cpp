#include "Host/Linux/Processes/LinuxProcessSignals.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <string>
#include <system_error>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace corvella;

namespace {

// A child that sleeps until it is signalled; reaped (killed first if need be) when the test ends.
class SleepingChild {
public:
    SleepingChild() {
        char sleepPath[] = "/bin/sleep";
        char seconds[] = "600";
        char* argv[] = {sleepPath, seconds, nullptr};
        if (::posix_spawn(&pid_, sleepPath, nullptr, nullptr, argv, environ) != 0)
            pid_ = 0;
    }
    ~SleepingChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    pid_t pid() const { return pid_; }
    // The signal that ended the child, after waiting for it; 0 when it ended otherwise.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    pid_t pid_ = 0;
    bool reaped_ = false;
};

TEST(LinuxProcessSignalsTest, ReadsAStableStartTimeOfARealChildNearNow) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 0);
    host::LinuxProcessSignals processSignals;
    const auto first = processSignals.startTimeMicros(child.pid());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(processSignals.startTimeMicros(child.pid()), first);
    // Boot time has whole seconds and the start a tick's resolution: within a few seconds of now.
    const double started = static_cast<double>(*first) / 1e6;
    const double now = static_cast<double>(std::time(nullptr));
    EXPECT_NEAR(started, now, 5.0);
    EXPECT_TRUE(processSignals.maySignal(child.pid()));
}

TEST(LinuxProcessSignalsTest, SendsRealSignalsAndForgetsAnEndedProcess) {
    host::LinuxProcessSignals processSignals;
    {
        SleepingChild child;
        ASSERT_GT(child.pid(), 0);
        EXPECT_TRUE(processSignals.send(child.pid(), SIGTERM));
        EXPECT_EQ(child.wait(), SIGTERM);
        // Reaped: the id names nothing now, so nothing can be read or sent.
        EXPECT_EQ(processSignals.startTimeMicros(child.pid()), std::nullopt);
        EXPECT_FALSE(processSignals.maySignal(child.pid()));
        const auto gone = processSignals.send(child.pid(), SIGTERM);
        ASSERT_FALSE(gone);
        EXPECT_EQ(gone.kind(), std::errc::no_such_process);
        EXPECT_NE(gone.text().find(std::to_string(child.pid())), std::string::npos) << gone.text();
    }
    {
        SleepingChild child;
        EXPECT_TRUE(processSignals.forceTerminate(child.pid()));
        EXPECT_EQ(child.wait(), SIGKILL);
    }
    {
        // Without a display there are no windows to close: the polite request is the terminate signal.
        SleepingChild child;
        EXPECT_TRUE(processSignals.terminate(child.pid()));
        EXPECT_EQ(child.wait(), SIGTERM);
    }
}

TEST(LinuxProcessSignalsTest, NeverSignalsGroupsOrImpossibleIds) {
    host::LinuxProcessSignals processSignals;
    // kill(2) takes 0 and negative ids as process groups; they are never passed on.
    for (const std::int64_t pid : {std::int64_t{0}, std::int64_t{-1}, -std::int64_t{::getpgrp()},
                                   std::int64_t{1} << 40}) {
        const auto asked = processSignals.terminate(pid);
        ASSERT_FALSE(asked) << pid;
        EXPECT_EQ(asked.kind(), std::errc::no_such_process) << pid;
        EXPECT_FALSE(processSignals.forceTerminate(pid)) << pid;
    }
    EXPECT_FALSE(processSignals.send(0, 0));
    EXPECT_FALSE(processSignals.send(-1, 0));
    EXPECT_FALSE(processSignals.maySignal(0));
}

TEST(LinuxProcessSignalsTest, AReusedIdReadsAnotherStartTime) {
    test::TemporaryDirectory root;
    root.write("proc/stat", "cpu  1 2 3\nbtime 1700000000\nprocesses 9\n");
    root.write("proc/321/stat", "321 (editor) S 1 321 321 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 500 0 0\n");
    const host::LinuxProcessSignals processSignals(root.path());
    const std::uint64_t ticks = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    EXPECT_EQ(processSignals.startTimeMicros(321), 1'700'000'000'000'000ull + 500 * 1'000'000 / ticks);
    // The same id handed to a later program with the same name.
    root.write("proc/321/stat", "321 (editor) S 1 321 321 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 900 0 0\n");
    EXPECT_EQ(processSignals.startTimeMicros(321), 1'700'000'000'000'000ull + 900 * 1'000'000 / ticks);
    root.write("proc/stat", "cpu  1 2 3\n");
    EXPECT_EQ(processSignals.startTimeMicros(321), std::nullopt) << "no boot time";
}

} // namespace
