/*
 * Covers the figures behind a panel's system section: the order of the app list, the figure beside
 * each app, the height of a core's bar, and the colour and dimming of each core cell. The
 * functions take readings as plain values and keep no state, so NaN, negative and oversized inputs
 * can be passed in directly. Such readings must still give a usable order, text or height.
 */
#include "CorvellaCore/MenuBar/PanelSystemFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace corvella {
namespace {

using SystemCardRules::StatColor;

// Only these four fields are set; the others keep their defaults.
AppUsage app(std::int32_t id, double cpu, double memory) {
    AppUsage usage;
    usage.id = id;
    usage.name = "App " + std::to_string(id);
    usage.cpuPercent = cpu;
    usage.memoryMB = memory;
    return usage;
}

// Reduces a list to its ids, so a failed comparison shows just the order.
std::vector<std::int32_t> ids(const std::vector<AppUsage>& apps) {
    std::vector<std::int32_t> result;
    for (const auto& usage : apps)
        result.push_back(usage.id);
    return result;
}

TEST(PanelSystemFiguresTest, SortingKeepsEqualKeysInTheirOrderAndNeverMovesANaNAhead) {
    // NaN compares false with every number, so a bare greater-than would make it equal to all of
    // them. That is not a valid ordering for the standard sort algorithms, hence the separate rule
    // that NaN goes last.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Arrives in processor order, as the model gives it.
    const std::vector<AppUsage> apps = {app(1, 40, 300), app(2, 30, 800), app(3, 30, 300),
                                        app(4, 10, nan), app(5, 5, 800)};
    EXPECT_EQ(ids(PanelSystemFigures::sortedApps(apps, AppListSort::cpu)),
              (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    // Equal memory figures stay in processor order; the unknown figure goes last.
    EXPECT_EQ(ids(PanelSystemFigures::sortedApps(apps, AppListSort::memory)),
              (std::vector<std::int32_t>{2, 5, 1, 3, 4}));

    // With NaN at the front of the input, the real figures 7 and 3 must still move ahead, and the
    // two NaN entries keep their own order.
    const std::vector<AppUsage> withNaNFirst = {app(1, nan, 1), app(2, 3, 1), app(3, nan, 1), app(4, 7, 1)};
    EXPECT_EQ(ids(PanelSystemFigures::sortedApps(withNaNFirst, AppListSort::cpu)),
              (std::vector<std::int32_t>{4, 2, 1, 3}));
    EXPECT_TRUE(PanelSystemFigures::sortedApps({}, AppListSort::memory).empty());
}

TEST(PanelSystemFiguresTest, TheFigureFollowsTheSort) {
    // Processor load keeps one decimal, so 12.345 reads 12.3%. Memory is rounded to whole
    // megabytes and stays in that unit, so 12000 is not turned into gigabytes. An unknown load
    // reads 0.0%.
    const struct {
        double cpu;
        double memory;
        AppListSort sort;
        const char* text;
    } cases[] = {
        {12.345, 0, AppListSort::cpu, "12.3%"},
        {0, 0, AppListSort::cpu, "0.0%"},
        {100, 0, AppListSort::cpu, "100.0%"},
        {0, 812.4, AppListSort::memory, "812 MB"},
        {0, 812.6, AppListSort::memory, "813 MB"},
        {0, 12000, AppListSort::memory, "12000 MB"},
        {std::numeric_limits<double>::quiet_NaN(), 0, AppListSort::cpu, "0.0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelSystemFigures::appFigure(app(1, c.cpu, c.memory), c.sort), c.text) << c.text;
}

TEST(PanelSystemFiguresTest, ACoreBarIsAStubWithoutLoadAndFillsTheTrackAtFull) {
    // The height is the load's share of the 14-point track, held between 2 and 14: 50 percent
    // gives 7, 5 percent would give 0.7 and is raised to 2, and 250 percent stops at 14.
    const struct {
        double load;
        double height;
    } cases[] = {
        {0, 2}, {-5, 2}, {std::numeric_limits<double>::quiet_NaN(), 2}, {5, 2}, {50, 7}, {100, 14}, {250, 14},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PanelSystemFigures::coreBarHeight(c.load, 14), c.height) << c.load;
}

TEST(PanelSystemFiguresTest, CoreCellsDimTheHighestLevelOnlyWhenTheLevelsMatchTheCores) {
    // The same reading is altered step by step below, so the later checks depend on what the
    // earlier ones left in it.
    SystemStats stats;
    stats.cpuCores = {10, 71, 95, 0};
    stats.cpuTopology.levels = {{0, "Performance", 2}, {1, "Efficiency", 2}};
    // The levels name 2 + 2 = 4 processors, matching the four loads. Level 1 has the highest
    // number and takes the first two cells, so 10 and 71 are dimmed; 95 and 0 belong to level 0.
    auto cells = PanelSystemFigures::coreCells(stats);
    ASSERT_EQ(cells.size(), 4u);
    // The highest-numbered level's processors come first in the host's order.
    EXPECT_EQ(cells[0], (PanelSystemFigures::CoreCell{10, StatColor::blue, true}));
    EXPECT_EQ(cells[1], (PanelSystemFigures::CoreCell{71, StatColor::yellow, true}));
    EXPECT_EQ(cells[2], (PanelSystemFigures::CoreCell{95, StatColor::red, false}));
    EXPECT_EQ(cells[3], (PanelSystemFigures::CoreCell{0, StatColor::blue, false}));

    // One level: nothing is dimmed.
    stats.cpuTopology = CPUTopology::flat(4);
    for (const auto& cell : PanelSystemFigures::coreCells(stats))
        EXPECT_FALSE(cell.dimmed);

    // Levels that name fewer processors than the reading holds are not used.
    stats.cpuTopology.levels = {{0, "Performance", 1}, {1, "Efficiency", 1}};
    // 1 + 1 names two processors for four loads, so no cell can be assigned to a level with
    // certainty.
    for (const auto& cell : PanelSystemFigures::coreCells(stats))
        EXPECT_FALSE(cell.dimmed);

    // One logical core: no strip.
    stats.cpuCores = {50};
    EXPECT_TRUE(PanelSystemFigures::coreCells(stats).empty());
}

} // namespace
} // namespace corvella
