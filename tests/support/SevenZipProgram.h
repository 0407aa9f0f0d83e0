#pragma once

#include "CorvellaCore/Extract/SevenZip.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"

#include <filesystem>
#include <optional>
#include <string>

namespace corvella::test {

// The machine's own 7-Zip console program, found on the real search path under the name its
// release installs it by (as the program finds it), for tests that pack or list archives with it.
inline std::optional<std::filesystem::path> sevenZipProgram() {
    const host::LinuxChildProcesses processes;
    for (const std::string_view name : SevenZip::programNames)
        if (auto found = processes.findExecutable(std::string(name)))
            return found;
    return std::nullopt;
}

// The same as a word for a shell command line; "7zz" where there is none, so the command fails.
inline std::string sevenZipCommand() {
    const auto found = sevenZipProgram();
    return found ? "'" + found->native() + "'" : std::string("7zz");
}

} // namespace corvella::test
