/*
 * Sorts thermal sensors into categories by their names, converts categories to text and back, and
 * picks the highest temperature within one category. The category is stored in each reading, so
 * the search compares that value and never looks at the name again.
 */
#include "CorvellaCore/System/TemperatureReading.h"

#include <algorithm>
#include <utility>

namespace corvella {

// Members are initialized in declaration order, id first, so the name is copied into it before
// being moved from.
TemperatureReading::TemperatureReading(std::string name, double celsius, Category category,
                                       std::optional<std::string> id)
    : id(id ? std::move(*id) : name), name(std::move(name)), celsius(celsius), category(category) {}

TemperatureReading::Category TemperatureReading::categoryForSensorNamed(std::string_view sensorName) {
    std::string lower(sensorName);
    // Lowers only ASCII letters, independent of the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    const auto contains = [&](std::string_view part) { return lower.find(part) != std::string::npos; };
    // Processor parts are tested first, so a name holding both "tdie" and "gpu" counts as cpu.
    for (std::string_view part : {"tdie", "pacc", "eacc", "cpu", "soc"})
        if (contains(part))
            return Category::cpu;
    if (contains("gpu"))
        return Category::gpu;
    if (contains("battery") || contains("gas gauge"))
        return Category::battery;
    return Category::system;
}

std::string_view toString(TemperatureReading::Category category) {
    switch (category) {
    case TemperatureReading::Category::cpu:
        return "cpu";
    case TemperatureReading::Category::gpu:
        return "gpu";
    case TemperatureReading::Category::battery:
        return "battery";
    case TemperatureReading::Category::system:
        return "system";
    }
    return "system";
}

std::optional<TemperatureReading::Category> temperatureCategoryFromString(std::string_view text) {
    // Searching through toString keeps both directions in step; "CPU" finds nothing.
    for (TemperatureReading::Category category : TemperatureReading::allCategories)
        if (toString(category) == text)
            return category;
    return std::nullopt;
}

std::optional<double> hottest(const std::vector<TemperatureReading>& readings,
                              TemperatureReading::Category category) {
    // Starts absent rather than at 0, so a lone reading of -5 is still returned.
    std::optional<double> result;
    for (const TemperatureReading& reading : readings)
        if (reading.category == category && (!result || reading.celsius > *result))
            result = reading.celsius;
    return result;
}

} // namespace corvella
