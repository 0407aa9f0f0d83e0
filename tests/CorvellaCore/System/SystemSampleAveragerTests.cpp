#include "CorvellaCore/System/SystemSampleAverager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace corvella {
namespace {

// 2026-12-10 12:00:00 UTC.
constexpr double noon = 1796904000.0;

SystemStats reading(double cpu, std::uint64_t used, std::uint64_t total, std::optional<double> temperature) {
    SystemStats stats;
    stats.cpuPercent = cpu;
    stats.ramUsedMB = used;
    stats.ramTotalMB = total;
    stats.cpuTempCelsius = temperature;
    return stats;
}

TEST(SystemSampleAveragerTest, AMinuteComesOutWhenTheNextMinuteBegins) {
    SystemSampleAverager averager;
    // Four readings inside 12:00 return nothing, the first one included.
    EXPECT_EQ(averager.add(reading(10, 100, 1000, 50.0), Date{noon + 5}), std::nullopt);
    EXPECT_EQ(averager.add(reading(20, 200, 1000, std::nullopt), Date{noon + 20}), std::nullopt);
    EXPECT_EQ(averager.add(reading(30, 300, 1000, 70.0), Date{noon + 35}), std::nullopt);
    EXPECT_EQ(averager.add(reading(40, 400, 1000, std::nullopt), Date{noon + 50}), std::nullopt);

    // 12:01:05 closes 12:00 with the means (temperature over the two readings that had one)...
    const auto point = averager.add(reading(90, 0, 0, std::nullopt), Date{noon + 65});
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, (SystemSample{Date{noon}, 25.0, 25.0, 60.0}));

    // ...and is itself the first reading of 12:01, whose memory total of 0 counts as 0 %.
    EXPECT_EQ(averager.minute, Date{noon + 60});
    EXPECT_EQ(averager.count, 1);
    EXPECT_EQ(averager.cpu, 90.0);
    EXPECT_EQ(averager.memory, 0.0);
    EXPECT_EQ(averager.temperatureCount, 0);

    const auto next = averager.add(reading(0, 0, 0, std::nullopt), Date{noon + 125});
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, (SystemSample{Date{noon + 60}, 90.0, 0.0, std::nullopt}));
}

// The first reading after a start has no earlier one to measure the load from: it is not a 0 %
// point, and adds nothing.
TEST(SystemSampleAveragerTest, AReadingWithoutABaselineAddsNothing) {
    SystemSampleAverager averager;
    SystemStats first = reading(0, 500, 1000, 40.0);
    first.cpuMeasured = false;
    EXPECT_EQ(averager.add(first, Date{noon + 5}), std::nullopt);
    EXPECT_EQ(averager, SystemSampleAverager{});

    EXPECT_EQ(averager.add(reading(30, 300, 1000, std::nullopt), Date{noon + 65}), std::nullopt);
    const auto point = averager.add(reading(0, 0, 1000, std::nullopt), Date{noon + 125});
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, (SystemSample{Date{noon + 60}, 30.0, 30.0, std::nullopt}));
}

TEST(SystemSampleAveragerTest, MinuteBoundariesUseFloorNotTruncation) {
    SystemSampleAverager averager;
    averager.add(reading(1, 0, 1, std::nullopt), Date{noon + 59.999});
    // The exact start of the next minute belongs to it.
    const auto point = averager.add(reading(1, 0, 1, std::nullopt), Date{noon + 60});
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->time, Date{noon});

    // Before 1970 the minute still starts at or before the reading.
    SystemSampleAverager early;
    early.add(reading(1, 0, 1, std::nullopt), Date{-30});
    EXPECT_EQ(early.minute, Date{-60});
}

TEST(SystemSampleAveragerTest, ClockSetBackFinishesTheLaterMinuteAndRestarts) {
    SystemSampleAverager averager;
    averager.add(reading(50, 500, 1000, 40.0), Date{noon + 600});
    averager.add(reading(70, 700, 1000, 60.0), Date{noon + 610});
    const auto point = averager.add(reading(10, 100, 1000, std::nullopt), Date{noon + 5});
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, (SystemSample{Date{noon + 600}, 60.0, 60.0, 50.0}));
    EXPECT_EQ(averager.minute, Date{noon});
    EXPECT_EQ(averager.count, 1);
    EXPECT_EQ(averager.cpu, 10.0);
}

TEST(SystemSampleAveragerTest, FaultyReadingsDoNotPoisonTheMinute) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    SystemSampleAverager averager;
    averager.add(reading(40, 500, 1000, 60.0), Date{noon});
    averager.add(reading(nan, 500, 1000, inf), Date{noon + 15});
    averager.add(reading(inf, 500, 1000, nan), Date{noon + 30});
    // A reading without a usable time is dropped entirely.
    EXPECT_EQ(averager.add(reading(99, 999, 1000, 99.0), Date{nan}), std::nullopt);
    EXPECT_EQ(averager.count, 3);

    const auto point = averager.add(reading(0, 0, 1, std::nullopt), Date{noon + 60});
    ASSERT_TRUE(point.has_value());
    EXPECT_TRUE(std::isfinite(point->cpuPercent));
    EXPECT_DOUBLE_EQ(point->cpuPercent, 40.0 / 3.0);
    EXPECT_EQ(point->memoryPercent, 50.0);
    EXPECT_EQ(point->temperatureCelsius, 60.0);
}

} // namespace
} // namespace corvella
