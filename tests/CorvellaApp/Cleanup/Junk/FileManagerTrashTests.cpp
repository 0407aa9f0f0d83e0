/*
 * Checks how emptying the desktop's Trash through gio turns each outcome of the child process into
 * true or false. Simulated processes stand in for gio: the test sets where the executable is found
 * and how the launch ends, then reads back the recorded launches, waits and signals. Only an exit
 * status of 0 gives true.
 */
#include "CorvellaApp/Cleanup/Junk/FileManagerTrash.h"

#include "Host/Simulated/SimulatedChildProcess.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace corvella {
namespace {

TEST(FileManagerTrashTest, AnswersTrueOnlyWhenTheFileManagerEmptiedTheTrashInTime) {
    host::SimulatedChildProcesses& processes = test::simulatedHost().childProcesses;
    processes.placeExecutable("gio", std::nullopt);
    EXPECT_FALSE(FileManagerTrash(processes).empty()) << "no gio";
    EXPECT_TRUE(processes.launches().empty());

    processes.placeExecutable("gio", "/usr/bin/gio");
    processes.failLaunchesWith(EACCES);
    EXPECT_FALSE(FileManagerTrash(processes).empty()) << "gio could not start";
    // Zero lifts the launch failure, so the launches below succeed.
    processes.failLaunchesWith(0);

    for (const auto& [status, answer] : {std::pair{0, true}, std::pair{2, false}}) {
        SCOPED_TRACE("exit status " + std::to_string(status));
        auto child = std::make_shared<host::SimulatedChildProcess>(status);
        processes.answerLaunchesWith(child);
        EXPECT_EQ(FileManagerTrash(processes).empty(), answer);
        EXPECT_EQ(processes.launches().back().executable, "/usr/bin/gio");
        EXPECT_EQ(processes.launches().back().arguments, (std::vector<std::string>{"trash", "--empty"}));
        EXPECT_EQ(child->waits(), std::vector<double>{120.0});
    }

    // A request nobody answers is ended and counts as not done.
    auto silent = std::make_shared<host::SimulatedChildProcess>(std::nullopt);
    processes.answerLaunchesWith(silent);
    EXPECT_FALSE(FileManagerTrash(processes).empty());
    // The child has no exit status and does not end by itself, so both the terminate and the kill
    // are sent, once each.
    EXPECT_EQ(silent->terminateCount(), 1);
    EXPECT_EQ(silent->killCount(), 1);
}

} // namespace
} // namespace corvella
