/*
 * Covers the rules that decide how the system cards look: which cards share a row, how full a bar
 * is, which colour a figure gets and how processor cores are labelled. They work on a SystemStats
 * value or on a bare number. The cases sit on both sides of each threshold and include NaN,
 * infinite and huge figures, which must still give something that can be drawn.
 */
#include "CorvellaCore/System/SystemCardRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvella {
namespace {

using namespace SystemCardRules;

TEST(SystemCardRulesTests, CardRowsPairTheCardsThatAreThere) {
    struct Case {
        bool gpu;
        bool battery;
        std::vector<CardRow> rows;
    };
    // The cards flow into pairs in a fixed order, and a missing one pulls the later ones forward.
    // Without a GPU, memory moves up beside disk. Seven cards leave uptime alone with an empty
    // second place; eight or six fill every row.
    const std::vector<Case> cases{
        {true, true,
         {{Card::cpu, Card::temperature}, {Card::gpu, Card::memory}, {Card::disk, Card::network},
          {Card::battery, Card::uptime}}},
        {true, false,
         {{Card::cpu, Card::temperature}, {Card::gpu, Card::memory}, {Card::disk, Card::network},
          {Card::uptime, std::nullopt}}},
        {false, true,
         {{Card::cpu, Card::temperature}, {Card::memory, Card::disk}, {Card::network, Card::battery},
          {Card::uptime, std::nullopt}}},
        {false, false, {{Card::cpu, Card::temperature}, {Card::memory, Card::disk}, {Card::network, Card::uptime}}},
    };
    for (const Case& c : cases) {
        SystemStats stats;
        // A card's presence follows from its reading: a GPU name or a battery percentage that is
        // set.
        if (c.gpu)
            stats.gpuName = "Graphics";
        if (c.battery)
            stats.batteryPercent = 55;
        EXPECT_EQ(cardRows(stats), c.rows) << "gpu " << c.gpu << " battery " << c.battery;
    }
}

TEST(SystemCardRulesTests, FillFractionHoldsThePercentInsideTheBar) {
    // Infinities clamp to the nearer end like other out-of-range figures. NaN has no nearer end
    // and is drawn as an empty bar.
    const std::vector<std::pair<double, double>> cases{
        {-5, 0}, {0, 0}, {50, 0.5}, {100, 1}, {250, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {HUGE_VAL, 1}, {-HUGE_VAL, 0}};
    for (const auto& [percent, fraction] : cases)
        EXPECT_DOUBLE_EQ(fillFraction(percent), fraction) << percent;
}

TEST(SystemCardRulesTests, ColoursChangeAtTheirThresholds) {
    // Load and temperature thresholds belong to the higher band: exactly 70 is already yellow. NaN
    // must land in the calm colour, not in a warning.
    EXPECT_EQ(loadColor(69.99), StatColor::blue);
    EXPECT_EQ(loadColor(70), StatColor::yellow);
    EXPECT_EQ(loadColor(89.99), StatColor::yellow);
    EXPECT_EQ(loadColor(90), StatColor::red);
    EXPECT_EQ(loadColor(std::numeric_limits<double>::quiet_NaN()), StatColor::blue);

    EXPECT_EQ(temperatureColor(69.99), StatColor::primary);
    EXPECT_EQ(temperatureColor(70), StatColor::yellow);
    EXPECT_EQ(temperatureColor(84.99), StatColor::yellow);
    EXPECT_EQ(temperatureColor(85), StatColor::red);
    // The card's header is red at 89.6 while its bar still uses the load colour.
    EXPECT_EQ(temperatureColor(89.6), StatColor::red);
    EXPECT_EQ(loadColor(89.6), StatColor::yellow);

    // Battery runs the other way, and its limits belong to the worse band: exactly 20 is still red
    // and exactly 40 still yellow.
    EXPECT_EQ(batteryColor(20.0), StatColor::red);
    EXPECT_EQ(batteryColor(20.1), StatColor::yellow);
    EXPECT_EQ(batteryColor(40.0), StatColor::yellow);
    EXPECT_EQ(batteryColor(40.1), StatColor::blue);

    EXPECT_EQ(pressureColor(1), StatColor::green);
    EXPECT_EQ(pressureColor(2), StatColor::yellow);
    // Levels 1, 2 and 4 have their own meaning; 3 is none of them and falls back to green.
    EXPECT_EQ(pressureColor(3), StatColor::green);
    EXPECT_EQ(pressureColor(4), StatColor::red);
}

TEST(SystemCardRulesTests, RoundedPercentRoundsHalvesAwayAndSurvivesBadFigures) {
    EXPECT_EQ(roundedPercent(12.5), 13);
    EXPECT_EQ(roundedPercent(12.49), 12);
    // Halves round away from zero, so -0.5 becomes -1, not 0.
    EXPECT_EQ(roundedPercent(-0.5), -1);
    EXPECT_EQ(roundedPercent(std::numeric_limits<double>::quiet_NaN()), 0);
    // Infinity is treated as no figure and gives 0, whereas a finite value too big for long long
    // saturates at the limit. Converting either directly would be undefined behaviour.
    EXPECT_EQ(roundedPercent(HUGE_VAL), 0);
    EXPECT_EQ(roundedPercent(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(roundedPercent(-1e300), std::numeric_limits<long long>::min());
}

TEST(SystemCardRulesTests, CoreSamplesFollowTheTopologyOnlyWhenItMatchesTheReading) {
    SystemStats stats;
    // Two levels of two cores match the four readings below, so the topology's labels apply.
    stats.cpuTopology.levels = {{0, "Performance", 2}, {1, "Efficiency", 2}};
    stats.cpuCores = {10, 20, 30, 40};
    const std::vector<CoreSample> matched = coreSamples(stats);
    ASSERT_EQ(matched.size(), 4U);
    // Labels are compared with the topology's own list, so their wording is not fixed here, except
    // that a leading "E" must mark an efficiency core.
    const std::vector<std::string> labels = stats.cpuTopology.coreLabels();
    for (std::size_t i = 0; i < matched.size(); ++i) {
        EXPECT_EQ(matched[i].index, static_cast<int>(i));
        EXPECT_EQ(matched[i].label, labels[i]);
        EXPECT_DOUBLE_EQ(matched[i].percent, stats.cpuCores[i]);
        EXPECT_EQ(matched[i].isEfficiency, labels[i].starts_with("E")) << labels[i];
    }

    // Three readings cannot be matched to four cores. The labels become plain numbers counted from
    // 1, while index still counts from 0, and no core is marked as efficiency.
    stats.cpuCores = {10, 20, 30};
    const std::vector<CoreSample> mismatched = coreSamples(stats);
    ASSERT_EQ(mismatched.size(), 3U);
    EXPECT_EQ(mismatched[0], (CoreSample{0, "1", 10, false}));
    EXPECT_EQ(mismatched[2], (CoreSample{2, "3", 30, false}));

    // A flat topology matches the count, yet gives the same plain numbering.
    stats.cpuTopology = CPUTopology::flat(2);
    stats.cpuCores = {5, 6};
    EXPECT_EQ(coreSamples(stats), (std::vector<CoreSample>{{0, "1", 5, false}, {1, "2", 6, false}}));
}

} // namespace
} // namespace corvella
