/*
 * Checks how the sampler turns raw system readings into one set of figures, full or light. A
 * simulated machine supplies the readings, a test changes it between snapshots, and call counters
 * show which sources were asked and how often. State kept by a sampler matters throughout:
 * processor load is the difference from its own previous counters, and lookups such as the
 * graphics name are made once and remembered, even when they found nothing. Tests that need a
 * fresh start therefore make a new sampler over the same machine.
 */
#include "CorvellaApp/System/SystemStatsService.h"
#include "Host/Simulated/SimulatedClock.h"
#include "Host/Simulated/SimulatedSystemReadings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvella {
namespace {

using host::SimulatedSystemReadings;
using Machine = SimulatedSystemReadings::Machine;
using Ticks = std::vector<StatsSampling::CoreLoadTicks>;

// Gives fixed figures and counts its calls, so a test can tell a source that was not asked from
// one that had nothing to say.
class CountingNetwork final : public NetworkReader {
public:
    NetworkThroughput throughputKbps() override {
        ++throughputCalls;
        return {12.5, 3.0};
    }
    NetworkStatus status() override {
        ++statusCalls;
        return {true, "Wi-Fi", "Home", "192.168.1.20"};
    }
    int throughputCalls = 0;
    int statusCalls = 0;
};

// A laptop: two processors, 8 GiB, a processor sensor and a board sensor, a battery on mains.
void laptop(Machine& machine) {
    // The third number of each processor is its idle time; the load is the share of the other
    // ticks in the growth since the last reading. The tests below rely on these starting values.
    machine.loadTicks = Ticks{{100, 0, 100, 0}, {0, 0, 200, 0}};
    machine.physicalMemoryBytes = 8ull << 30;
    // 256 pages make one MB, as with pages of 4 KiB. The first figure thus becomes 512 MB for
    // applications, the third 256 MB wired and the fifth 1024 MB cached.
    machine.vmStatistics = StatsSampling::VMStatistics{512 * 256, 0, 256 * 256, 0, 1024 * 256};
    machine.swap = host::SystemReadings::SwapUsage{2ull << 30, 1ull << 29};
    // In blocks of 4096 bytes this is 4 GiB in total with 1 GiB free, hence 3 of 4 GB used.
    machine.fileSystems["/"] = {1 << 20, 1 << 18, 4096};
    machine.volumes =
        std::vector<StatsSampling::VolumeResources>{{"/", "root", 4ll << 30, 1ll << 30, true, true}};
    machine.displayReport = "      Chipset Model: AMD Navi 21\n";
    machine.bootTime = 1000.0;
    machine.sensors =
        std::vector<host::ThermalSensorService>{{"CPU k10temp Tctl", "t0"}, {"nvme Composite", "t1"}};
    machine.sensorTemperatures = {{"t0", 55.2}, {"t1", 38.0}};
    machine.accelerator = "card0";
    // Over 100 on purpose: the full reading passes the percentage on as it is, without limiting
    // it.
    machine.acceleratorStatistics["card0"] = {{"Device Utilization %", 130}};
    // The charge is a share of the maximum and not a percentage by itself: 50 of 80 gives 62.5%.
    machine.powerSource = PropertyValue::Dictionary{{"Current Capacity", 50},
                                                    {"Max Capacity", 80},
                                                    {"Power Source State", "AC Power"},
                                                    {"Time to Empty", 185}};
    machine.batteryService = "BAT0";
    // Health compares the capacity now with the design: 4000 of 5000 gives 80%.
    machine.batteryProperties = {
        {"DesignCapacity", 5000}, {"NominalChargeCapacity", 4000}, {"CycleCount", 12}};
    machine.pressureLevel = 2;
    machine.fanSpeeds = {1200, std::numeric_limits<double>::quiet_NaN(), -3};
}

// Starts without a management controller, so a test that wants one must switch it on before the
// sampler's first reading. Samplers see later updates of the readings, and those made from one
// fixture share the machine but not their counters.
struct Fixture {
    SimulatedSystemReadings readings;
    host::SimulatedClock clock;
    std::shared_ptr<CountingNetwork> network = std::make_shared<CountingNetwork>();

    Fixture() {
        readings.smc().setServiceMissing(true);
        readings.update(laptop);
        clock.setNow(Date::fromSecondsSince1970(1100.5));
    }
    SystemStatsService sampler() {
        return SystemStatsService(readings, clock, network, [] { return CPUTopology::flat(2); });
    }
};

TEST(SystemStatsServiceTest, FullReadingFillsEveryFigure) {
    Fixture f;
    SystemStatsService sampler = f.sampler();
    const SystemStats first = sampler.snapshot();

    SystemStats expected;
    expected.cpuCores = {0, 0};
    expected.cpuTopology = CPUTopology::flat(2);
    // Applications and wired memory, 512 + 256; the 1024 MB of cache are not counted as used.
    expected.ramUsedMB = 768;
    expected.ramTotalMB = 8192;
    expected.swapUsedMB = 512;
    expected.swapTotalMB = 2048;
    expected.ramAppMB = 512;
    expected.ramWiredMB = 256;
    expected.ramCachedMB = 1024;
    expected.memoryPressureLevel = 2;
    expected.diskUsedGB = 3;
    expected.diskTotalGB = 4;
    expected.volumes = {{"/", "root", 4ull << 30, 1ull << 30, true}};
    expected.gpuName = "AMD Navi 21";
    expected.gpuPercent = 130;
    expected.networkConnected = true;
    expected.networkType = "Wi-Fi";
    expected.networkName = "Home";
    expected.networkLocalIP = "192.168.1.20";
    expected.networkDownloadKbps = 12.5;
    expected.networkUploadKbps = 3.0;
    expected.cpuTempCelsius = 55.2;
    expected.temperatures = {{"CPU k10temp Tctl", 55.2, TemperatureReading::Category::cpu, "0"},
                             {"nvme Composite", 38.0, TemperatureReading::Category::system, "1"}};
    expected.batteryPercent = 62.5;
    expected.batteryCharging = true;
    expected.batteryHealth = BatteryHealth{80, 12, BatteryHealth::Condition::normal, 185};
    // The clock stands at 1100.5 and the machine started at 1000, so 100.5 s are cut to whole
    // seconds.
    expected.uptimeSecs = 100;
    // Without a management controller the monitors' fans count, the implausible ones left out.
    expected.fanRPMs = {1200};
    // The first reading has no earlier counters: its zeros are no measure of the load.
    expected.cpuMeasured = false;
    EXPECT_EQ(first, expected);

    // 100 busy of 200 on the first processor, none on the second.
    f.readings.update([](Machine& m) { m.loadTicks = Ticks{{200, 0, 200, 0}, {0, 0, 400, 0}}; });
    const SystemStats second = sampler.snapshot();
    EXPECT_TRUE(second.cpuMeasured);
    EXPECT_EQ(second.cpuCores, (std::vector<double>{50, 0}));
    // The mean over the processors: (50 + 0) / 2.
    EXPECT_DOUBLE_EQ(second.cpuPercent, 25);
    // The graphics name, the sensors and the battery entry are looked up once.
    EXPECT_EQ(f.readings.calls("displayReport"), 1);
    EXPECT_EQ(f.readings.calls("thermalSensors"), 1);
    EXPECT_EQ(f.readings.calls("findBatteryService"), 1);
    EXPECT_EQ(f.readings.calls("findAccelerator"), 1);
    // The network reader, by contrast, is asked at each full reading, since its status can change.
    EXPECT_EQ(f.network->statusCalls, 2);
}

TEST(SystemStatsServiceTest, LightReadingTakesOnlyTheCheapFigures) {
    Fixture f;
    f.readings.update([](Machine& m) { m.temperature = 61.5; });
    SystemStatsService sampler = f.sampler();
    const SystemStats light = sampler.snapshotLight();

    SystemStats expected;
    expected.cpuCores = {0, 0};
    expected.cpuTopology = CPUTopology::flat(2);
    expected.ramUsedMB = 768;
    expected.ramTotalMB = 8192;
    // No controller: the processor's own monitor.
    expected.cpuTempCelsius = 61.5;
    expected.batteryPercent = 62.5;
    expected.batteryCharging = true;
    expected.cpuMeasured = false;
    EXPECT_EQ(light, expected);
    // The figures alone could not prove this: a source might be asked and its answer dropped. The
    // counters show that the light reading leaves these alone.
    for (const char* expensive : {"thermalSensors", "mountedVolumes", "displayReport", "findAccelerator",
                                  "findBatteryService", "fileSystemStats", "swapUsage", "fanSpeeds"})
        EXPECT_EQ(f.readings.calls(expensive), 0) << expensive;
    EXPECT_EQ(f.network->statusCalls + f.network->throughputCalls, 0);

    // Each sampler keeps its own counters.
    f.readings.update([](Machine& m) { m.loadTicks = Ticks{{300, 0, 100, 0}, {0, 0, 400, 0}}; });
    // The first processor gained 200 busy ticks and no idle ones, the second only idle ones.
    EXPECT_EQ(sampler.snapshotLight().cpuCores, (std::vector<double>{100, 0}));
    SystemStatsService other = f.sampler();
    EXPECT_EQ(other.snapshotLight().cpuCores, (std::vector<double>{0, 0}));
}

TEST(SystemStatsServiceTest, UnreadableSourcesLeaveTheirFieldsUnread) {
    Fixture f;
    f.readings.update([](Machine& m) { m = Machine{}; });
    // Without a network reader the network figures stay unread too.
    SystemStatsService sampler(f.readings, f.clock, nullptr, [] { return CPUTopology::flat(2); });
    SystemStats expected;
    expected.cpuTopology = CPUTopology::flat(2);
    expected.cpuMeasured = false;
    EXPECT_EQ(sampler.snapshot(), expected);
    EXPECT_EQ(sampler.snapshotLight(), expected);

    // Counters that cannot be read keep the previous ones for the next reading.
    f.readings.update([](Machine& m) { m.loadTicks = Ticks{{0, 0, 0, 0}}; });
    // Sets the counters to compare with. The unreadable reading that follows gives no cores, but
    // the one after it still measures from here: 10 busy of 40 ticks is 25%.
    sampler.snapshotLight();
    f.readings.update([](Machine& m) { m.loadTicks.reset(); });
    EXPECT_TRUE(sampler.snapshotLight().cpuCores.empty());
    f.readings.update([](Machine& m) { m.loadTicks = Ticks{{10, 0, 30, 0}}; });
    EXPECT_DOUBLE_EQ(sampler.snapshotLight().cpuPercent, 25);
}

TEST(SystemStatsServiceTest, BatteryWearOnlyWithACharge) {
    Fixture f;
    f.readings.update([](Machine& m) {
        m.powerSource = PropertyValue::Dictionary{{"Power Source State", "AC Power"}};
    });
    SystemStatsService sampler = f.sampler();
    EXPECT_EQ(sampler.snapshot().batteryHealth, std::nullopt);
    // Without a charge there is no battery to describe, so the entry is not even looked for.
    EXPECT_EQ(f.readings.calls("findBatteryService"), 0);

    // A charge without a battery entry: looked up once, never again.
    f.readings.update([](Machine& m) {
        m.powerSource = PropertyValue::Dictionary{{"Current Capacity", 5}, {"Max Capacity", 10}};
        m.batteryService.reset();
    });
    EXPECT_EQ(sampler.snapshot().batteryHealth, std::nullopt);
    EXPECT_EQ(sampler.snapshot().batteryPercent, 50.0);
    EXPECT_EQ(f.readings.calls("findBatteryService"), 1);
}

TEST(SystemStatsServiceTest, TheControllerIsOpenedOnceAndAskedForTemperatureAndFans) {
    Fixture f;
    auto& smc = f.readings.smc();
    smc.setServiceMissing(false);
    // A reading of 0 is not taken for a temperature; the 48.5 of the other key is used instead.
    smc.setFloat("Tp09", 0);
    smc.setFloat("Tp0T", 48.5);
    smc.setFloat("FNum", 2);
    smc.setFloat("F0Ac", 1800);
    f.readings.update([](Machine& m) {
        m.sensors = std::vector<host::ThermalSensorService>{{"nvme Composite", "t1"}};
        // Differs from the controller's 48.5, so the result shows which of the two comes first.
        m.temperature = 70;
    });
    SystemStatsService sampler = f.sampler();
    EXPECT_EQ(sampler.snapshotLight().cpuTempCelsius, 48.5);
    const SystemStats full = sampler.snapshot();
    EXPECT_EQ(full.cpuTempCelsius, 48.5) << "no processor sensor: the controller's keys";
    EXPECT_EQ(full.fanRPMs, std::vector<double>{1800}) << "the unreadable second fan is left out";
    EXPECT_EQ(smc.openCount(), 1);

    // A processor sensor beats the controller.
    f.readings.update([](Machine& m) {
        m.sensors = std::vector<host::ThermalSensorService>{{"CPU coretemp Package id 0", "t0"}};
    });
    SystemStatsService second = f.sampler();
    // Hotter than the sensor's 55.2, so neither the controller's value nor the higher of the two
    // can pass for the right answer.
    f.readings.smc().setFloat("Tp09", 61.0);
    EXPECT_EQ(second.snapshot().cpuTempCelsius, 55.2);
}

TEST(SystemStatsServiceTest, AControllerThatFailsToOpenIsNotRetried) {
    Fixture f;
    f.readings.smc().setServiceMissing(false);
    f.readings.smc().setOpenCode(-536870201);
    // The key has a plausible value ready: if it were read in spite of the failed opening, 50
    // would turn up as the temperature.
    f.readings.smc().setFloat("Tp09", 50);
    f.readings.update([](Machine& m) { m.sensors.reset(); });
    SystemStatsService sampler = f.sampler();
    sampler.snapshotLight();
    const SystemStats full = sampler.snapshot();
    EXPECT_EQ(f.readings.smc().openCount(), 1);
    EXPECT_EQ(full.cpuTempCelsius, std::nullopt);
    EXPECT_TRUE(full.temperatures.empty());
    EXPECT_TRUE(f.readings.smc().readKeys().empty());
}

TEST(SystemStatsServiceTest, AFailedDisplayReportIsNotRepeated) {
    Fixture f;
    f.readings.update([](Machine& m) { m.displayReport = "Graphics:\n"; });
    SystemStatsService sampler = f.sampler();
    EXPECT_EQ(sampler.snapshot().gpuName, std::nullopt);
    // This report would give a name. That it stays unset shows the first, empty result is
    // remembered too.
    f.readings.update([](Machine& m) { m.displayReport = "Chipset Model: Late\n"; });
    EXPECT_EQ(sampler.snapshot().gpuName, std::nullopt);
    EXPECT_EQ(f.readings.calls("displayReport"), 1);
}

} // namespace
} // namespace corvella
