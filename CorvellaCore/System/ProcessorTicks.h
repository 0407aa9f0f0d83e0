#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvella {

// The kernel's tick counters of processor time since boot, folded into the two sums a load needs.
struct ProcessorTicks {
    // Ticks spent on work: every counted state but idle and waiting for input or output.
    std::uint64_t busy = 0;
    // Ticks of every counted state.
    std::uint64_t total = 0;

    bool operator==(const ProcessorTicks&) const = default;
};

// The counters of all processors together and of each logical processor, in the kernel's order.
struct ProcessorTickCounts {
    ProcessorTicks all;
    std::vector<ProcessorTicks> perProcessor;

    bool operator==(const ProcessorTickCounts&) const = default;
};

// Load in percent, 0 to 100, of all processors and of each one, between two readings of counters.
struct ProcessorLoad {
    double percent = 0;
    std::vector<double> perProcessor;

    bool operator==(const ProcessorLoad&) const = default;
};

// The counters in the text of /proc/stat: the "cpu" line for all processors, the "cpuN" lines for
// each. Only user, nice, system, idle, iowait, irq, softirq and steal count (guest time is already
// inside user time). A line with fewer than four numbers is skipped; without a usable "cpu" line
// there is no reading.
std::optional<ProcessorTickCounts> parseProcessorTicks(std::string_view procStat);

// The load between two readings of the same counters; 0 when no tick passed or when the counters
// went backwards (a reset or wrapped counter), never a huge figure.
double processorLoadPercent(const ProcessorTicks& previous, const ProcessorTicks& current);

// The load since `previous`. Without a previous reading, or when the number of processors changed
// since, every figure is 0 with one 0 per processor of `current`.
ProcessorLoad processorLoad(const std::optional<ProcessorTickCounts>& previous,
                            const ProcessorTickCounts& current);

} // namespace corvella
