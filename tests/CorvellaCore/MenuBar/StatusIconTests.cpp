/*
 * Checks what the menu bar icon shows: the glyph, the percentage text, the chart line and the
 * picture sizes. StatusIcon::model combines these for a given icon mode, and the other tests call
 * the single steps directly with numbers that can be worked out by hand. The history runs from
 * oldest to newest, so the percentage reads its last value and the chart draws its tail.
 */
#include "CorvellaCore/MenuBar/StatusIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace corvella {
namespace {

using Values = std::vector<double>;
using StatusIcon::Point;

TEST(StatusIconTest, TheReadyGlyphNeedsBothPermissions) {
    const struct {
        bool accessibility;
        bool screenRecording;
        const char* symbol;
    } cases[] = {
        {true, true, "dock.rectangle"},
        {true, false, "exclamationmark.triangle"},
        {false, true, "exclamationmark.triangle"},
        {false, false, "exclamationmark.triangle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusIcon::glyphSymbol(c.accessibility, c.screenRecording), c.symbol)
            << c.accessibility << c.screenRecording;
}

TEST(StatusIconTest, ThePercentageRoundsTheLastValueHalfAwayFromZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // 42.5 gives 43, where rounding halves to even would give 42. Only the newest value counts:
    // {10, 99.6} reads 100%, and {50, nan} shows the dash although 50 is usable. The leading space
    // is part of the title.
    const struct {
        Values history;
        const char* title;
    } cases[] = {
        {{42.5}, " 43%"}, {{42.4}, " 42%"},  {{10, 99.6}, " 100%"}, {{0}, " 0%"},
        {{}, " —"},       {{50, nan}, " —"}, {{infinity}, " —"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusIcon::percentTitle(c.history), c.title) << c.title;
}

TEST(StatusIconTest, TheModelCarriesOnlyWhatTheModeShows) {
    // The last value is a half on purpose, so the percent mode below must show the same rounding,
    // 43%.
    const Values history{20, 30, 42.5};
    const StatusIcon::Model glyph = StatusIcon::model(MenuBarIconMode::glyph, true, true, false, history);
    EXPECT_EQ(glyph.title, "");
    EXPECT_TRUE(glyph.chartValues.empty());
    EXPECT_EQ(glyph.glyphSymbol, "dock.rectangle");
    EXPECT_FALSE(glyph.showsCup);

    // Screen recording is missing and the cup is requested here, which shows that both the warning
    // glyph and the cup are independent of the percent mode.
    const StatusIcon::Model percent =
        StatusIcon::model(MenuBarIconMode::cpuPercent, true, false, true, history);
    EXPECT_EQ(percent.title, " 43%");
    EXPECT_TRUE(percent.chartValues.empty());
    EXPECT_EQ(percent.glyphSymbol, "exclamationmark.triangle");
    EXPECT_TRUE(percent.showsCup);

    const StatusIcon::Model chart = StatusIcon::model(MenuBarIconMode::cpuChart, true, true, false, history);
    EXPECT_EQ(chart.title, "");
    EXPECT_EQ(chart.chartValues, history);
}

TEST(StatusIconTest, TheChartSpansTheFullWidthWithValuesClampedInsideTheMargins) {
    // The chart starts 3 right of the given x, is 26 wide, and maps 0 to 100 onto heights 2 to 14.
    // For x 16 and value 50, the middle point is 16 + 3 + 13 = 32 across and 2 + 50 × 12 / 100 = 8
    // up.
    EXPECT_EQ(StatusIcon::chartPoints(16, {0, 50, 100}), (std::vector<Point>{{19, 2}, {32, 8}, {45, 14}}));
    EXPECT_EQ(StatusIcon::chartPoints(16, {-5, 150}), (std::vector<Point>{{19, 2}, {45, 14}}));
    EXPECT_TRUE(StatusIcon::chartPoints(16, {}).empty());
    // One value gives no points, since a line needs two ends.
    EXPECT_TRUE(StatusIcon::chartPoints(16, {70}).empty());
    // A value that is not a number draws at the bottom instead of poisoning the path.
    EXPECT_EQ(StatusIcon::chartPoints(0, {std::nan(""), 100}), (std::vector<Point>{{3, 2}, {29, 14}}));
}

TEST(StatusIconTest, OnlyTheLastThirteenOfTwentyFourValuesAreDrawnOverTheSameWidth) {
    Values history;
    for (int i = 0; i < 24; ++i)
        history.push_back(i);
    // The values are 0 to 23, so the last thirteen are 11 to 23. The first point lies at 10 + 3 =
    // 13 and the last at 39, the same 26 of width that two values would span.
    const std::vector<Point> points = StatusIcon::chartPoints(10, history);
    ASSERT_EQ(points.size(), 13u);
    EXPECT_EQ(points.front(), (Point{13, 2 + 11 * 12 / 100.0}));
    EXPECT_DOUBLE_EQ(points.back().x, 10 + 3 + 26);
    EXPECT_DOUBLE_EQ(points.back().y, 2 + 23 * 12 / 100.0);
    EXPECT_EQ(StatusIcon::chartValues(history).front(), 11);
}

TEST(StatusIconTest, PictureSizesAddTheGapAndTakeTheTallerHeight) {
    // The width is 18 + 14 plus a gap of 3, which makes 35. The height is the larger of the two,
    // so the second case takes 12 from the cup.
    EXPECT_EQ(StatusIcon::withCupSize({18, 16}, {14, 12}), (StatusIcon::Size{35, 16}));
    EXPECT_EQ(StatusIcon::withCupSize({18, 10}, {14, 12}), (StatusIcon::Size{35, 12}));
    EXPECT_EQ(StatusIcon::withChartSize({18, 14}), (StatusIcon::Size{47, 16}));
}

} // namespace
} // namespace corvella
