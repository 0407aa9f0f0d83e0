/*
 * Derives battery figures from two loosely typed sources: a power source's description and a
 * lookup of registry properties. Small helpers turn a missing key or a value of the wrong type
 * into an absent result, so each figure drops out by itself without spoiling the others. Charge
 * and wear are read independently of each other.
 */
#include "CorvellaCore/System/PowerSourceRules.h"

#include <limits>
#include <string>
#include <variant>

namespace corvella::PowerSourceRules {

namespace {

// Integers only: a floating-point number or a Boolean is not a capacity.
std::optional<std::int64_t> integer(const PropertyValue* value) {
    if (value == nullptr)
        return std::nullopt;
    if (const auto* number = value->get<std::int64_t>())
        return *number;
    return std::nullopt;
}

std::optional<int> toInt(std::optional<std::int64_t> value) {
    // Values outside the range of int become absent rather than being cut to a wrong number.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

// The pointer returned leads into the dictionary, so it must not outlive it.
const PropertyValue* find(const Dictionary* dictionary, std::string_view key) {
    if (dictionary == nullptr)
        return nullptr;
    const auto it = dictionary->find(key);
    return it == dictionary->end() ? nullptr : &it->second;
}

} // namespace

BatteryStatus batteryStatus(const Dictionary* description) {
    BatteryStatus status;
    if (description == nullptr)
        return status;
    const std::optional<std::int64_t> current = integer(find(description, "Current Capacity"));
    const std::optional<std::int64_t> maximum = integer(find(description, "Max Capacity"));
    // 4000 of 5000 gives 80. The result is not capped, so a current value above the maximum gives
    // more than 100.
    if (current && maximum && *maximum > 0)
        status.percent = static_cast<double>(*current) / static_cast<double>(*maximum) * 100.0;
    // A missing or non-text state leaves charging absent, which is different from false.
    if (const PropertyValue* state = find(description, "Power Source State"))
        if (const std::string* text = state->text())
            status.charging = *text != "Battery Power";
    return status;
}

BatteryHealth batteryHealth(const Dictionary* description, const PropertyLookup& serviceProperty) {
    // This local owns the dictionary that batteryData points into, so it has to live as long as
    // the lookups below.
    const std::optional<PropertyValue> batteryDataValue = serviceProperty("BatteryData");
    const Dictionary* batteryData = batteryDataValue ? batteryDataValue->dictionary() : nullptr;
    // The fallback is decided key by key: a value in "BatteryData" that is missing or not an
    // integer sends just that key to the entry's own properties.
    const auto capacity = [&](std::string_view key) -> std::optional<std::int64_t> {
        if (const std::optional<std::int64_t> value = integer(find(batteryData, key)))
            return value;
        const std::optional<PropertyValue> own = serviceProperty(key);
        return integer(own ? &*own : nullptr);
    };

    BatteryHealth health;
    // Without a design capacity there is nothing to compare with, so the percentage stays absent.
    if (const std::optional<std::int64_t> design = capacity("DesignCapacity")) {
        std::optional<std::int64_t> full = capacity("NominalChargeCapacity");
        if (!full)
            full = capacity("AppleRawMaxCapacity");
        if (full)
            health.maxCapacityPercent = BatteryHealth::maxCapacityPercentOf(*full, *design);
    }

    bool flagged = false;
    if (description != nullptr) {
        // The key's presence is the flag, whatever its value.
        flagged = find(description, "BatteryHealthCondition") != nullptr;
        const PropertyValue* charging = find(description, "Is Charging");
        const bool isCharging = charging != nullptr && charging->boolean() != nullptr && *charging->boolean();
        const std::int64_t minutes =
            integer(find(description, isCharging ? "Time to Full Charge" : "Time to Empty")).value_or(0);
        // Zero, negative and missing times all leave the minutes absent.
        if (minutes > 0)
            health.minutesRemaining = toInt(minutes);
    }
    const std::optional<PropertyValue> cycles = serviceProperty("CycleCount");
    health.cycleCount = toInt(integer(cycles ? &*cycles : nullptr));
    // Comes after the capacity step because it takes that percentage, which may still be absent.
    health.condition = BatteryHealth::conditionOf(flagged, health.maxCapacityPercent);
    return health;
}

} // namespace corvella::PowerSourceRules
