#include "Host/Linux/Processes/LinuxCommandRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <unistd.h>

namespace corvella::host {
namespace {

using Clock = std::chrono::steady_clock;

CommandRunner::Command shell(const std::string& script, double timeout = 10) {
    return CommandRunner::Command{"/bin/sh", {"-c", script}, timeout, {}};
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(LinuxCommandRunnerTest, GivesTheOutputOfASuccessfulRunOnly) {
    LinuxCommandRunner runner;
    const struct {
        const char* script;
        std::optional<std::string> output;
    } cases[] = {
        {"echo hello; echo noise >&2", "hello\n"},
        {"printf ''", ""},
        {"echo partial; exit 3", std::nullopt},
        {"kill -TERM $$", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runner.run(shell(c.script)), c.output) << c.script;
    EXPECT_EQ(runner.run({"/nonexistent/tool", {}, 5, {}}), std::nullopt);

    auto command = shell("printf '%s,%s' \"$HOMEBREW_NO_AUTO_UPDATE\" \"$PATH_IS_KEPT\"");
    command.environment = {{"HOMEBREW_NO_AUTO_UPDATE", "1"}, {"PATH_IS_KEPT", "yes"}};
    EXPECT_EQ(runner.run(command), "1,yes");
}

TEST(LinuxCommandRunnerTest, CollectsALargeOutputWhole) {
    LinuxCommandRunner runner;
    const auto output = runner.run(shell("head -c 5000000 /dev/zero | tr '\\0' 'x'"));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->size(), 5'000'000u);
    EXPECT_EQ(output->find_first_not_of('x'), std::string::npos);
}

// A tool that prints more than it may gives nothing and is ended, however fast it prints and
// whether it would end on its own or never.
TEST(LinuxCommandRunnerTest, GivesNothingForAnOutputOverItsLimit) {
    LinuxCommandRunner runner(0.3, 0.3);
    const struct {
        const char* script;
        std::optional<std::string> output;
    } cases[] = {
        {"printf 1234567890", "1234567890"},
        {"printf 12345678901", std::nullopt},
        {"head -c 5000000 /dev/zero", std::nullopt},
        {"trap '' TERM; yes", std::nullopt},
    };
    for (const auto& c : cases) {
        auto command = shell(c.script, 20);
        command.outputLimit = 10;
        const auto start = Clock::now();
        EXPECT_EQ(runner.run(command), c.output) << c.script;
        EXPECT_LT(secondsSince(start), 10.0) << c.script;
    }
}

TEST(LinuxCommandRunnerTest, EndsAToolThatOutlivesItsTimeOutWithWhatItStarted) {
    LinuxCommandRunner runner(0.3, 0.3);
    // Long enough for the tool to start its grandchild on a busy machine, short against its 30 s.
    const std::string marker = ::testing::TempDir() + "/runner-grandchild-" + std::to_string(::getpid());
    // The tool ignores the terminate request and leaves a grandchild behind that writes its pid.
    const auto start = Clock::now();
    EXPECT_EQ(runner.run(shell("trap '' TERM; (sleep 30; echo late) & echo $! > '" + marker + "'; sleep 30", 2.0)),
              std::nullopt);
    EXPECT_LT(secondsSince(start), 10.0);
    FILE* file = std::fopen(marker.c_str(), "r");
    ASSERT_NE(file, nullptr);
    int grandchild = 0;
    ASSERT_EQ(std::fscanf(file, "%d", &grandchild), 1);
    std::fclose(file);
    std::remove(marker.c_str());
    // Gone (or at most a zombie awaiting its reaper), never left running. The kill is sent before
    // the run returns, but its delivery is not awaited, so give the process a moment to die.
    auto isRunning = [grandchild] {
        if (::kill(grandchild, 0) != 0)
            return false;
        const std::string state = "/proc/" + std::to_string(grandchild) + "/stat";
        FILE* stat = std::fopen(state.c_str(), "r");
        if (!stat)
            return false;
        char buffer[512] = {};
        const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        const std::string text(buffer, read);
        const std::size_t close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
    };
    const auto killed = Clock::now();
    bool running = isRunning();
    while (running && secondsSince(killed) < 5.0) {
        ::usleep(20'000);
        running = isRunning();
    }
    EXPECT_FALSE(running);
}

TEST(LinuxCommandRunnerTest, DoesNotWaitForOutputHeldOpenAfterTheToolEnded) {
    LinuxCommandRunner runner(2.0, 0.3);
    const auto start = Clock::now();
    EXPECT_EQ(runner.run(shell("sleep 5 & echo done")), "done\n");
    EXPECT_LT(secondsSince(start), 4.0);
}

} // namespace
} // namespace corvella::host
