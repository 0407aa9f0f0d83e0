#include "Host/Linux/LinuxSystemReadings.h"

#include "CorvellaCore/System/ThermalSensors.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace corvella::host {

namespace {

std::optional<std::string> readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return std::nullopt;
    return text;
}

// The entries of a /sys/class folder in name order; none when it cannot be listed.
std::vector<std::filesystem::path> sortedEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

LinuxSystemReadings::LinuxSystemReadings(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<ProcessorTickCounts> LinuxSystemReadings::processorTicks() const {
    const std::optional<std::string> text = readText(root_ / "proc/stat");
    return text ? parseProcessorTicks(*text) : std::nullopt;
}

std::optional<MemoryCounters> LinuxSystemReadings::memoryCounters() const {
    const std::optional<std::string> text = readText(root_ / "proc/meminfo");
    return text ? parseMemoryCounters(*text) : std::nullopt;
}

std::optional<double> LinuxSystemReadings::processorTemperature() const {
    // The hardware monitors of the processor package first, then the thermal zones.
    for (const auto& monitor : sortedEntries(root_ / "sys/class/hwmon")) {
        if (!ThermalSensors::isProcessorMonitor(readText(monitor / "name").value_or("")))
            continue;
        if (const auto text = readText(monitor / "temp1_input")) {
            if (const std::optional<double> celsius = ThermalSensors::celsiusFromMillidegrees(*text))
                return celsius;
        }
    }
    for (const auto& zone : sortedEntries(root_ / "sys/class/thermal")) {
        if (!zone.filename().string().starts_with("thermal_zone") ||
            !ThermalSensors::isProcessorThermalZone(readText(zone / "type").value_or("")))
            continue;
        if (const auto text = readText(zone / "temp")) {
            if (const std::optional<double> celsius = ThermalSensors::celsiusFromMillidegrees(*text))
                return celsius;
        }
    }
    return std::nullopt;
}

std::optional<BatteryCharge> LinuxSystemReadings::battery() const {
    for (const auto& supply : sortedEntries(root_ / "sys/class/power_supply")) {
        PowerSupplyFiles files;
        for (const std::string_view name : powerSupplyChargeFiles) {
            if (std::optional<std::string> text = readText(supply / name))
                files.emplace(name, std::move(*text));
        }
        if (std::optional<BatteryCharge> charge = batteryCharge(files))
            return charge;
    }
    return std::nullopt;
}

} // namespace corvella::host
