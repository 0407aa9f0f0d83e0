#pragma once

#include <optional>
#include <string_view>

namespace corvella::ThermalSensors {

// Degrees Celsius from the text of a kernel temperature file, which counts millidegrees
// ("61500\n" is 61.5). Absent for text that is not a whole number and for a value outside
// -50 to 200 degrees, which a sensor that is not wired up reports.
std::optional<double> celsiusFromMillidegrees(std::string_view text);

// Whether a hardware monitor of that name (the "name" file of a /sys/class/hwmon entry) measures
// the processor package: Intel's coretemp, AMD's k10temp and zenpower, the cpu and soc monitors of
// ARM boards.
bool isProcessorMonitor(std::string_view name);

// Whether a thermal zone of that type (the "type" file of a /sys/class/thermal zone) is the
// processor's.
bool isProcessorThermalZone(std::string_view type);

} // namespace corvella::ThermalSensors
