/*
 * Checks the thermal sensor helpers on plain strings shaped like sysfs file contents, so no real
 * sensor is read: first the parsing of millidegrees, then the recognition of processor sensors by
 * name.
 */
#include "CorvellaCore/System/ThermalSensors.h"

#include <gtest/gtest.h>

#include <string>

namespace corvella {
namespace {

TEST(ThermalSensorsTest, MillidegreesInAPlausibleRangeBecomeDegrees) {
    struct Case {
        std::string text;
        std::optional<double> expected;
    };
    // Both bounds are exclusive: -49999 and 199999 still parse, -50000 and 200000 do not.
    const Case cases[] = {
        {"61500\n", 61.5},        {"-49999", -49.999},
        {"199999\n", 199.999},    {"-50000", std::nullopt}, // an unwired sensor's floor
        {"200000", std::nullopt}, {"61.5", std::nullopt},
        {"", std::nullopt},       {"hot", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThermalSensors::celsiusFromMillidegrees(c.text), c.expected) << c.text;
}

TEST(ThermalSensorsTest, KnowsTheProcessorSensors) {
    // Names match with or without the trailing newline that sysfs files end in.
    EXPECT_TRUE(ThermalSensors::isProcessorMonitor("coretemp\n"));
    EXPECT_TRUE(ThermalSensors::isProcessorMonitor("k10temp"));
    EXPECT_FALSE(ThermalSensors::isProcessorMonitor("acpitz\n"));
    EXPECT_FALSE(ThermalSensors::isProcessorMonitor("nvme"));
    EXPECT_TRUE(ThermalSensors::isProcessorThermalZone("x86_pkg_temp\n"));
    EXPECT_FALSE(ThermalSensors::isProcessorThermalZone("acpitz\n"));
}

} // namespace
} // namespace corvella
