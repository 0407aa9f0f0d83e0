/*
 * Starts cmake's install step as a child process with an argument list and environment built here,
 * then waits for it and turns its exit status into a bool.
 */
#include "tests/support/InstallComponent.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace corvella::test {

bool installComponent(const std::string& cmake, const std::string& build, const std::string& component,
                      const std::string& prefix, const std::string& destdir) {
    std::vector<std::string> arguments{cmake, "--install", build, "--component", component};
    if (!prefix.empty()) {
        arguments.emplace_back("--prefix");
        arguments.push_back(prefix);
    }
    // These pointers lead into the strings of `arguments`, so that vector must stay unchanged
    // until the spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    // An inherited DESTDIR is left out even when `destdir` is empty, or the files would land below
    // it.
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("DESTDIR="))
            environment.emplace_back(*variable);
    if (!destdir.empty())
        environment.push_back("DESTDIR=" + destdir);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The child is waited for only if it started; one ended by a signal counts as failed.
    return started == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace corvella::test
