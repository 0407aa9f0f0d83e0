#include "CorvellaCore/System/BatteryCharge.h"

#include "CorvellaCore/System/KernelText.h"

namespace corvella {

namespace {

std::string_view value(const PowerSupplyFiles& files, std::string_view name) {
    const auto found = files.find(name);
    return found == files.end() ? std::string_view() : KernelText::trimmed(found->second);
}

std::optional<std::int64_t> integer(const PowerSupplyFiles& files, std::string_view name) {
    return KernelText::integer(value(files, name));
}

// now / full in percent, for counters that make sense.
std::optional<double> ratio(const PowerSupplyFiles& files, std::string_view now, std::string_view full) {
    const std::optional<std::int64_t> n = integer(files, now);
    const std::optional<std::int64_t> f = integer(files, full);
    if (!n || !f || *f <= 0 || *n < 0)
        return std::nullopt;
    return static_cast<double>(*n) / static_cast<double>(*f) * 100.0;
}

} // namespace

std::optional<BatteryCharge> batteryCharge(const PowerSupplyFiles& files) {
    if (value(files, "type") != "Battery" || integer(files, "present") == std::int64_t{0})
        return std::nullopt;

    std::optional<double> percent = ratio(files, "energy_now", "energy_full");
    if (!percent)
        percent = ratio(files, "charge_now", "charge_full");
    if (!percent) {
        if (const std::optional<std::int64_t> capacity = integer(files, "capacity");
            capacity && *capacity >= 0)
            percent = static_cast<double>(*capacity);
    }
    if (!percent)
        return std::nullopt;

    BatteryCharge charge{*percent, std::nullopt};
    const std::string_view status = value(files, "status");
    if (status == "Discharging")
        charge.charging = false;
    else if (status == "Charging" || status == "Full" || status == "Not charging")
        charge.charging = true;
    return charge;
}

} // namespace corvella
