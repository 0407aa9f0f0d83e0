#include "CorvellaApp/System/LightStatsSampler.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

std::string procStat(std::uint64_t user, std::uint64_t idle, std::uint64_t core0Idle) {
    // user nice system idle iowait irq softirq steal guest guest_nice
    return "cpu  " + std::to_string(user) + " 0 0 " + std::to_string(idle) + " 0 0 0 0 0 0\n" + "cpu0 " +
           std::to_string(user) + " 0 0 " + std::to_string(core0Idle) + " 0 0 0 0 0 0\n" + "cpu1 0 0 0 " +
           std::to_string(idle) + " 0 0 0 0 0 0\n" + "intr 12345 0 0\nctxt 99\n";
}

TEST(LightStatsSamplerTest, ReadsAFakeMachine) {
    test::TemporaryDirectory root;
    root.write("proc/stat", procStat(100, 900, 400));
    root.write("proc/meminfo",
               "MemTotal:       16384000 kB\nMemFree:  1000 kB\nMemAvailable:    8192000 kB\n");
    root.write("sys/class/hwmon/hwmon0/name", "acpitz\n");
    root.write("sys/class/hwmon/hwmon0/temp1_input", "27800\n");
    root.write("sys/class/hwmon/hwmon1/name", "coretemp\n");
    root.write("sys/class/hwmon/hwmon1/temp1_input", "61500\n");
    root.write("sys/class/power_supply/AC/type", "Mains\n");
    root.write("sys/class/power_supply/BAT0/type", "Battery\n");
    root.write("sys/class/power_supply/BAT0/present", "1\n");
    root.write("sys/class/power_supply/BAT0/energy_now", "30000000\n");
    root.write("sys/class/power_supply/BAT0/energy_full", "40000000\n");
    root.write("sys/class/power_supply/BAT0/status", "Discharging\n");

    LightStatsSampler sampler(root.path());
    const SystemStats first = sampler.snapshotLight();
    // No previous counters: no load yet, one zero per core.
    EXPECT_EQ(first.cpuPercent, 0.0);
    EXPECT_EQ(first.cpuCores, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(first.ramTotalMB, 16000u);
    EXPECT_EQ(first.ramUsedMB, 8000u);
    EXPECT_EQ(first.cpuTempCelsius, 61.5);
    EXPECT_EQ(first.batteryPercent, 75.0);
    EXPECT_EQ(first.batteryCharging, false);

    // 100 more busy ticks and 300 more idle ones overall; core 0 was fully busy.
    root.write("proc/stat", procStat(200, 1200, 400));
    root.write("sys/class/power_supply/BAT0/status", "Full\n");
    const SystemStats second = sampler.snapshotLight();
    EXPECT_DOUBLE_EQ(second.cpuPercent, 25.0);
    EXPECT_EQ(second.cpuCores, (std::vector<double>{100.0, 0.0}));
    EXPECT_EQ(second.batteryCharging, true);
}

TEST(LightStatsSamplerTest, AMachineWithoutSensorsOrBatteryLeavesThemAbsent) {
    test::TemporaryDirectory root;
    root.write("proc/stat", procStat(1, 1, 1));
    root.write("sys/class/thermal/thermal_zone0/type", "acpitz\n");
    root.write("sys/class/thermal/thermal_zone0/temp", "40000\n");
    root.write("sys/class/power_supply/AC/type", "Mains\n");

    const SystemStats stats = LightStatsSampler(root.path()).snapshotLight();
    EXPECT_EQ(stats.cpuTempCelsius, std::nullopt);
    EXPECT_EQ(stats.batteryPercent, std::nullopt);
    EXPECT_EQ(stats.batteryCharging, std::nullopt);
    // No meminfo at all: memory stays at its empty value.
    EXPECT_EQ(stats.ramTotalMB, 0u);
}

TEST(LightStatsSamplerTest, ParsersRejectDamagedText) {
    EXPECT_TRUE(LightStatsSampler::parseProcStat("").empty());
    EXPECT_TRUE(LightStatsSampler::parseProcStat("cpu  a b c d\n").empty());
    EXPECT_EQ(LightStatsSampler::parseMemInfo("MemFree: 10 kB\n"), std::nullopt);
    // Available above the total never makes the used amount wrap around.
    const auto memory = LightStatsSampler::parseMemInfo("MemTotal: 2048 kB\nMemAvailable: 4096 kB\n");
    ASSERT_TRUE(memory.has_value());
    EXPECT_EQ(memory->usedMB, 0u);
    EXPECT_EQ(memory->totalMB, 2u);
    // Counters that went backwards (a wrapped or reset counter) give no load instead of a huge one.
    EXPECT_EQ(LightStatsSampler::loadPercent({500, 1000}, {400, 1100}), 0.0);
}

TEST(LightStatsSamplerTest, ReadsThisMachine) {
    LightStatsSampler sampler;
    sampler.snapshotLight();
    const SystemStats stats = sampler.snapshotLight();
    EXPECT_GT(stats.ramTotalMB, 0u);
    EXPECT_LE(stats.ramUsedMB, stats.ramTotalMB);
    EXPECT_GE(stats.cpuPercent, 0.0);
    EXPECT_LE(stats.cpuPercent, 100.0);
    EXPECT_FALSE(stats.cpuCores.empty());
}

} // namespace
} // namespace corvella
