/*
 * Turns raw capacity counters into a whole percentage and judges whether the battery needs
 * service.
 */
#include "CorvellaCore/System/BatteryHealth.h"

#include <algorithm>
#include <cmath>

namespace corvella {

std::optional<int> BatteryHealth::maxCapacityPercentOf(std::int64_t fullCharge, std::int64_t design) {
    if (design < 1 || fullCharge < 0)
        return std::nullopt;
    const double percent = std::round(static_cast<double>(fullCharge) / static_cast<double>(design) * 100.0);
    // Rounding has already happened here, so 4975 of 6250 is 79.6, becomes 80, and conditionOf
    // still calls it normal.
    return static_cast<int>(std::min(percent, 100.0));
}

BatteryHealth::Condition BatteryHealth::conditionOf(bool flaggedByOS, std::optional<int> maxCapacityPercent) {
    if (flaggedByOS || (maxCapacityPercent && *maxCapacityPercent < 80))
        return Condition::serviceRecommended;
    return Condition::normal;
}

} // namespace corvella
