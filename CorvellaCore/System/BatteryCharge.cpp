/*
 * Works out a battery's charge percentage and charging state from the files of one power supply,
 * given as a map from name to content. Reads go through value, which makes a missing file look
 * like an empty one. batteryCharge first turns away supplies that do not qualify, then takes a
 * counter pair from batteryCounters.
 */
#include "CorvellaCore/System/BatteryCharge.h"

#include "CorvellaCore/System/KernelText.h"

namespace corvella {

namespace {

// The returned view points into `files`, so it must not outlive the map.
std::string_view value(const PowerSupplyFiles& files, std::string_view name) {
    const auto found = files.find(name);
    return found == files.end() ? std::string_view() : KernelText::trimmed(found->second);
}

std::optional<std::int64_t> integer(const PowerSupplyFiles& files, std::string_view name) {
    return KernelText::integer(value(files, name));
}

// A pair of counters that make sense: a full charge above nothing, a current one not below it.
std::optional<BatteryCounters> counters(const PowerSupplyFiles& files, std::string_view now,
                                        std::string_view full) {
    const std::optional<std::int64_t> n = integer(files, now);
    const std::optional<std::int64_t> f = integer(files, full);
    if (!n || !f || *f <= 0 || *n < 0)
        return std::nullopt;
    return BatteryCounters{*n, *f};
}

} // namespace

std::optional<BatteryCounters> batteryCounters(const PowerSupplyFiles& files) {
    // Energy and charge are counted in different units, so both numbers always come from the same
    // pair. A pair that is incomplete or makes no sense leads on to the next source.
    if (auto energy = counters(files, "energy_now", "energy_full"))
        return energy;
    if (auto charge = counters(files, "charge_now", "charge_full"))
        return charge;
    // The capacity file already holds a percentage, hence the fixed full value of 100.
    if (const std::optional<std::int64_t> capacity = integer(files, "capacity"); capacity && *capacity >= 0)
        return BatteryCounters{*capacity, 100};
    return std::nullopt;
}

std::optional<BatteryCharge> batteryCharge(const PowerSupplyFiles& files) {
    // A missing "present" gives an empty optional, which is unequal to 0, so only an explicit 0
    // turns the battery away.
    if (value(files, "type") != "Battery" || integer(files, "present") == std::int64_t{0} ||
        value(files, "scope") == "Device")
        return std::nullopt;
    const std::optional<BatteryCounters> read = batteryCounters(files);
    if (!read)
        return std::nullopt;

    // Counters of 30000000 and 40000000 give 75. The division is free of zero because
    // batteryCounters only returns a full value above 0.
    BatteryCharge charge{static_cast<double>(read->now) / static_cast<double>(read->full) * 100.0,
                         std::nullopt};
    // Any other status, or none, leaves `charging` absent. A full battery counts as charging
    // although it takes no more charge.
    const std::string_view status = value(files, "status");
    if (status == "Discharging")
        charge.charging = false;
    else if (status == "Charging" || status == "Full" || status == "Not charging")
        charge.charging = true;
    return charge;
}

} // namespace corvella
