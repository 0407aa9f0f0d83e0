#pragma once

#include <array>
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
inline constexpr std::array<std::string_view, 8> powerSupplyChargeFiles = {
    "type", "present", "energy_now", "energy_full", "charge_now", "charge_full", "capacity", "status"};

// The charge of a power supply that is a battery and present, from its energy counters, else its
// charge counters, else its capacity percentage; absent for any other supply and for a battery
// whose charge cannot be read.
std::optional<BatteryCharge> batteryCharge(const PowerSupplyFiles& files);

} // namespace corvella
