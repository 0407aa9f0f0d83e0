#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"
#include "CorvellaCore/System/BatteryHealth.h"

#include <functional>
#include <optional>
#include <string_view>

// How a power source's description and the battery's registry properties become the battery
// figures of a reading.
namespace corvella::PowerSourceRules {

using Dictionary = PropertyValue::Dictionary;

struct BatteryStatus {
    std::optional<double> percent;
    // True when the source is anything but "Battery Power", that is not drawing on the battery.
    std::optional<bool> charging;

    bool operator==(const BatteryStatus&) const = default;
};

// "Current Capacity" / "Max Capacity" × 100 (both integers, the maximum above 0) and whether
// "Power Source State" is other than "Battery Power". Nothing without a description.
BatteryStatus batteryStatus(const Dictionary* description);

// A registry property of the battery, or nothing.
using PropertyLookup = std::function<std::optional<PropertyValue>(std::string_view key)>;

// The battery's wear: capacities from "BatteryData" then the entry's own properties ("DesignCapacity",
// then "NominalChargeCapacity" or else "AppleRawMaxCapacity"), "CycleCount", the system's flag
// "BatteryHealthCondition" and the minutes to full or to empty of the description.
BatteryHealth batteryHealth(const Dictionary* description, const PropertyLookup& serviceProperty);

} // namespace corvella::PowerSourceRules
