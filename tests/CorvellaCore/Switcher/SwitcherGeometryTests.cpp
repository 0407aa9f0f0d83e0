/*
 * Checks the arithmetic behind the switcher panel and its window images: panel size, choice of
 * screen, centring, and pixel sizes for thumbnails and streams. The functions are called with
 * plain numbers, so no display is needed. Extreme and non-finite inputs get much of the attention,
 * because such values must be clamped or refused before they become integer pixel sizes.
 */
#include "CorvellaCore/Switcher/SwitcherPanelLayout.h"
#include "CorvellaCore/Switcher/WindowPixels.h"

#include <gtest/gtest.h>

#include <limits>

using namespace corvella;

TEST(SwitcherPanelLayoutTest, GridOfUpToSixColumnsCappedAtTwoThirdsOfTheScreen) {
    struct Case {
        int tiles;
        double visibleHeight;
        WindowSize size;
    };
    // Each further column adds 210 points of width and each further row 160 of height: 7 tiles
    // make 6 columns and 2 rows, 1282 by 342. Zero tiles are sized like one. 40 tiles need 7 rows,
    // or 1142 points, and are cut to two thirds of 900, which is 600.
    const Case cases[] = {
        {0, 1000, {232, 182}},  {1, 1000, {232, 182}},  {6, 1000, {1282, 182}},
        {7, 1000, {1282, 342}}, {40, 900, {1282, 600}}, {12, 1000, {1282, 342}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitcherPanelLayout::size(c.tiles, c.visibleHeight), c.size) << c.tiles;
}

// A screen owns its left edge but not its right one, so x = 1440 belongs to the second screen and
// 1439.5 to the first. A pointer on no screen falls back to the given main index, but with no
// screens at all that index is not returned.
TEST(SwitcherPanelLayoutTest, ThePointersScreenElseTheMainOneElseNone) {
    const std::vector<WindowRect> screens{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    EXPECT_EQ(SwitcherPanelLayout::screenIndex(screens, 1500, 20, 0), 1u);
    EXPECT_EQ(SwitcherPanelLayout::screenIndex(screens, 1440, 0, 0), 1u); // left edge belongs to it
    EXPECT_EQ(SwitcherPanelLayout::screenIndex(screens, 1439.5, 899, 1), 0u);
    EXPECT_EQ(SwitcherPanelLayout::screenIndex(screens, -5, 20, 1), 1u);
    EXPECT_EQ(SwitcherPanelLayout::screenIndex(screens, -5, 20, std::nullopt), std::nullopt);
    EXPECT_EQ(SwitcherPanelLayout::screenIndex({}, 0, 0, 0), std::nullopt);
}

// Worked through for 7 tiles: x is 1440 + (1920 - 1282) / 2 = 1759 and y is 25 + (1055 - 342) / 2
// = 381.5. The half point is kept, not rounded.
TEST(SwitcherPanelLayoutTest, ThePanelIsCentredOnTheUsableArea) {
    // 7 tiles on a second display whose usable area starts below a 25 point bar.
    EXPECT_EQ(SwitcherPanelLayout::frame(7, {1440, 25, 1920, 1055}), (WindowRect{1759, 381.5, 1282, 342}));
    // 40 tiles on 900 points: capped at 600 points high and still centred.
    EXPECT_EQ(SwitcherPanelLayout::frame(40, {0, 0, 1440, 900}), (WindowRect{79, 150, 1282, 600}));
}

TEST(WindowPixelsTest, ThumbnailsAre360WideKeepingTheAspectRatio) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    using Pixels = std::optional<WindowPixels::PixelSize>;
    struct Case {
        WindowSize points;
        Pixels pixels;
    };
    // The height is 360 * height / width, so 1440 by 900 gives 225. A width below 1 counts as 1
    // before dividing, hence 0.5 by 10 gives 3600 and not 7200, and a zero width cannot divide by
    // zero. The result is then held between 1 and maximumSide.
    const Case cases[] = {
        {{1440, 900}, WindowPixels::PixelSize{360, 225}},
        {{2000, 1}, WindowPixels::PixelSize{360, 1}},
        {{0, 0}, WindowPixels::PixelSize{360, 1}},
        {{0.5, 10}, WindowPixels::PixelSize{360, 3600}},
        {{1, 1e300}, WindowPixels::PixelSize{360, WindowPixels::maximumSide}},
        {{-5, -5}, WindowPixels::PixelSize{360, 1}},
        {{nan, 900}, std::nullopt},
        {{1440, nan}, std::nullopt},
        {{inf, 900}, std::nullopt},
        {{1440, -inf}, std::nullopt},
        {{1e-300, 1e300}, WindowPixels::PixelSize{360, WindowPixels::maximumSide}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPixels::thumbnailSize(c.points), c.pixels)
            << c.points.width << " x " << c.points.height;
}

TEST(WindowPixelsTest, StreamSizeIsPointsTimesScaleClampedAndFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Pixels = std::optional<WindowPixels::PixelSize>;
    struct Case {
        WindowSize points;
        double scale;
        Pixels pixels;
    };
    // Fractions are cut off, so 100.7 becomes 100, but a side never falls below 1: 0.4 * 2 gives
    // 1. Finiteness is judged after multiplying: 1e300 * 2 is still finite and gets clamped, while
    // 1e200 * 1e200 overflows to infinity and gives no size.
    const Case cases[] = {
        {{400, 300}, 2, WindowPixels::PixelSize{800, 600}},
        {{0.4, 300}, 2, WindowPixels::PixelSize{1, 600}},
        {{100.7, 50.2}, 1, WindowPixels::PixelSize{100, 50}},
        {{1e300, 1e300}, 2, WindowPixels::PixelSize{WindowPixels::maximumSide, WindowPixels::maximumSide}},
        {{1e200, 10}, 1e200, std::nullopt},
        {{nan, 300}, 2, std::nullopt},
        {{400, 300}, nan, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPixels::streamSize(c.points, c.scale), c.pixels) << c.points.width << " @" << c.scale;
}
