/*
 * Fixes the exact wording of the figures on the system cards: sizes, percentages, durations,
 * rates, fan speeds, busiest apps and the network line. The functions turn numbers or a
 * SystemStats value into text, or into the small values behind it. The tables concentrate on the
 * points where a unit changes and on how a figure is rounded or cut. Missing totals, negative
 * numbers, NaN and infinity must come out as ordinary text, not as "nan" or an undefined
 * conversion.
 */
#include "CorvellaCore/System/SystemCardText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvella {
namespace {

using namespace SystemCardText;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(SystemCardTextTests, MemoryAndStorageFormats) {
    // Both figures are in MB and are divided by 1024: 11571 / 1024 = 11.2998, shown as 11.3.
    EXPECT_EQ(gigabytePair(11571, 16384), "11.3 / 16.0 GB");
    EXPECT_EQ(gigabytePair(512, 1024), "0.5 / 1.0 GB");
    EXPECT_EQ(gigabytes(0), "0 MB");
    EXPECT_EQ(gigabytes(1023), "1023 MB");
    EXPECT_EQ(gigabytes(1024), "1.0 GB");
    EXPECT_EQ(gigabytes(1536), "1.5 GB");
    EXPECT_EQ(diskText(120.4, 494.4), "120 / 494 GB");
    EXPECT_EQ(diskText(nan, -3), "0 / 0 GB");
    EXPECT_EQ(volumeSizeText(0) + " / " + volumeSizeText(0), "0 GB / 0 GB");
    // Volume sizes are in bytes and divided by 2^30: 465.76 rounds to 466, not the 500 of a
    // decimal gigabyte.
    EXPECT_EQ(volumeSizeText(500107862016ULL), "466 GB");
}

TEST(SystemCardTextTests, PercentagesWithoutTotalsAreZero) {
    SystemStats stats;
    // Default stats have zero totals, so the division has to be avoided; 0 / 0 would be NaN.
    EXPECT_EQ(ramPercent(stats), 0);
    EXPECT_EQ(swapPercent(stats), 0);
    EXPECT_EQ(diskPercent(stats), 0);
    stats.ramUsedMB = 4096;
    stats.ramTotalMB = 16384;
    stats.diskUsedGB = 50;
    stats.diskTotalGB = 200;
    EXPECT_DOUBLE_EQ(ramPercent(stats), 25);
    EXPECT_DOUBLE_EQ(diskPercent(stats), 25);
    // A NaN total compares false with zero either way, so a plain "equals zero" or "below zero"
    // test would let it through.
    stats.diskTotalGB = nan;
    EXPECT_EQ(diskPercent(stats), 0);
}

TEST(SystemCardTextTests, UptimeKbpsAndBatteryTimeTables) {
    // At most two units are shown and the rest is cut: 90061 s is 1 d 1 h 1 min 1 s and reads "1d
    // 1h". 273600 s is 3 days (259200) plus 14400 s, which is 4 hours.
    const std::vector<std::pair<std::uint64_t, std::string>> uptimes{
        {0, "0m"},         {59, "0m"},        {3599, "59m"},      {3600, "1h 0m"},
        {86399, "23h 59m"}, {86400, "1d 0h"}, {90061, "1d 1h"}, {273600, "3d 4h"}};
    for (const auto& [seconds, text] : uptimes)
        EXPECT_EQ(uptimeText(seconds), text) << seconds;

    // The unit is chosen before rounding: 1023.6 is still below 1024, so it stays in KB/s and then
    // rounds to "1024 KB/s".
    const std::vector<std::pair<double, std::string>> rates{
        {0, "0 KB/s"},       {512, "512 KB/s"},     {1023.4, "1023 KB/s"}, {1023.6, "1024 KB/s"},
        {1024, "1.0 MB/s"},  {1536, "1.5 MB/s"},    {nan, "0 KB/s"},       {-20, "0 KB/s"},
        {HUGE_VAL, "0 KB/s"}};
    for (const auto& [rate, text] : rates)
        EXPECT_EQ(formatKbps(rate), text) << rate;

    // The input is in minutes: 125 = 2 × 60 + 5, with the minutes padded to two digits.
    EXPECT_EQ(batteryTimeText(125), "2:05");
    EXPECT_EQ(batteryTimeText(59), "0:59");
    EXPECT_EQ(batteryTimeText(600), "10:00");
    EXPECT_EQ(batteryTimeText(-4), "0:00");

    EXPECT_EQ(percentText(40.4), "40%");
    EXPECT_EQ(degreesText(89.6), "90°C");
}

TEST(SystemCardTextTests, ThermalStatesAndTheirWarning) {
    // Unknown states do not all behave alike: 7 lies above the known range and warns, -1 lies
    // below it and does not.
    const std::vector<std::tuple<int, std::string, bool>> cases{
        {0, "Normal", false}, {1, "Fair", false},    {2, "Serious", true},
        {3, "Critical", true}, {7, "Unknown", true}, {-1, "Unknown", false}};
    for (const auto& [raw, name, warns] : cases) {
        EXPECT_EQ(thermalStateName(raw), name) << raw;
        EXPECT_EQ(thermalStateWarns(raw), warns) << raw;
    }
}

TEST(SystemCardTextTests, FanFiguresAreNumberedOnlyWithSeveralFansAndNeverCastBadSpeeds) {
    // Speeds are cut, not rounded: 1234.9 gives 1234.
    EXPECT_EQ(fanFigures({1234.9}), (std::vector<FanFigure>{{std::nullopt, 1234}}));
    EXPECT_EQ(fanFigures({1200, 2400.7}), (std::vector<FanFigure>{{1, 1200}, {2, 2400}}));
    // Bad speeds are dropped before the fans are counted, so the one left over has no number.
    EXPECT_EQ(fanFigures({nan, HUGE_VAL, -5, 900}), (std::vector<FanFigure>{{std::nullopt, 900}}));
    // A finite but absurd speed is capped at 1000000 before the integer conversion, which 1e300
    // would overflow. It still counts as a fan.
    EXPECT_EQ(fanFigures({1e300, 10}), (std::vector<FanFigure>{{1, 1000000}, {2, 10}}));
    EXPECT_TRUE(fanFigures({}).empty());
}

TEST(SystemCardTextTests, BusiestAppsAreTheTopThreeByProcessorWithTiesInModelOrder) {
    auto app = [](std::string name, double cpu) {
        AppUsage usage;
        usage.name = std::move(name);
        usage.cpuPercent = cpu;
        return usage;
    };
    EXPECT_EQ(busiestAppsText({}), "");
    // Editor and Mail tie at 12.5 and keep their input order, so the sort must be stable. NaN
    // breaks the ordering a sort relies on; Stuck's figure must neither appear nor disturb the
    // others.
    EXPECT_EQ(busiestAppsText({app("Editor", 12.5), app("Browser", 40), app("Mail", 12.5), app("Chat", 3),
                               app("Stuck", nan)}),
              "Browser 40%, Editor 13%, Mail 13%");
}

TEST(SystemCardTextTests, NetworkSymbolAndLine) {
    SystemStats stats;
    EXPECT_EQ(networkSymbol(stats), "wifi.slash");
    stats.networkConnected = true;
    stats.networkType = "Ethernet";
    EXPECT_EQ(networkSymbol(stats), "network");
    EXPECT_EQ(networkLine(stats, "Connected"), "Ethernet");
    stats.networkType = "Wi-Fi";
    stats.networkName = "Home";
    EXPECT_EQ(networkSymbol(stats), "wifi");
    EXPECT_EQ(networkLine(stats, "Connected"), "Wi-Fi · Home");
    // The type is matched with its exact case, so "wi-fi" gets the general network symbol.
    stats.networkType = "wi-fi";
    EXPECT_EQ(networkSymbol(stats), "network");
    // The caller's word takes the place of a missing type; while a type is set it is not used.
    stats.networkType.reset();
    stats.networkName = "Office";
    EXPECT_EQ(networkLine(stats, "Connected"), "Connected · Office");
}

} // namespace
} // namespace corvella
