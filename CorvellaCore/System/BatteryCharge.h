#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

// The charge of the machine's battery and where its power comes from.
struct BatteryCharge {
    // Percent of the full charge (not clamped: a worn battery's counters may pass 100).
    double percent = 0;
    // True while the machine does not draw on the battery (charging, full, or held on mains
    // power); false while it discharges; absent when the battery does not say.
    std::optional<bool> charging;

    bool operator==(const BatteryCharge&) const = default;
};

// The files of one /sys/class/power_supply entry that tell a battery's charge, by file name, with
// their text as read; a file that could not be read is left out.
using PowerSupplyFiles = std::map<std::string, std::string, std::less<>>;
inline constexpr std::array<std::string_view, 9> powerSupplyChargeFiles = {
    "type",       "present",     "scope",    "energy_now", "energy_full",
    "charge_now", "charge_full", "capacity", "status"};

// A battery's charge counters, both in one unit: its energy counters, else its charge counters,
// else its capacity percentage as `now` of a `full` of 100. Absent when none can be read.
struct BatteryCounters {
    std::int64_t now = 0;
    std::int64_t full = 0;

    bool operator==(const BatteryCounters&) const = default;
};
std::optional<BatteryCounters> batteryCounters(const PowerSupplyFiles& files);

// The charge of the machine's own battery: a power supply that is a battery, present and not a
// peripheral's (a mouse or a keyboard reports the scope "Device"). Absent for any other supply and
// for a battery whose counters cannot be read.
std::optional<BatteryCharge> batteryCharge(const PowerSupplyFiles& files);

} // namespace corvella
