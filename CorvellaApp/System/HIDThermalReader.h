#pragma once

#include "CorvellaCore/System/TemperatureReading.h"
#include "Host/SystemReadings.h"

#include <memory>
#include <vector>

namespace corvella {

// The machine's temperature sensors, enumerated once when the reader is made; each sample reads
// them all and keeps the plausible values (above 1 and below 150 degrees), hottest first.
class HIDThermalReader {
public:
    // A reader, or nothing when the sensors cannot be enumerated at all.
    static std::unique_ptr<HIDThermalReader> make(const host::SystemReadings& readings);

    bool hasSensors() const { return !services_.empty(); }
    // One reading per sensor with a plausible value, id = the sensor's index, hottest first (ties
    // keep the sensors' order).
    std::vector<TemperatureReading> sample() const;

private:
    struct Sensor {
        std::string name;
        TemperatureReading::Category category;
    };

    HIDThermalReader(const host::SystemReadings& readings, std::vector<host::ThermalSensorService> services);

    const host::SystemReadings& readings_;
    std::vector<host::ThermalSensorService> services_;
    std::vector<Sensor> sensors_;
};

} // namespace corvella
