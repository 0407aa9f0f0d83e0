/*
 * Checks how a battery's charge and charging state are worked out from a set of power supply
 * files, given as names mapped to raw text. Values often keep the line feed that such files end
 * with, so parsing has to cope with it. One table covers the percentage and which supplies count
 * as the machine's battery, the other the status text.
 */
#include "CorvellaCore/System/BatteryCharge.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

// Adds the type that marks a supply as a battery. emplace leaves an existing type alone, so a case
// that sets its own keeps it.
PowerSupplyFiles battery(PowerSupplyFiles values) {
    values.emplace("type", "Battery\n");
    return values;
}

TEST(BatteryChargeTest, ChargeComesFromEnergyThenChargeThenCapacity) {
    struct Case {
        const char* what;
        PowerSupplyFiles files;
        std::optional<double> percent;
    };
    // The capacity of 10 beside the counters shows which source won: 30000000 of 40000000 gives
    // 75, and 1000 of 4000 gives 25. A full value of 0 can't be divided by, so capacity 42 is used
    // instead.
    const Case cases[] = {
        {"energy counters",
         battery({{"energy_now", "30000000\n"}, {"energy_full", "40000000\n"}, {"capacity", "10"}}), 75.0},
        {"charge counters",
         battery({{"charge_now", "1000\n"}, {"charge_full", "4000\n"}, {"capacity", "10"}}), 25.0},
        {"an empty full energy falls back",
         battery({{"energy_now", "5"}, {"energy_full", "0"}, {"capacity", "42\n"}}), 42.0},
        {"a worn battery's counters are not clamped",
         battery({{"energy_now", "150"}, {"energy_full", "100"}}), 150.0},
        {"no readable charge", battery({{"energy_now", "x"}, {"capacity", "-1"}}), std::nullopt},
        {"a battery that is not present", battery({{"present", "0\n"}, {"capacity", "50"}}), std::nullopt},
        {"the machine's own battery", battery({{"scope", "System\n"}, {"capacity", "50"}}), 50.0},
        {"a mouse's or a keyboard's battery", battery({{"scope", "Device\n"}, {"capacity", "50"}}),
         std::nullopt},
        {"mains power", {{"type", "Mains\n"}, {"capacity", "50"}}, std::nullopt},
        {"no type", {{"capacity", "50"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<BatteryCharge> charge = batteryCharge(c.files);
        EXPECT_EQ(charge ? std::optional(charge->percent) : std::nullopt, c.percent) << c.what;
    }
}

TEST(BatteryChargeTest, ChargingUnlessTheMachineDrawsOnTheBattery) {
    struct Case {
        const char* status;
        std::optional<bool> charging;
    };
    // "Full" and "Not charging" count as charging because the battery isn't being drained. An
    // unknown or absent status leaves the state open but still yields a charge.
    const Case cases[] = {{"Discharging\n", false}, {"Charging\n", true},        {"Full\n", true},
                          {"Not charging\n", true}, {"Unknown\n", std::nullopt}, {nullptr, std::nullopt}};
    for (const Case& c : cases) {
        PowerSupplyFiles files = battery({{"capacity", "50"}});
        if (c.status)
            files.emplace("status", c.status);
        const std::optional<BatteryCharge> charge = batteryCharge(files);
        // Has to stop the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(charge.has_value());
        EXPECT_EQ(charge->charging, c.charging) << (c.status ? c.status : "no status");
    }
}

} // namespace
} // namespace corvella
