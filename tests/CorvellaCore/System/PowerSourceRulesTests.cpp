/*
 * Checks how property dictionaries about a power source become a battery status and a battery
 * health record. batteryStatus() reads one optional description, while batteryHealth() combines
 * that description with values fetched by key through a callback. The tables hold both inputs as
 * plain data, and an absent description is passed as a null pointer.
 */
#include "CorvellaCore/System/PowerSourceRules.h"

#include <gtest/gtest.h>

#include <map>

namespace corvella::PowerSourceRules {
namespace {

TEST(PowerSourceRulesTest, ChargeAndPowerSource) {
    struct Case {
        const char* what;
        std::optional<Dictionary> description;
        BatteryStatus expected;
    };
    // Charge is current over maximum in percent, so 50 of 80 gives 62.5 and 103 of 100 stays 103.
    // A maximum of 0 gives no charge instead of a division by zero, and values of another type,
    // such as 50.0 or the text 80, are ignored, not converted.
    const Case cases[] = {
        {"no source", std::nullopt, {}},
        {"50 of 80", Dictionary{{"Current Capacity", 50}, {"Max Capacity", 80}}, {62.5, std::nullopt}},
        {"a maximum of 0", Dictionary{{"Current Capacity", 50}, {"Max Capacity", 0}}, {}},
        {"not integers", Dictionary{{"Current Capacity", 50.0}, {"Max Capacity", "80"}}, {}},
        {"on mains power, full or not", Dictionary{{"Power Source State", "AC Power"}}, {std::nullopt, true}},
        {"on battery", Dictionary{{"Power Source State", "Battery Power"}}, {std::nullopt, false}},
        {"a state that is not text", Dictionary{{"Power Source State", 1}}, {}},
        {"not clamped", Dictionary{{"Current Capacity", 103}, {"Max Capacity", 100}}, {103.0, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(batteryStatus(c.description ? &*c.description : nullptr), c.expected);
    }
}

TEST(PowerSourceRulesTest, WearAndTimeRemaining) {
    using Condition = BatteryHealth::Condition;
    struct Case {
        const char* what;
        std::optional<Dictionary> description;
        std::map<std::string, PropertyValue> service;
        BatteryHealth expected;
    };
    // Health is the remaining capacity over the design capacity: 4000 of 5000 gives 80, which is
    // still normal, and 3900 of 5000 gives 78. The nominal capacity may stand at the top level or
    // inside BatteryData. Minutes come from the time to empty unless the source is charging, when
    // the time to full is used; 0 and -1 both mean no figure.
    const Case cases[] = {
        {"design at the top, nominal in the battery data",
         Dictionary{},
         {{"DesignCapacity", 5000}, {"BatteryData", Dictionary{{"NominalChargeCapacity", 4000}}}},
         {80, std::nullopt, Condition::normal, std::nullopt}},
        {"the raw maximum when there is no nominal capacity",
         Dictionary{},
         {{"DesignCapacity", 5000}, {"AppleRawMaxCapacity", 3900}, {"CycleCount", 812}},
         {78, 812, Condition::serviceRecommended, std::nullopt}},
        {"no design capacity", Dictionary{}, {{"NominalChargeCapacity", 4000}}, {}},
        {"flagged by the system whatever its value",
         Dictionary{{"BatteryHealthCondition", ""}},
         {{"DesignCapacity", 5000}, {"NominalChargeCapacity", 5000}},
         {100, std::nullopt, Condition::serviceRecommended, std::nullopt}},
        {"minutes to empty",
         Dictionary{{"Time to Empty", 185}, {"Time to Full Charge", 40}},
         {},
         {std::nullopt, std::nullopt, Condition::normal, 185}},
        {"minutes to full while charging",
         Dictionary{{"Is Charging", true}, {"Time to Empty", 185}, {"Time to Full Charge", 40}},
         {},
         {std::nullopt, std::nullopt, Condition::normal, 40}},
        {"unknown minutes", Dictionary{{"Time to Empty", -1}}, {}, {}},
        {"no minutes", Dictionary{{"Time to Empty", 0}}, {}, {}},
        {"no description: not flagged, no minutes",
         std::nullopt,
         {{"CycleCount", 3}},
         {std::nullopt, 3, Condition::normal, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stands in for the battery service: a missing key gives nullopt, which lets
        // batteryHealth() try another key or leave the field out.
        const auto lookup = [&](std::string_view key) -> std::optional<PropertyValue> {
            const auto found = c.service.find(std::string(key));
            return found == c.service.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(batteryHealth(c.description ? &*c.description : nullptr, lookup), c.expected);
    }
}

} // namespace
} // namespace corvella::PowerSourceRules
