/*
 * Reruns the current test alone in a child copy of the test program and turns the child's outcome
 * into expectations on the parent's test. Both processes enter the same function: an environment
 * variable holding the test's name tells the child to carry on with the test body, while the
 * parent waits and then checks exit status and mark file.
 */
#include "tests/support/FreshProcess.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace corvella::test {

namespace {

// Names the test the fresh process runs, and the file by which it shows that it got to it.
constexpr const char* testVariable = "CORVELLA_TEST_FRESH_PROCESS";
constexpr const char* markVariable = "CORVELLA_TEST_FRESH_PROCESS_MARK";

std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

} // namespace

bool ranInFreshProcess(bool needed) {
    const std::string name = currentTestName();
    // Comes before the look at `needed`, so that the child never spawns a child of its own.
    if (const char* running = std::getenv(testVariable); running && name == running) {
        if (const char* mark = std::getenv(markVariable))
            std::ofstream{mark};
        return false;
    }
    if (!needed)
        return false;

    const TemporaryDirectory folder;
    const std::filesystem::path mark = folder.file("reached");
    std::vector<std::string> arguments{"/proc/self/exe", "--gtest_filter=" + name};
    // The fresh process runs this test once, whatever shuffling, repeating or report file this one
    // was asked for.
    std::vector<std::string> environment{std::string(testVariable) + "=" + name,
                                         std::string(markVariable) + "=" + mark.string()};
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        // The second prefix also covers the mark variable, whose name begins with the same text,
        // so neither can appear twice.
        if (!variable.starts_with("GTEST_") && !variable.starts_with(testVariable))
            environment.emplace_back(variable);
    }
    std::vector<char*> argv;
    // The pointers lead into the strings themselves, so `arguments` and `environment` must not
    // change from here until the spawn.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    // posix_spawn returns the error number itself instead of setting errno.
    if (const int error = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
        error != 0) {
        ADD_FAILURE() << "cannot start a fresh process of the test program: error " << error;
        return true;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << name << " failed in a fresh process of its own (its output is above)";
    // A filter that matches no test still exits with 0, so the exit status alone proves nothing.
    EXPECT_TRUE(std::filesystem::exists(mark)) << name << " did not run in the fresh process";
    return true;
}

} // namespace corvella::test
