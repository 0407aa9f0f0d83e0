#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Readers of the kernel's and the system's text formats that the statistics readings of Linux use.
namespace corvella::KernelFormats {

// One line of /proc/self/mountinfo.
struct MountEntry {
    // "major:minor" of the device.
    std::string device;
    std::string mountPoint;
    std::string fileSystemType;
    std::string source;

    bool operator==(const MountEntry&) const = default;
};

// The mounts in the text of /proc/self/mountinfo, octal escapes ("\040") decoded; malformed lines
// are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// A label as /dev/disk/by-label names it, its "\xNN" escapes decoded.
std::string decodeLabel(std::string_view name);

// The device's name in the PCI id database (pci.ids): the device line under the vendor, as
// "<vendor> <device>" with the vendor's bracketed short name when it has one ("AMD Navi 21 [Radeon
// RX 6800]"). Ids as the kernel writes them ("0x1002"). Absent when the vendor is unknown.
std::optional<std::string> pciDeviceName(std::string_view pciIds, std::string_view vendorId,
                                         std::string_view deviceId);

// The processors of a kernel CPU list ("0-3,8,10-11"), in order; absent when malformed.
std::optional<std::vector<int>> parseCPUList(std::string_view text);

// Performance and efficiency processor counts when the efficiency processors are numbered first and
// contiguously (0 … e−1) and the performance processors follow (e … n−1); absent otherwise, as a
// level assignment by count would then put cores in the wrong level.
struct HybridLevels {
    int performance = 0;
    int efficiency = 0;

    bool operator==(const HybridLevels&) const = default;
};
std::optional<HybridLevels> hybridLevels(const std::vector<int>& efficiency,
                                         const std::vector<int>& performance);

// The name a hardware-monitor sensor goes by: a hint of the part it measures ("CPU ", "GPU ",
// "Battery ") for known chips, the chip's name, and the sensor's label ("CPU coretemp Package id 0").
std::string hwmonSensorName(std::string_view chip, std::string_view label);

// Whether a hardware monitor is one that must not be read periodically (a disk's, which reading
// may wake).
bool isSkippedMonitor(std::string_view chip);

} // namespace corvella::KernelFormats
