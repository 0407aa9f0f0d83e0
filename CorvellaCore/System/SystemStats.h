#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace corvella {

// One reading of the machine. These are the cheap fields that a light reading takes and that the
// scheduler and the per-minute history read; an unread field holds its empty value.
// Equality compares every field by value, so a reading holding NaN never equals another.
struct SystemStats {
    // Load of all logical processors together since the sampler's previous reading, 0 to 100.
    double cpuPercent = 0;
    // Load of each logical processor, in the order the host reports them.
    std::vector<double> cpuCores;
    // Memory in use and physical memory, MiB.
    std::uint64_t ramUsedMB = 0;
    std::uint64_t ramTotalMB = 0;
    // Processor temperature in degrees Celsius; absent when no sensor could be read.
    std::optional<double> cpuTempCelsius;
    // Battery charge in percent (not clamped); absent without a battery.
    std::optional<double> batteryPercent;
    // True when the power source is not drawing on the battery; absent when not reported.
    std::optional<bool> batteryCharging;

    bool operator==(const SystemStats&) const = default;
};

} // namespace corvella
