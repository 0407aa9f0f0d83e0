/*
 * Scans the text of /proc/meminfo line by line for two exact keys, then turns the counters found
 * into whole MiB figures.
 */
#include "CorvellaCore/System/MemoryCounters.h"

#include "CorvellaCore/System/KernelText.h"

#include <algorithm>

namespace corvella {

std::optional<MemoryCounters> parseMemoryCounters(std::string_view procMeminfo) {
    std::optional<std::uint64_t> totalKiB;
    std::optional<std::uint64_t> availableKiB;
    while (!procMeminfo.empty()) {
        const std::size_t end = procMeminfo.find('\n');
        std::string_view line = procMeminfo.substr(0, end);
        // A last line without a line break ends the loop by removing everything; npos + 1 would
        // wrap to 0 and repeat it forever.
        procMeminfo.remove_prefix(end == std::string_view::npos ? procMeminfo.size() : end + 1);

        // "MemTotal:       16384000 kB"
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        std::string_view value = KernelText::trimmed(line.substr(colon + 1));
        // The unit has to go first, as the number must fill the text.
        if (value.ends_with(" kB"))
            value.remove_suffix(3);
        if (key == "MemTotal")
            totalKiB = KernelText::unsignedInteger(value);
        else if (key == "MemAvailable")
            availableKiB = KernelText::unsignedInteger(value);
    }
    if (!totalKiB)
        return std::nullopt;
    return MemoryCounters{*totalKiB, availableKiB};
}

MemoryInUse memoryInUse(const MemoryCounters& counters) {
    // The cap keeps the unsigned subtraction from wrapping. With 16384000 KiB in total and 8192000
    // available, the result is 8000 of 16000 MiB.
    const std::uint64_t available =
        std::min(counters.availableKiB.value_or(counters.totalKiB), counters.totalKiB);
    return MemoryInUse{(counters.totalKiB - available) >> 10, counters.totalKiB >> 10};
}

} // namespace corvella
