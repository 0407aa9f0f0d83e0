#pragma once

#include "Host/ChildProcesses.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace corvella::test {

// A launch of `executable` with `arguments` that stays in the test's own session, so that the
// child goes with the test run when it is interrupted.
inline host::ProcessLaunch launchOf(std::filesystem::path executable,
                                    std::vector<std::string> arguments = {}) {
    host::ProcessLaunch launch;
    launch.executable = std::move(executable);
    launch.arguments = std::move(arguments);
    launch.newSession = false;
    return launch;
}

} // namespace corvella::test
