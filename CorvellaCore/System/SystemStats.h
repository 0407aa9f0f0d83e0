#pragma once

#include "CorvellaCore/System/BatteryHealth.h"
#include "CorvellaCore/System/CPUTopology.h"
#include "CorvellaCore/System/TemperatureReading.h"
#include "CorvellaCore/System/VolumeUsage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// One reading of the whole machine. A field whose source failed, or that the reading did not
// take, holds its unread value: 0, empty, absent, a pressure level of 1, a thermal state of 0,
// not connected. Units: …MB fields are MiB (bytes >> 20, rounded down), …GB fields GiB
// (bytes / 2^30), …Kbps fields KiB per second.
// Equality compares every field by value, so a reading holding NaN never equals another.
struct SystemStats {
    // Load of all logical processors together since the sampler's previous reading, 0 to 100.
    double cpuPercent = 0;
    // False for a reading with no earlier one to measure the load from (the sampler's first, or the
    // first after the number of processors changed): its load figures are zeros, not a measure.
    bool cpuMeasured = true;
    // Load of each logical processor, in the order the host reports them: all zeros on a
    // sampler's first reading and after the number of processors changed, empty when the host's
    // counters could not be read.
    std::vector<double> cpuCores;
    // The processor's performance levels.
    CPUTopology cpuTopology;
    // Memory in use (app + wired + compressed, each rounded down to MiB first) and physical memory.
    std::uint64_t ramUsedMB = 0;
    std::uint64_t ramTotalMB = 0;
    std::uint64_t swapUsedMB = 0;
    std::uint64_t swapTotalMB = 0;
    // Anonymous memory less purgeable memory.
    std::uint64_t ramAppMB = 0;
    std::uint64_t ramWiredMB = 0;
    // Memory the compressor occupies.
    std::uint64_t ramCompressedMB = 0;
    // File-backed plus purgeable memory.
    std::uint64_t ramCachedMB = 0;
    // 1 normal, 2 warning, 4 critical.
    std::int32_t memoryPressureLevel = 1;
    // The start-up volume "/".
    double diskUsedGB = 0;
    double diskTotalGB = 0;
    // Mounted volumes, internal ones first.
    std::vector<VolumeUsage> volumes;
    std::optional<std::string> gpuName;
    std::optional<double> gpuPercent;
    // Whether the machine has a default route.
    bool networkConnected = false;
    // The kind of link the default route goes through ("Wi-Fi", "Ethernet").
    std::optional<std::string> networkType;
    // The joined wireless network's name.
    std::optional<std::string> networkName;
    // The default route's interface's first IPv4 address.
    std::optional<std::string> networkLocalIP;
    double networkDownloadKbps = 0;
    double networkUploadKbps = 0;
    // Processor temperature in degrees Celsius; absent when no sensor could be read.
    std::optional<double> cpuTempCelsius;
    // Every thermal sensor read, in the sensor reader's order.
    std::vector<TemperatureReading> temperatures;
    // 0 nominal, 1 fair, 2 serious, 3 critical.
    int thermalStateRawValue = 0;
    // Battery charge in percent (not clamped); absent without a battery.
    std::optional<double> batteryPercent;
    // True when the power source is not drawing on the battery; absent when not reported.
    std::optional<bool> batteryCharging;
    std::optional<BatteryHealth> batteryHealth;
    // Whole seconds since the machine started.
    std::uint64_t uptimeSecs = 0;
    // Speed of each fan that could be read, fan 0 first, revolutions per minute.
    std::vector<double> fanRPMs;

    bool operator==(const SystemStats&) const = default;
};

} // namespace corvella
