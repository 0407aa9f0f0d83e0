#include "CorvellaCore/System/HistoryChart.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

SystemSample sample(double minute, double cpu, std::optional<double> temperature = std::nullopt) {
    return {Date::fromSecondsSince1970(minute * 60), cpu, 50, temperature};
}

TEST(HistoryChartTests, NearestSampleTakesTheEarlierOnATie) {
    const std::vector<SystemSample> samples{sample(0, 10), sample(1, 20), sample(2, 30)};
    EXPECT_EQ(HistoryChart::nearestSample(samples, Date::fromSecondsSince1970(90)), samples[1]);
    EXPECT_EQ(HistoryChart::nearestSample(samples, Date::fromSecondsSince1970(91)), samples[2]);
    EXPECT_EQ(HistoryChart::nearestSample(samples, Date::fromSecondsSince1970(-500)), samples[0]);
    EXPECT_EQ(HistoryChart::nearestSample({}, Date::fromSecondsSince1970(0)), std::nullopt);
}

TEST(HistoryChartTests, ShownValueIsTheHoveredSamplesElseTheLast) {
    const std::vector<SystemSample> samples{sample(0, 10, 40.0), sample(1, 20), sample(2, 30, 45.0)};
    const HistoryChart::ValueOf temperature = [](const SystemSample& s) { return s.temperatureCelsius; };
    const HistoryChart::ValueOf cpu = [](const SystemSample& s) { return std::optional<double>(s.cpuPercent); };
    EXPECT_EQ(HistoryChart::shownValue(samples, std::nullopt, temperature), 45.0);
    EXPECT_EQ(HistoryChart::shownValue(samples, samples[1], cpu), 20.0);
    // The hovered row has no temperature: that chart shows none for it.
    EXPECT_EQ(HistoryChart::shownValue(samples, samples[1], temperature), std::nullopt);
    EXPECT_EQ(HistoryChart::shownValue({}, std::nullopt, cpu), std::nullopt);
}

TEST(HistoryChartTests, TemperatureTopAndSummaryFigures) {
    EXPECT_DOUBLE_EQ(HistoryChart::temperatureTop({}), 1.1);
    EXPECT_DOUBLE_EQ(HistoryChart::temperatureTop({0.5, 1.0}), 1.1);
    EXPECT_DOUBLE_EQ(HistoryChart::temperatureTop({30, 50}), 55);

    EXPECT_EQ(HistoryChart::summaryFigures({}), std::nullopt);
    EXPECT_EQ(HistoryChart::summaryFigures({12.5, 80.4, 3.49, 40.5}), (HistoryChart::SummaryFigures{41, 3, 80}));
}

} // namespace
} // namespace corvella
