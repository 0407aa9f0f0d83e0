#include "Host/Linux/LinuxSystemReadings.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

// A made-up machine: two processors, 16 000 MiB of memory, a board sensor and the processor's,
// mains power and a battery at three quarters.
void writeMachine(const test::TemporaryDirectory& root) {
    root.write("proc/stat", "cpu  100 0 0 900 0 0 0 0 0 0\ncpu0 100 0 0 400 0 0 0 0 0 0\n"
                            "cpu1 0 0 0 500 0 0 0 0 0 0\nintr 12345 0 0\nctxt 99\n");
    root.write("proc/meminfo",
               "MemTotal:       16384000 kB\nMemFree:  1000 kB\nMemAvailable:    8192000 kB\n");
    root.write("sys/class/hwmon/hwmon0/name", "acpitz\n");
    root.write("sys/class/hwmon/hwmon0/temp1_input", "27800\n");
    root.write("sys/class/hwmon/hwmon1/name", "coretemp\n");
    root.write("sys/class/hwmon/hwmon1/temp1_input", "61500\n");
    root.write("sys/class/thermal/thermal_zone0/type", "x86_pkg_temp\n");
    root.write("sys/class/thermal/thermal_zone0/temp", "70000\n");
    root.write("sys/class/power_supply/AC/type", "Mains\n");
    root.write("sys/class/power_supply/AC/online", "1\n");
    root.write("sys/class/power_supply/BAT0/type", "Battery\n");
    root.write("sys/class/power_supply/BAT0/present", "1\n");
    root.write("sys/class/power_supply/BAT0/energy_now", "30000000\n");
    root.write("sys/class/power_supply/BAT0/energy_full", "40000000\n");
    root.write("sys/class/power_supply/BAT0/status", "Discharging\n");
}

TEST(LinuxSystemReadingsTest, ReadsAMadeUpMachine) {
    test::TemporaryDirectory root;
    writeMachine(root);
    const host::LinuxSystemReadings readings(root.path());

    EXPECT_EQ(readings.processorTicks(), (ProcessorTickCounts{{100, 1000}, {{100, 500}, {0, 500}}}));
    EXPECT_EQ(readings.memoryCounters(), (MemoryCounters{16384000, 8192000}));
    // The processor monitor, not the board's; the monitors before the thermal zones.
    EXPECT_EQ(readings.processorTemperature(), 61.5);
    EXPECT_EQ(readings.battery(), (BatteryCharge{75.0, false}));

    // Every call reads afresh.
    root.write("sys/class/power_supply/BAT0/status", "Full\n");
    root.write("sys/class/hwmon/hwmon1/temp1_input", "62000\n");
    EXPECT_EQ(readings.battery(), (BatteryCharge{75.0, true}));
    EXPECT_EQ(readings.processorTemperature(), 62.0);
}

TEST(LinuxSystemReadingsTest, FallsBackOrAnswersAbsent) {
    test::TemporaryDirectory root;
    writeMachine(root);
    const host::LinuxSystemReadings readings(root.path());

    // A processor monitor that reads nonsense gives way to the processor's thermal zone.
    root.write("sys/class/hwmon/hwmon1/temp1_input", "-273000\n");
    EXPECT_EQ(readings.processorTemperature(), 70.0);
    // A battery that is not present is passed over for the next one.
    root.write("sys/class/power_supply/BAT0/present", "0\n");
    root.write("sys/class/power_supply/BAT1/type", "Battery\n");
    root.write("sys/class/power_supply/BAT1/capacity", "40\n");
    EXPECT_EQ(readings.battery(), (BatteryCharge{40.0, std::nullopt}));

    // A tree without the kernel's files: every reading absent, nothing thrown.
    const test::TemporaryDirectory empty;
    const host::LinuxSystemReadings nothing(empty.path());
    EXPECT_EQ(nothing.processorTicks(), std::nullopt);
    EXPECT_EQ(nothing.memoryCounters(), std::nullopt);
    EXPECT_EQ(nothing.processorTemperature(), std::nullopt);
    EXPECT_EQ(nothing.battery(), std::nullopt);
}

TEST(LinuxSystemReadingsTest, ReadsThisMachine) {
    const host::LinuxSystemReadings readings;
    const std::optional<ProcessorTickCounts> ticks = readings.processorTicks();
    ASSERT_TRUE(ticks.has_value());
    EXPECT_FALSE(ticks->perProcessor.empty());
    EXPECT_GT(ticks->all.total, 0u);
    EXPECT_LE(ticks->all.busy, ticks->all.total);
    const std::optional<MemoryCounters> memory = readings.memoryCounters();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(memory->totalKiB, 0u);
    // Whatever sensors and batteries this machine has, what is read is plausible.
    if (const std::optional<double> celsius = readings.processorTemperature()) {
        EXPECT_GT(*celsius, -50.0);
        EXPECT_LT(*celsius, 200.0);
    }
    if (const std::optional<BatteryCharge> battery = readings.battery()) {
        EXPECT_GE(battery->percent, 0.0);
    }
}

} // namespace
