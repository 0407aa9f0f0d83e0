#pragma once

#include "Host/SystemReadings.h"

#include <filesystem>

namespace corvella::host {

// The readings of this Linux machine, from the kernel's files: /proc/stat, /proc/meminfo, the
// hardware monitors (/sys/class/hwmon, the first "temp1_input" of a processor monitor) and then
// the thermal zones (/sys/class/thermal) for the processor's temperature, and the first present
// battery of /sys/class/power_supply, entries taken in name order. Reads nothing until asked and
// keeps nothing between calls.
class LinuxSystemReadings final : public SystemReadings {
public:
    // `root` is where /proc and /sys are found: "/" on a running system, a made-up tree in tests.
    explicit LinuxSystemReadings(std::filesystem::path root = "/");

    std::optional<ProcessorTickCounts> processorTicks() const override;
    std::optional<MemoryCounters> memoryCounters() const override;
    std::optional<double> processorTemperature() const override;
    std::optional<BatteryCharge> battery() const override;

private:
    std::filesystem::path root_;
};

} // namespace corvella::host
