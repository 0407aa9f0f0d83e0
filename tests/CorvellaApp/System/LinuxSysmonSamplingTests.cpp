// The machine's figures as the sampler and the sensor reader make them from the Linux readings of
// made-up /proc and /sys trees (the trees' own readings are tested with the host).
#include "CorvellaApp/System/SMCReader.h"
#include "CorvellaApp/System/SystemStatsService.h"
#include "Host/Linux/LinuxSMCTransport.h"
#include "Host/Linux/LinuxSystemReadings.h"
#include "Host/Simulated/SimulatedClock.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvella;

namespace {

// A laptop written by hand (see the host's tests), and a machine whose files are all damaged.
const std::filesystem::path fixtures = CORVELLA_SYSMON_FIXTURES;

TEST(LinuxSysmonSamplingTest, AFullReadingOfTheLaptop) {
    host::LinuxSystemReadings readings(fixtures / "laptop");
    host::SimulatedClock clock;
    clock.setNow(Date::fromSecondsSince1970(1062191376.0 + 3600.7));
    SystemStatsService sampler(readings, clock, nullptr, [] { return CPUTopology::flat(4); });
    const SystemStats stats = sampler.snapshot();

    EXPECT_EQ(stats.cpuCores, (std::vector<double>(4, 0.0)));
    EXPECT_EQ(stats.ramTotalMB, 16303420u / 1024);
    EXPECT_EQ(stats.ramAppMB, 4096u);
    EXPECT_EQ(stats.ramWiredMB, 256u);
    EXPECT_EQ(stats.ramUsedMB, 4096u + 256u);
    EXPECT_EQ(stats.swapUsedMB, 1024u);
    EXPECT_EQ(stats.memoryPressureLevel, 2);
    EXPECT_EQ(stats.gpuPercent, 37.0);
    EXPECT_EQ(stats.batteryPercent, 75.0);
    EXPECT_EQ(stats.batteryCharging, false);
    EXPECT_EQ(stats.batteryHealth, (BatteryHealth{80, 412, BatteryHealth::Condition::normal, 180}));
    EXPECT_EQ(stats.uptimeSecs, 3600u);
    // The implausible 200 degrees of Core 1 is dropped; the hottest processor sensor wins.
    EXPECT_EQ(stats.temperatures.size(), 4u);
    EXPECT_EQ(stats.cpuTempCelsius, 62.0);
    EXPECT_EQ(stats.fanRPMs, (std::vector<double>{2900, 0}));
    EXPECT_EQ(stats.thermalStateRawValue, 0);
}

TEST(LinuxSysmonSamplingTest, DamagedFilesGiveUnreadFigures) {
    host::LinuxSystemReadings readings(fixtures / "damaged");
    host::SimulatedClock clock;
    SystemStatsService sampler(readings, clock, nullptr, [] { return CPUTopology::flat(0); });
    SystemStats expected;
    expected.cpuTopology = CPUTopology::flat(0);
    expected.cpuMeasured = false;
    // A battery without a readable charge or status tells nothing. The folder itself is a real
    // file system, so the start-up disk is measured.
    const SystemStats stats = sampler.snapshot();
    EXPECT_GT(stats.diskTotalGB, 0.0);
    expected.diskTotalGB = stats.diskTotalGB;
    expected.diskUsedGB = stats.diskUsedGB;
    EXPECT_EQ(stats, expected);
}

TEST(LinuxSysmonSamplingTest, TheAppleSMCDriverAnswersTheControllerKeys) {
    test::TemporaryDirectory root;
    root.write("sys/devices/platform/applesmc.768/temp1_label", "TB0T\n");
    root.write("sys/devices/platform/applesmc.768/temp1_input", "30000\n");
    root.write("sys/devices/platform/applesmc.768/temp2_label", "TC0P\n");
    root.write("sys/devices/platform/applesmc.768/temp2_input", "51250\n");
    root.write("sys/devices/platform/applesmc.768/fan1_input", "1999\n");
    root.write("sys/devices/platform/applesmc.768/fan2_input", "2100\n");
    host::LinuxSMCTransport transport(root.path());
    SMCReader reader(transport);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.readFloatValue("TC0P"), 51.25);
    EXPECT_EQ(reader.readFloatValue("FNum"), 2.0);
    EXPECT_EQ(reader.readFloatValue("F1Ac"), 2100.0);
    EXPECT_FALSE(reader.readFloatValue("Tp09"));

    const test::TemporaryDirectory empty;
    host::LinuxSMCTransport absent(empty.path());
    SMCReader none(absent);
    EXPECT_FALSE(none.open());
}

} // namespace
