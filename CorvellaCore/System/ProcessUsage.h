#pragma once

#include <cstdint>
#include <string>

namespace corvella {

// One running process as the process list shows it.
struct ProcessUsage {
    // Also the identity.
    std::int32_t pid = 0;
    std::string name;
    // The process's share of the whole machine's processor time since the previous listing, percent.
    double cpuPercent = 0;
    // Resident memory, MiB.
    double memoryMB = 0;

    std::int32_t id() const { return pid; }

    bool operator==(const ProcessUsage&) const = default;
};

} // namespace corvella
