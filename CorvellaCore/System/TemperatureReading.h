#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// One thermal sensor's reading.
struct TemperatureReading {
    enum class Category { cpu, gpu, battery, system };
    static constexpr std::array<Category, 4> allCategories = {Category::cpu, Category::gpu, Category::battery,
                                                              Category::system};

    // The identity; the name unless the reader gives one.
    std::string id;
    // The sensor's name as the system reports it.
    std::string name;
    double celsius = 0;
    Category category = Category::system;

    TemperatureReading() = default;
    TemperatureReading(std::string name, double celsius, Category category,
                       std::optional<std::string> id = std::nullopt);

    // The category a sensor's name tells: the lower-cased name is tested for "tdie", "pacc",
    // "eacc", "cpu", "soc" (processor), "gpu", then "battery" and "gas gauge"; anything else is
    // the system's.
    static Category categoryForSensorNamed(std::string_view sensorName);

    bool operator==(const TemperatureReading&) const = default;
};

// "cpu", "gpu", "battery", "system", and back (exact text only).
std::string_view toString(TemperatureReading::Category category);
std::optional<TemperatureReading::Category> temperatureCategoryFromString(std::string_view text);

// The highest temperature among the readings of that category; absent when there is none.
std::optional<double> hottest(const std::vector<TemperatureReading>& readings,
                              TemperatureReading::Category category);

} // namespace corvella
