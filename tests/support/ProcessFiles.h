#pragma once

#include "Host/Linux/Files/KernelFile.h"
#include "Host/Linux/Processes/LinuxProcessTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella::test {

// The processes running on this machine, in id order.
inline std::vector<std::int32_t> runningProcesses() { return host::LinuxProcessTable().processIds(); }

namespace detail {

inline std::vector<std::string> nulSeparated(const std::string& text) {
    std::vector<std::string> entries;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto end = text.find('\0', start);
        if (end == std::string::npos) {
            entries.push_back(text.substr(start));
            break;
        }
        entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

} // namespace detail

// The command line of process `pid`, one argument an entry (/proc/<pid>/cmdline); empty when the
// process is gone or not ours to read.
inline std::vector<std::string> processArguments(std::int32_t pid) {
    return detail::nulSeparated(host::KernelFile::read("/proc/" + std::to_string(pid) + "/cmdline").value_or(""));
}

// The environment process `pid` started with, "NAME=value" an entry (/proc/<pid>/environ); empty
// when the process is gone or not ours to read.
inline std::vector<std::string> processEnvironment(std::int32_t pid) {
    return detail::nulSeparated(host::KernelFile::read("/proc/" + std::to_string(pid) + "/environ").value_or(""));
}

} // namespace corvella::test
