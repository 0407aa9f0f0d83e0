#pragma once

#include <cstdint>
#include <optional>

namespace corvella {

// The battery's wear and the time it has left. Each number is absent when the system does not
// report it.
struct BatteryHealth {
    enum class Condition { normal, serviceRecommended };

    // The full-charge capacity in percent of the design capacity, at most 100.
    std::optional<int> maxCapacityPercent;
    std::optional<int> cycleCount;
    Condition condition = Condition::normal;
    // Minutes to empty on battery, or to full while charging.
    std::optional<int> minutesRemaining;

    // fullCharge / design × 100, rounded half away from zero and capped at 100; absent when the
    // design capacity is below 1 or the full charge below 0.
    static std::optional<int> maxCapacityPercentOf(std::int64_t fullCharge, std::int64_t design);
    // Service is recommended when the system flagged the battery, or when it holds less than 80 %
    // of its design capacity; an unknown capacity alone never recommends it.
    static Condition conditionOf(bool flaggedByOS, std::optional<int> maxCapacityPercent);

    bool operator==(const BatteryHealth&) const = default;
};

} // namespace corvella
