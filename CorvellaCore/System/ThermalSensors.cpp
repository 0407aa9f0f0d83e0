/*
 * Interprets the text of kernel sensor files: converts temperatures and recognizes processor
 * sensors by exact name.
 */
#include "CorvellaCore/System/ThermalSensors.h"

#include "CorvellaCore/System/KernelText.h"

#include <algorithm>
#include <array>

namespace corvella::ThermalSensors {

namespace {

constexpr std::array<std::string_view, 5> processorMonitors = {"coretemp", "k10temp", "zenpower",
                                                               "cpu_thermal", "soc_thermal"};
// Matching is exact, so the dash and underscore spellings each need an entry.
constexpr std::array<std::string_view, 5> processorZones = {"x86_pkg_temp", "cpu-thermal", "cpu_thermal",
                                                            "soc_thermal", "soc-thermal"};

} // namespace

std::optional<double> celsiusFromMillidegrees(std::string_view text) {
    const std::optional<std::int64_t> milli = KernelText::integer(text);
    // Both limits are themselves rejected: 200000 gives nothing, 199999 gives 199.999.
    if (!milli || *milli <= -50'000 || *milli >= 200'000)
        return std::nullopt;
    return static_cast<double>(*milli) / 1000.0;
}

bool isProcessorMonitor(std::string_view name) {
    // The whole trimmed name must match; one that merely starts with "coretemp" does not.
    return std::ranges::find(processorMonitors, KernelText::trimmed(name)) != processorMonitors.end();
}

bool isProcessorThermalZone(std::string_view type) {
    return std::ranges::find(processorZones, KernelText::trimmed(type)) != processorZones.end();
}

} // namespace corvella::ThermalSensors
