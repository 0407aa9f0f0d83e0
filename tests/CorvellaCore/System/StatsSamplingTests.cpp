/*
 * Checks the arithmetic and parsing that turn raw system readings into the figures shown:
 * processor load, memory, disks, uptime, graphics name, temperature, fans and memory pressure. The
 * functions take text, counters or a key reader as arguments, so the tests need no real hardware.
 * Load comes from the difference between two counter readings, while the other figures come from a
 * single one. Missing or malformed input has to end in an empty optional, a zero or a left-out
 * entry, depending on the function.
 */
#include "CorvellaCore/System/StatsSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace corvella::StatsSampling {
namespace {

using Ticks = std::vector<CoreLoadTicks>;

TEST(StatsSamplingTest, ProcessorLoadAgainstThePreviousCounters) {
    struct Case {
        const char* what;
        std::optional<Ticks> previous;
        Ticks now;
        CPUUsage expected;
    };
    // Ticks are ordered user, system, idle, nice, and everything but idle is busy. In the wrap
    // case unsigned subtraction gives 0x10 - 0xFFFFFFF0 = 32 busy ticks against 32 idle, hence 50.
    // Unmoved counters have a total of zero, which must give 0 without a division yet still counts
    // as measured, unlike a first reading or a changed processor count.
    const Case cases[] = {
        {"first reading: one zero per processor, not measured",
         std::nullopt,
         Ticks(3),
         {0, {0, 0, 0}, false}},
        {"the processor count changed", Ticks(2), Ticks(3), {0, {0, 0, 0}, false}},
        {"per processor and weighted overall",
         Ticks{{0, 0, 0, 0}, {0, 0, 0, 0}},
         // 30 busy of 40, and 10 busy of 160: overall 40 of 200, not the mean of 75 and 6.25.
         Ticks{{10, 10, 10, 10}, {10, 0, 150, 0}},
         {20.0, {75.0, 6.25}, true}},
        {"counters that did not move", Ticks{{5, 5, 5, 5}}, Ticks{{5, 5, 5, 5}}, {0, {0}, true}},
        {"a counter that wrapped past 2^32 still gives its increase",
         Ticks{{0xFFFFFFF0u, 0, 0, 0}},
         Ticks{{0x10u, 0, 32, 0}},
         {50.0, {50.0}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cpuLoad(c.previous, c.now), c.expected);
    }
}

TEST(StatsSamplingTest, ProcStatLinesBecomeLoadTicks) {
    // The "cpu" total line is not a processor and adds no entry. For cpu0, the interrupt and steal
    // columns (6, 7, 8) join system and the I/O wait (50) joins idle. cpu1 has just four columns,
    // so the absent ones count as zero; its 4294967297 is 2^32 + 1 and becomes 1.
    const char* stat = "cpu  1 2 3 4 5 6 7 8 9 10\n"
                       "cpu0 100 2 30 400 50 6 7 8 0 0\n"
                       "cpu1 4294967297 0 0 1\n"
                       "cpu2 x 1 1 1\n"
                       "intr 1 2\nbtime 1700000000\n";
    // cpu1's user counter is cut to its low 32 bits; cpu2 is malformed and skipped.
    EXPECT_EQ(parseCoreLoadTicks(stat), (Ticks{{100, 30 + 6 + 7 + 8, 400 + 50, 2}, {1, 0, 1, 0}}));
    // With no numbered processor line the result is absent, not an empty list.
    EXPECT_EQ(parseCoreLoadTicks("cpu 1 2 3 4\n"), std::nullopt);
    EXPECT_EQ(parseCoreLoadTicks(""), std::nullopt);
}

TEST(StatsSamplingTest, MemoryFromPageCounts) {
    constexpr std::uint64_t mib = 1 << 20;
    // App memory is internal less purgeable. Cached is purgeable plus external, 200 + 300 pages =
    // 1.95 MiB, cut to 1. The used figure of 6 covers app, wired and compressed and leaves cached
    // out.
    const VMStatistics statistics{/*internal*/ 1000, /*purgeable*/ 200, /*wired*/ 512, /*compressor*/ 256,
                                  /*external*/ 300};
    // 4 KiB pages: app 800 pages = 3.125 MiB → 3; wired 2; compressed 1; cached 500 pages → 1.
    EXPECT_EQ(memoryFromVm(8 * 1024 * mib, statistics, 4096), (MemoryUsage{6, 8192, 3, 2, 1, 1}));
    VMStatistics purgeableAll = statistics;
    purgeableAll.purgeablePages = 1000;
    // Purgeable pages are not subtracted when they reach the internal count, so app memory stays
    // at the full 1000 pages (15 MiB) instead of dropping to zero or wrapping.
    EXPECT_EQ(memoryFromVm(0, purgeableAll, 16384).app, (1000 * 16384) >> 20) << "purgeable ≥ internal";
    EXPECT_EQ(memoryFromVm(0, statistics, 0), memoryFromVm(0, statistics, 4096)) << "page size 0 is 4096";
    // Without statistics the total is still reported, with the odd 5 bytes cut off.
    EXPECT_EQ(memoryFromVm(2 * mib + 5, std::nullopt, 4096), (MemoryUsage{0, 2, 0, 0, 0, 0}));
}

TEST(StatsSamplingTest, MeminfoMapsToPageCounts) {
    const char* meminfo = "MemTotal:       16384000 kB\n"
                          "Buffers:           40960 kB\n"
                          "Cached:          4096000 kB\n"
                          "Shmem:            409600 kB\n"
                          "AnonPages:       2048000 kB\n"
                          "Unevictable:        4096 kB\n"
                          "KernelStack:       16384 kB\n"
                          "PageTables:        40960 kB\n"
                          "SUnreclaim:       102400 kB\n"
                          "Zswap:             81920 kB\n";
    // Four kB make one page here. Anonymous memory gives 2048000 / 4 = 512000 and purgeable is 0.
    // Wired adds the unevictable, kernel stack, page table and unreclaimable slab amounts: 163840
    // / 4 = 40960. Shmem is taken out of Cached before Buffers is added, giving 3727360 / 4 =
    // 931840.
    EXPECT_EQ(vmStatisticsFromMeminfo(meminfo, 4096),
              (VMStatistics{512000, 0, (4096 + 16384 + 40960 + 102400) / 4, 81920 / 4,
                            (4096000 - 409600 + 40960) / 4}));
    EXPECT_EQ(meminfoBytes(meminfo, "MemTotal"), 16384000ull * 1024);
    // Without zswap the compressed swap device's use counts.
    EXPECT_EQ(vmStatisticsFromMeminfo("AnonPages: 4 kB\n", 4096, 8192)->compressorPages, 2u);
    // An unreadable AnonPages figure voids the whole result instead of counting as zero.
    EXPECT_EQ(vmStatisticsFromMeminfo("MemTotal: 4 kB\nAnonPages: x kB\n", 4096), std::nullopt);
    // The twenty-digit number does not fit in 64 bits and must be refused, not wrapped.
    EXPECT_EQ(meminfoBytes("SwapTotal: 99999999999999999999 kB\n", "SwapTotal"), std::nullopt);
}

TEST(StatsSamplingTest, DiskAndUptime) {
    // A GB here is 2^30 bytes: 2^20 blocks of 4096 bytes make exactly 4.0.
    const DiskUsage disk = diskFromStatfs(FileSystemStats{1 << 20, 1 << 19, 4096});
    EXPECT_DOUBLE_EQ(disk.totalGB, 4.0);
    EXPECT_DOUBLE_EQ(disk.usedGB, 2.0);
    EXPECT_EQ(diskFromStatfs(std::nullopt), DiskUsage{});

    // Boot time comes first, then the current time; 99.75 seconds are cut to 99. A negative or NaN
    // difference must be caught before the conversion to an unsigned integer, where it would be
    // undefined.
    EXPECT_EQ(uptimeSecs(1000.25, 1100.0), 99u);
    EXPECT_EQ(uptimeSecs(2000, 1000), 0u) << "a boot in the future";
    EXPECT_EQ(uptimeSecs(0, std::numeric_limits<double>::quiet_NaN()), 0u);
}

TEST(StatsSamplingTest, VolumesAreFilteredNamedAndOrdered) {
    // The first flag has to be stated as true: both false and absent drop the volume, and so does
    // a zero or absent total. Backup is first in and last out, so the result does not simply keep
    // the input order.
    const std::vector<VolumeResources> volumes = {
        {"/Volumes/Backup", "Backup", 100, 40, true, false},
        {"/", "Macintosh HD", 500, 100, true, true},
        {"/System/Volumes/Data", std::nullopt, 500, std::nullopt, true, true},
        {"/hidden", "Hidden", 100, 10, false, true},
        {"/unsaid", "Unsaid", 100, 10, std::nullopt, true},
        {"/empty", "Empty", 0, 0, true, true},
        {"/nototal", "NoTotal", std::nullopt, 0, true, true},
    };
    const std::vector<VolumeUsage> expected = {
        {"/", "Macintosh HD", 500, 100, true},
        // No available capacity reads as full; no name gives the last path component.
        {"/System/Volumes/Data", "Data", 500, 0, true},
        {"/Volumes/Backup", "Backup", 100, 40, false},
    };
    EXPECT_EQ(volumesFrom(volumes), expected);
    // An unstated internal flag counts as external.
    EXPECT_EQ(volumesFrom({{"/media/x", std::nullopt, 10, 0, true, std::nullopt}}).front().isInternal, false);
}

TEST(StatsSamplingTest, ChipsetModelIsTheFirstOne) {
    // The key is found behind mixed tabs and spaces, and the blanks around the value are trimmed.
    EXPECT_EQ(parseChipsetModel("Graphics/Displays:\n\n    Apple M1:\n\t  Chipset Model:  Apple M1 \n"
                                "      Chipset Model: Other\n"),
              "Apple M1");
    EXPECT_EQ(parseChipsetModel("Graphics:\n   Vendor: X\n"), std::nullopt);
    EXPECT_EQ(parseChipsetModel(""), std::nullopt);
}

// Stands in for the controller and logs the keys read, so tests can check which reads were
// avoided. A key without a value reads as absent. The reader captures this, so the object must
// outlive it.
struct FakeKeys {
    std::map<std::string, double> values;
    std::vector<std::string> asked;
    KeyReader reader() {
        return [this](const std::string& key) -> std::optional<double> {
            asked.push_back(key);
            const auto found = values.find(key);
            return found == values.end() ? std::nullopt : std::optional(found->second);
        };
    }
};

TEST(StatsSamplingTest, ProcessorTemperaturePrefersSensorsThenTheFirstPlausibleKey) {
    const std::vector<std::string> keys = {"K1", "K2", "K3"};
    FakeKeys controller;
    // Zero is not a plausible temperature, so K1 is passed over. K2 then wins by its place in the
    // list, although K3 is hotter.
    controller.values = {{"K1", 0}, {"K2", 48.5}, {"K3", 61.0}};
    const std::vector<TemperatureReading> sensors = {{"PMU tdie1", 55.2, TemperatureReading::Category::cpu},
                                                     {"GPU", 80, TemperatureReading::Category::gpu}};
    EXPECT_EQ(cpuTempFrom(sensors, keys, controller.reader()), 55.2);
    // The log is never cleared, so this check has to come before the first call that falls back to
    // the keys.
    EXPECT_TRUE(controller.asked.empty()) << "a processor sensor wins without asking the controller";
    EXPECT_EQ(cpuTempFrom({}, keys, controller.reader()), 48.5);

    controller.values = {{"K1", 0},
                         {"K2", std::numeric_limits<double>::infinity()},
                         {"K3", std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_EQ(cpuTempFrom({}, keys, controller.reader()), std::nullopt);
    EXPECT_EQ(cpuTempFrom({}, keys, {}), std::nullopt) << "no controller";
}

TEST(StatsSamplingTest, FansAreBoundedAndPlausible) {
    struct Case {
        const char* what;
        std::map<std::string, double> values;
        std::vector<double> expected;
        std::size_t asked;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The count is cut to a whole number: 2.7 means two fans, so FNum, F0Ac and F1Ac are asked,
    // three reads in all. A count of 33 is not lowered to 32; it is rejected outright after one
    // read. In the last case four fans cost five reads, and only the speed 0 is kept, since a
    // stopped fan is a valid reading.
    const Case cases[] = {
        {"an unreadable fan is left out", {{"FNum", 2.7}, {"F0Ac", 1200}}, {1200}, 3},
        {"no count", {}, {}, 1},
        {"a count that is not a number", {{"FNum", nan}, {"F0Ac", 1}}, {}, 1},
        {"a negative count", {{"FNum", -1}}, {}, 1},
        {"an absurd count asks nothing more", {{"FNum", 1e9}, {"F0Ac", 1}}, {}, 1},
        {"32 fans at most", {{"FNum", 33}}, {}, 1},
        {"speeds that are not finite or are negative are left out",
         {{"FNum", 4}, {"F0Ac", nan}, {"F1Ac", -5}, {"F2Ac", inf}, {"F3Ac", 0}},
         {0},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeKeys controller;
        controller.values = c.values;
        EXPECT_EQ(fanRPMs(controller.reader()), c.expected);
        EXPECT_EQ(controller.asked.size(), c.asked);
    }
    EXPECT_EQ(plausibleFanSpeeds({1500, nan, -1, 0}), (std::vector<double>{1500, 0}));
}

TEST(StatsSamplingTest, PressureLevelFromStallShares) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> level;
    };
    // The samples for levels 2 and 4 differ only in their avg10 figures, so the ten-second share
    // decides the level. A NaN share gives no level, as empty text does.
    const Case cases[] = {
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         1},
        {"some avg10=12.50 avg60=1.00 avg300=0.00 total=9\nfull avg10=2.00 avg60=0 avg300=0 total=1\n", 2},
        {"some avg10=40.00 avg60=1.00 avg300=0.00 total=9\nfull avg10=10.00 avg60=0 avg300=0 total=1\n", 4},
        {"", std::nullopt},
        {"some avg10=nan avg60=0\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressureLevelFromPSI(c.text), c.level) << c.text;
}

} // namespace
} // namespace corvella::StatsSampling
