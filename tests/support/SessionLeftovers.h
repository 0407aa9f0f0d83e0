#pragma once

#include "Host/Linux/Files/KernelFile.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace corvella::test {

// The processes whose environment names `home` as HOME: a test session's, and nothing else's.
inline std::vector<int> processesWithHome(const std::filesystem::path& home) {
    const std::string needle = "HOME=" + home.string();
    std::vector<int> found;
    for (const std::int32_t pid : runningProcesses()) {
        const std::vector<std::string> environment = processEnvironment(pid);
        if (std::ranges::find(environment, needle) != environment.end())
            found.push_back(pid);
    }
    return found;
}

// Nothing of a desktop session outlives its test program, even one killed outright. The calling
// test (named by `testFilter`) is run again in a child, where `startSession` brings a session up
// (and may open windows in it) and gives its home, or nothing and why not (a skip where the desktop
// is not installed, a failure where it did not come up); the child then kills itself, and every
// process of that session must end.
inline void expectNoLeftoversOfAKilledSession(
    const std::string& testFilter,
    const std::function<std::optional<std::filesystem::path>(std::string* whyNot)>& startSession) {
    namespace fs = std::filesystem;
    constexpr const char* markVariable = "CORVELLA_SESSION_CRASH_MARK";
    if (const char* mark = std::getenv(markVariable)) {
        std::string whyNot;
        const auto home = startSession(&whyNot);
        std::ofstream(mark) << (home                                  ? "home " + home->string()
                                : DesktopSession::notInstalled(whyNot) ? "skip " + whyNot
                                                                       : "fail " + whyNot);
        kill(getpid(), SIGKILL);
    }
    const TemporaryDirectory folder;
    const fs::path mark = folder.file("mark");
    std::vector<std::string> arguments{"/proc/self/exe", "--gtest_filter=" + testFilter};
    std::vector<std::string> environment{std::string(markVariable) + "=" + mark.string()};
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("GTEST_"))
            environment.emplace_back(*entry);
    std::vector<char*> argv, envp;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was to kill itself";

    const std::string told = host::KernelFile::read(mark).value_or("");
    if (told.starts_with("skip "))
        GTEST_SKIP() << told.substr(5);
    ASSERT_FALSE(told.starts_with("fail ")) << told.substr(5);
    ASSERT_TRUE(told.starts_with("home ")) << told;
    const fs::path home = told.substr(5);
    std::vector<int> left;
    EXPECT_TRUE(waitFor([&] { return (left = processesWithHome(home)).empty(); }, 30000, 100))
        << left.size() << " processes of the killed program's session are still running";
    // The killed program could not remove its session's folder.
    std::error_code ignored;
    fs::remove_all(home.parent_path(), ignored);
}

} // namespace corvella::test
