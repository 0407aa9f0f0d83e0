#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvella {

// The kernel's memory counters, in KiB as /proc/meminfo gives them.
struct MemoryCounters {
    // Physical memory the kernel manages.
    std::uint64_t totalKiB = 0;
    // What new work could get without swapping; absent from kernels that do not estimate it.
    std::optional<std::uint64_t> availableKiB;

    bool operator==(const MemoryCounters&) const = default;
};

// The counters in the text of /proc/meminfo; absent without a readable "MemTotal:" line.
std::optional<MemoryCounters> parseMemoryCounters(std::string_view procMeminfo);

// Memory in use (the total less what is available, never below 0; nothing counts as in use when
// the kernel gives no estimate) and the total, in MiB.
struct MemoryInUse {
    std::uint64_t usedMB = 0;
    std::uint64_t totalMB = 0;

    bool operator==(const MemoryInUse&) const = default;
};
MemoryInUse memoryInUse(const MemoryCounters& counters);

} // namespace corvella
