/*
 * Checks the calculations behind the history charts: finding the sample under the pointer,
 * choosing the value to show, scaling the temperature axis, summing up a series and thinning out
 * axis labels. Samples are laid out by the minute, while lookups use seconds. Empty input is tried
 * throughout, because a chart may have no samples yet.
 */
#include "CorvellaCore/System/HistoryChart.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

// Times are given in minutes and stored in seconds, so sample(1, 20) lies at second 60. The third
// field is a constant 50, which these tests don't look at.
SystemSample sample(double minute, double cpu, std::optional<double> temperature = std::nullopt) {
    return {Date::fromSecondsSince1970(minute * 60), cpu, 50, temperature};
}

TEST(HistoryChartTests, NearestSampleTakesTheEarlierOnATie) {
    const std::vector<SystemSample> samples{sample(0, 10), sample(1, 20), sample(2, 30)};
    // Second 90 is 30 away from both 60 and 120, so the earlier sample wins. Second 91 is 31 from
    // one and 29 from the other.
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
    // The top leaves a tenth of headroom over the highest value: 50 gives 55. The highest value
    // counts as at least 1, so an empty series still gets a usable scale of 1.1.
    EXPECT_DOUBLE_EQ(HistoryChart::temperatureTop({30, 50}), 55);

    EXPECT_EQ(HistoryChart::summaryFigures({}), std::nullopt);
    // The figures are the last, lowest and highest values, each rounded: 40.5 goes up to 41, 3.49
    // down to 3 and 80.4 to 80.
    EXPECT_EQ(HistoryChart::summaryFigures({12.5, 80.4, 3.49, 40.5}), (HistoryChart::SummaryFigures{41, 3, 80}));
}

TEST(HistoryChartTests, SpacedMarksLeaveOutLabelsThatWouldRunTogetherOrPastTheEdges) {
    using Mark = HistoryChart::AxisMark;
    // A mark is a centre and a label width, so {100, 60} covers 70 to 130. With edges at 90 and
    // 410 the first and last of these stick out, leaving indices 1 and 2.
    const std::vector<Mark> fourTimes = {{100, 60}, {200, 60}, {300, 60}, {400, 60}};
    // In the gap cases the first label ends at 80. One starting at 83 is too close for a gap of 4,
    // while one starting at 86 is just far enough for a gap of 6.
    const struct {
        const char* what;
        std::vector<Mark> marks;
        double left, right, gap;
        std::vector<std::size_t> kept;
    } cases[] = {
        {"room for all", fourTimes, 0, 500, 6, {0, 1, 2, 3}},
        {"labels wider than their spacing: every other one", {{50, 70}, {110, 70}, {170, 70}, {230, 70}}, 0, 300, 6,
         {0, 2}},
        {"the gap counts", {{50, 60}, {113, 60}}, 0, 300, 4, {0}},
        {"exactly the gap apart", {{50, 60}, {116, 60}}, 0, 300, 6, {0, 1}},
        {"past the left or right edge", fourTimes, 90, 410, 6, {1, 2}},
        {"a label wider than the chart", {{50, 200}}, 0, 100, 6, {}},
        {"none", {}, 0, 100, 6, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryChart::spacedMarks(c.marks, c.left, c.right, c.gap), c.kept) << c.what;
}

} // namespace
} // namespace corvella
