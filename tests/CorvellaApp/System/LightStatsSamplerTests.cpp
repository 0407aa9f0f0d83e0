#include "CorvellaApp/System/LightStatsSampler.h"
#include "Host/Simulated/SimulatedSystemReadings.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(LightStatsSamplerTest, LoadIsMeasuredSinceItsOwnPreviousReading) {
    host::SimulatedSystemReadings machine;
    machine.setProcessorTicks(ProcessorTickCounts{{100, 1000}, {{100, 500}, {0, 500}}});
    machine.setMemoryCounters(MemoryCounters{16384000, 8192000});
    machine.setProcessorTemperature(61.5);
    machine.setBattery(BatteryCharge{75.0, false});

    LightStatsSampler sampler(machine);
    LightStatsSampler other(machine);
    const SystemStats first = sampler.snapshotLight();
    // No previous counters: no load yet, one zero per processor; the rest as the host reads it.
    SystemStats expected;
    expected.cpuCores = {0.0, 0.0};
    expected.ramUsedMB = 8000;
    expected.ramTotalMB = 16000;
    expected.cpuTempCelsius = 61.5;
    expected.batteryPercent = 75.0;
    expected.batteryCharging = false;
    EXPECT_EQ(first, expected);

    // 100 more busy ticks of 400 overall; processor 0 was fully busy.
    machine.setProcessorTicks(ProcessorTickCounts{{200, 1400}, {{200, 600}, {0, 800}}});
    const SystemStats second = sampler.snapshotLight();
    EXPECT_DOUBLE_EQ(second.cpuPercent, 25.0);
    EXPECT_EQ(second.cpuCores, (std::vector<double>{100.0, 0.0}));
    // Another sampler keeps counters of its own: this is its first reading.
    EXPECT_EQ(other.snapshotLight().cpuCores, (std::vector<double>{0.0, 0.0}));

    // Counters that cannot be read give no load and keep the previous ones for the next reading.
    machine.setProcessorTicks(std::nullopt);
    const SystemStats unreadable = sampler.snapshotLight();
    EXPECT_EQ(unreadable.cpuPercent, 0.0);
    EXPECT_TRUE(unreadable.cpuCores.empty());
    machine.setProcessorTicks(ProcessorTickCounts{{300, 1600}, {{300, 700}, {0, 900}}});
    EXPECT_DOUBLE_EQ(sampler.snapshotLight().cpuPercent, 50.0);
}

TEST(LightStatsSamplerTest, AMachineThatTellsNothingGivesAnEmptyReading) {
    host::SimulatedSystemReadings machine;
    EXPECT_EQ(LightStatsSampler(machine).snapshot(), SystemStats{});
}

} // namespace
} // namespace corvella
