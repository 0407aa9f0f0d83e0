/*
 * Checks how a request to empty the trash through gio is turned into a yes or no, without starting
 * a real process. The scripted process list records each launch and hands out a child whose exit
 * status the test has chosen. The cases go from no gio, through a failed start and two exit codes,
 * to a child that never ends.
 */
#include "CorvellaApp/Cleanup/FileManagerTrash.h"

#include <gtest/gtest.h>

#include <system_error>

namespace corvella {
namespace {

// A child that ends with the given status, or never on its own.
class ScriptedChild final : public host::ChildProcess {
public:
    explicit ScriptedChild(std::optional<int> status) : status_(status) {}
    int pid() const override { return 4242; }
    // 128 plus the signal number is how shells report a process ended by a signal; 9 is SIGKILL.
    int waitForExit() override { return status_.value_or(128 + 9); }
    bool isRunning() const override { return !status_; }
    // Only counts the call and leaves the child running, so the caller has to go on to kill().
    void terminate() override { ++terminated; }
    void kill() override {
        ++killed;
        status_ = 128 + 9;
    }
    // Notes the time limit and answers at once, so a limit of 120 seconds costs the test nothing.
    bool waitForEnd(double seconds) override {
        waited.push_back(seconds);
        return status_.has_value();
    }

    int terminated = 0;
    int killed = 0;
    std::vector<double> waited;

private:
    std::optional<int> status_;
};

class ScriptedProcesses final : public host::ChildProcesses {
public:
    std::optional<std::filesystem::path> gio;
    std::shared_ptr<ScriptedChild> child;
    std::vector<host::ProcessLaunch> launched;

    std::shared_ptr<host::ChildProcess> start(const host::ProcessLaunch& launch) override {
        // Recorded before the throw, so a start that fails is listed too. A null child stands for
        // such a failure.
        launched.push_back(launch);
        if (!child)
            throw std::system_error(std::make_error_code(std::errc::permission_denied));
        return child;
    }
    std::optional<std::filesystem::path> findExecutable(const std::string& name) const override {
        return name == "gio" ? gio : std::nullopt;
    }
    bool isExecutable(const std::filesystem::path&) const override { return true; }
    std::uint64_t physicalMemory() const override { return 0; }
    int activeProcessorCount() const override { return 1; }
};

TEST(FileManagerTrashTest, AnswersTrueOnlyWhenTheFileManagerEmptiedTheTrashInTime) {
    ScriptedProcesses processes;
    EXPECT_FALSE(FileManagerTrash(processes).empty()) << "no gio";
    EXPECT_TRUE(processes.launched.empty());

    processes.gio = "/usr/bin/gio";
    // No child is set yet, so start() throws, and empty() must answer false instead of passing the
    // exception on.
    EXPECT_FALSE(FileManagerTrash(processes).empty()) << "gio could not start";

    for (const auto& [status, answer] : {std::pair{0, true}, std::pair{2, false}}) {
        processes.child = std::make_shared<ScriptedChild>(status);
        EXPECT_EQ(FileManagerTrash(processes).empty(), answer);
        EXPECT_EQ(processes.launched.back().executable, "/usr/bin/gio");
        EXPECT_EQ(processes.launched.back().arguments, (std::vector<std::string>{"trash", "--empty"}));
        // Comparing the whole list also proves that a child that ends in time is waited for just
        // once.
        EXPECT_EQ(processes.child->waited, std::vector<double>{120.0});
    }

    // A request nobody answers is ended and counts as not done.
    processes.child = std::make_shared<ScriptedChild>(std::nullopt);
    EXPECT_FALSE(FileManagerTrash(processes).empty());
    EXPECT_EQ(processes.child->terminated, 1);
    EXPECT_EQ(processes.child->killed, 1);
}

} // namespace
} // namespace corvella
