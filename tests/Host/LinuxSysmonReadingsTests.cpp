/*
 * Checks the system figures read from a folder that takes the place of the file system root, so
 * the results do not hang on the hardware running the test. Each test builds LinuxSystemReadings
 * over one such root: a prepared fixture or a temporary folder filled for the case. Some results
 * are passed on to StatsSampling, which turns raw lists and reports into what is shown. Sources
 * that are absent or damaged are mostly expected as an empty optional, so that an unread figure is
 * not mistaken for zero.
 */
#include "Host/Linux/LinuxSystemReadings.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvella;

namespace {

// Real files of a container's /proc, a laptop written by hand: four processors (two efficiency
// cores numbered first), a battery on battery power beside a mouse's, mains offline, hardware
// monitors with a disk's that must not be read, a graphics card with a load figure; and a machine
// whose files are all damaged.
const std::filesystem::path fixtures = CORVELLA_SYSMON_FIXTURES;

using Ticks = std::vector<StatsSampling::CoreLoadTicks>;

TEST(LinuxSysmonReadingsTest, ReadsTheLaptopLayout) {
    const host::LinuxSystemReadings readings(fixtures / "laptop");

    const auto ticks = readings.processorLoadTicks();
    ASSERT_TRUE(ticks.has_value());
    ASSERT_EQ(ticks->size(), 4u);
    // The second and third figures are each the sum of two counters: 283 + 9 = 292 and 1000 + 8 =
    // 1008.
    EXPECT_EQ(ticks->front(), (StatsSampling::CoreLoadTicks{1393, 283 + 9, 1000 + 8, 280}));
    // The file counts in units of 1024 bytes; the product, 16694702080, no longer fits in 32 bits.
    EXPECT_EQ(readings.physicalMemoryBytes(), 16303420ull * 1024);

    const std::uint64_t page = readings.pageSize();
    // The expected values below are divided by the page size, so a zero has to end the test here.
    ASSERT_GT(page, 0u);
    // Memory figures are counted in pages, and the amounts are added up before the division so
    // that rounding happens once. With 4096-byte pages the three figures are 1048576, 262144 / 4 =
    // 65536 and 4398708 / 4 = 1099677.
    EXPECT_EQ(readings.vmStatistics(),
              (StatsSampling::VMStatistics{4194304ull * 1024 / page, 0,
                                           (16384ull + 20480 + 61440 + 163840) * 1024 / page, 0,
                                           (4603508ull - 409600 + 204800) * 1024 / page}));
    // Unlike the page counts above, swap is given in bytes: the second figure is exactly 1 GiB.
    EXPECT_EQ(readings.swapUsage(), (host::SystemReadings::SwapUsage{8388604ull * 1024, 1048576ull * 1024}));
    EXPECT_EQ(readings.memoryPressureLevel(), 2);
    EXPECT_EQ(readings.bootTime(), 1062191376.0);

    // Volumes: the internal disk and the removable one; the pseudo and network file systems are
    // not browsable and are never asked for their size.
    const auto volumes = readings.mountedVolumes();
    ASSERT_TRUE(volumes.has_value());
    // The raw list still holds the volumes that are not browsable; volumesFrom drops them, which
    // leaves two.
    const std::vector<VolumeUsage> usage = StatsSampling::volumesFrom(*volumes);
    ASSERT_EQ(usage.size(), 2u);
    EXPECT_EQ(usage[0].path, "/");
    EXPECT_TRUE(usage[0].isInternal);
    // Linux mount tables write a space in a path as an octal escape, while the path and the name
    // are expected with a plain space.
    EXPECT_EQ(usage[1].path, "/media/lena/Travel Disk");
    EXPECT_EQ(usage[1].name, "Travel Disk");
    EXPECT_FALSE(usage[1].isInternal);
    EXPECT_GT(usage[1].totalBytes, 0u);

    // A missing report becomes an empty text, so the comparison fails instead of reading an empty
    // optional.
    EXPECT_EQ(StatsSampling::parseChipsetModel(readings.displayReport().value_or("")),
              "AMD/ATI Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]");

    // Efficiency cores first and contiguous: two levels.
    EXPECT_EQ(readings.sysctlInteger("hw.logicalcpu"), 4);
    EXPECT_EQ(readings.sysctlInteger("hw.nperflevels"), 2);
    // Levels are numbered the other way round from the processors: level 0 is the performance
    // cores although the efficiency cores have the lower processor numbers. Of four processors two
    // are efficiency cores, which leaves 2 here.
    EXPECT_EQ(readings.sysctlInteger("hw.perflevel0.logicalcpu"), 2);
    EXPECT_EQ(readings.sysctlText("hw.perflevel1.name"), "Efficiency");

    const auto sensors = readings.thermalSensors();
    ASSERT_TRUE(sensors.has_value());
    std::vector<std::string> names;
    for (const auto& sensor : *sensors)
        names.push_back(sensor.product.value_or(""));
    // The order is checked as well, since the temperature below is read through a position in this
    // list.
    EXPECT_EQ(names,
              (std::vector<std::string>{"acpitz temp1", "CPU coretemp Package id 0", "CPU coretemp Core 0",
                                        "CPU coretemp Core 1", "thinkpad CPU"}));
    // Position 1 is the processor package.
    EXPECT_EQ(readings.sensorTemperature(sensors->at(1)), 62.0);
    // A fan that stands still stays in the list as 0 and is not left out.
    EXPECT_EQ(readings.fanSpeeds(), (std::vector<double>{2900, 0}));

    const auto accelerator = readings.findAccelerator();
    ASSERT_TRUE(accelerator.has_value());
    EXPECT_EQ(readings.acceleratorStatistics(*accelerator),
              (PropertyValue::Dictionary{{"Device Utilization %", 37}}));

    // The whole dictionary is compared, so an additional key would fail as much as a wrong value.
    // The charge is 30000000 of 40000000, or 75 percent.
    const PropertyValue::Dictionary expectedSource = {{"Current Capacity", 30000000},
                                                      {"Max Capacity", 40000000},
                                                      {"Power Source State", "Battery Power"},
                                                      {"Is Charging", false},
                                                      {"Time to Empty", 180}};
    EXPECT_EQ(readings.powerSourceDescription(), expectedSource);
    const auto battery = readings.findBatteryService();
    ASSERT_TRUE(battery.has_value());
    EXPECT_EQ(readings.batteryServiceProperty(*battery, "DesignCapacity"), PropertyValue(50000000));
    EXPECT_EQ(readings.batteryServiceProperty(*battery, "CycleCount"), PropertyValue(412));
    // No SMC service is offered here, so code that asks for one first learns that it is absent.
    EXPECT_FALSE(readings.smcTransport().serviceExists());
}

TEST(LinuxSysmonReadingsTest, RealSamplesOfThisKindOfMachine) {
    const host::LinuxSystemReadings readings(fixtures / "machine");
    const auto ticks = readings.processorLoadTicks();
    ASSERT_TRUE(ticks.has_value());
    // Two separate readings have to agree on the number of processors.
    EXPECT_EQ(readings.sysctlInteger("hw.logicalcpu"), static_cast<std::int64_t>(ticks->size()));
    EXPECT_EQ(readings.sysctlInteger("hw.nperflevels"), std::nullopt) << "no levels: a flat topology";
    EXPECT_TRUE(readings.vmStatistics().has_value());
    EXPECT_TRUE(readings.memoryPressureLevel().has_value());
    EXPECT_TRUE(readings.bootTime().has_value());
    // Without hardware monitors, graphics cards or batteries those sources are absent, not invented.
    EXPECT_EQ(readings.thermalSensors(), std::nullopt);
    EXPECT_EQ(readings.findAccelerator(), std::nullopt);
    EXPECT_EQ(readings.powerSourceDescription(), std::nullopt);
    EXPECT_EQ(readings.displayReport(), std::nullopt);
    // Only pseudo file systems and the root device: nothing here can be asked for its size.
    const auto volumes = readings.mountedVolumes();
    ASSERT_TRUE(volumes.has_value());
    EXPECT_FALSE(volumes->empty());
}

TEST(LinuxSysmonReadingsTest, PerformanceLevelsOnlyWhenEfficiencyCoresComeFirst) {
    struct Case {
        const char* what;
        // Paths relative to the root, with the text to write into each file.
        std::vector<std::pair<std::string, std::string>> files;
        // None where no levels are reported and the processors count as alike.
        std::optional<std::int64_t> levels;
        // The number of processors in level 0, the performance cores.
        std::optional<std::int64_t> performance;
    };
    // Levels appear only if the slower cores have the lower numbers. Performance cores 4-5 after
    // efficiency cores 0-3 give two levels with 2 processors in the first; capacities 446, 446 and
    // 1024 give two levels with 1. Performance cores 0-7 before 8-15, or a single capacity, give
    // none.
    const Case cases[] = {
        {"hybrid Intel numbers its performance cores first",
         {{"sys/devices/cpu_core/cpus", "0-7\n"}, {"sys/devices/cpu_atom/cpus", "8-15\n"}},
         std::nullopt,
         std::nullopt},
        {"efficiency cores first",
         {{"sys/devices/cpu_core/cpus", "4-5\n"}, {"sys/devices/cpu_atom/cpus", "0-3\n"}},
         2,
         2},
        {"ARM capacities, little cores first",
         {{"sys/devices/system/cpu/cpu0/cpu_capacity", "446\n"},
          {"sys/devices/system/cpu/cpu1/cpu_capacity", "446\n"},
          {"sys/devices/system/cpu/cpu2/cpu_capacity", "1024\n"}},
         2,
         1},
        {"one capacity for all",
         {{"sys/devices/system/cpu/cpu0/cpu_capacity", "1024\n"}},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case, so that no file of an earlier case can decide a later one.
        test::TemporaryDirectory root;
        for (const auto& [name, text] : c.files)
            root.write(name, text);
        // Built only after the files are written, so it makes no difference whether they are read
        // now or when a figure is asked for.
        const host::LinuxSystemReadings readings(root.path());
        EXPECT_EQ(readings.sysctlInteger("hw.nperflevels"), c.levels);
        EXPECT_EQ(readings.sysctlInteger("hw.perflevel0.logicalcpu"), c.performance);
    }
}

TEST(LinuxSysmonReadingsTest, DamagedFilesGiveUnreadFigures) {
    host::LinuxSystemReadings readings(fixtures / "damaged");
    EXPECT_EQ(readings.processorLoadTicks(), std::nullopt);
    EXPECT_EQ(readings.physicalMemoryBytes(), std::nullopt);
    EXPECT_EQ(readings.vmStatistics(), std::nullopt);
    EXPECT_EQ(readings.memoryPressureLevel(), std::nullopt);
    EXPECT_EQ(readings.bootTime(), std::nullopt);
    // The sensor is still listed although its temperature cannot be read: finding sensors and
    // reading them are separate steps, and only the second fails here.
    EXPECT_EQ(readings.sensorTemperature(readings.thermalSensors()->at(0)), std::nullopt);
    EXPECT_TRUE(readings.fanSpeeds().empty());
    EXPECT_EQ(readings.findAccelerator(), std::nullopt);
    // An empty list, not an empty optional: the comparison holds only if a list was returned and
    // has no entries.
    EXPECT_EQ(readings.mountedVolumes(), std::vector<StatsSampling::VolumeResources>{});
}

} // namespace
