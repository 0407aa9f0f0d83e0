/*
 * Pairs each enumerated sensor with a name and category worked out once, then turns fresh
 * temperatures into sorted readings. `sensors_[i]` describes `services_[i]`, and neither list
 * changes after construction.
 */
#include "CorvellaApp/System/HIDThermalReader.h"

#include <algorithm>

namespace corvella {

std::unique_ptr<HIDThermalReader> HIDThermalReader::make(const host::SystemReadings& readings) {
    std::optional<std::vector<host::ThermalSensorService>> services = readings.thermalSensors();
    if (!services)
        return nullptr;
    // The constructor is private, so `std::make_unique` could not call it.
    return std::unique_ptr<HIDThermalReader>(new HIDThermalReader(readings, std::move(*services)));
}

HIDThermalReader::HIDThermalReader(const host::SystemReadings& readings,
                                   std::vector<host::ThermalSensorService> services)
    : readings_(readings), services_(std::move(services)) {
    for (const host::ThermalSensorService& service : services_) {
        std::string name = service.product.value_or("Sensor");
        // The category is derived before the name is moved into the list.
        const TemperatureReading::Category category = TemperatureReading::categoryForSensorNamed(name);
        sensors_.push_back({std::move(name), category});
    }
}

std::vector<TemperatureReading> HIDThermalReader::sample() const {
    std::vector<TemperatureReading> readings;
    for (std::size_t i = 0; i < services_.size(); ++i) {
        const std::optional<double> celsius = readings_.sensorTemperature(services_[i]);
        // NaN fails both comparisons and is dropped with the implausible values.
        if (!celsius || !(*celsius > 1 && *celsius < 150))
            continue;
        // The id is the sensor's index, not its place in the result: for 40, no value and 55
        // degrees, the result is 55 with id "2", then 40 with id "0".
        readings.emplace_back(sensors_[i].name, *celsius, sensors_[i].category, std::to_string(i));
    }
    std::stable_sort(
        readings.begin(), readings.end(),
        [](const TemperatureReading& a, const TemperatureReading& b) { return a.celsius > b.celsius; });
    return readings;
}

} // namespace corvella
