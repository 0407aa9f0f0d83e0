/*
 * Tests where a 320 by 340 panel is put, given as its lower left corner with y growing upward:
 * below a hot zone, or around a point and kept on the screen.
 */
#include "CorvellaCore/DropZone/DropZonePlacement.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

DropZoneScreen screen(DropZoneRect frame, DropZoneRect visible) {
    return {frame, visible, std::nullopt, std::nullopt, 0};
}

TEST(DropZonePlacementTest, BelowTheHotZoneIsNotClamped) {
    const DropZoneScreen s = screen({0, 0, 1440, 900}, {0, 0, 1440, 875});
    // The panel is centred on the zone, 720 - 160 = 560. Its top ends 6 points under the visible
    // area: 875 - 340 - 6 = 529.
    EXPECT_EQ(DropZonePlacement::below({620, 896, 200, 4}, s, 320, 340), (DropZonePoint{560, 529}));
    // A hot zone near the left edge leaves the panel partly off the screen.
    EXPECT_EQ(DropZonePlacement::below({-100, 896, 200, 4}, s, 320, 340), (DropZonePoint{-160, 529}));
}

TEST(DropZonePlacementTest, AroundAPoint) {
    const std::vector<DropZoneScreen> screens{screen({0, 0, 1440, 900}, {0, 0, 1440, 875})};
    struct Case {
        const char* name;
        DropZonePoint point;
        std::vector<DropZoneScreen> screens;
        std::optional<DropZoneScreen> main;
        DropZonePoint expected;
    };
    const DropZoneScreen tiny = screen({0, 0, 100, 100}, {0, 0, 100, 100});
    // The panel is centred on the point, then held 8 points inside the visible area: 1430 - 160 =
    // 1270 is pulled back to 1440 - 320 - 8 = 1112. The "top" point lies above the visible area
    // but still finds its screen, through the full frame. Without any screen, the centred position
    // stands.
    const Case cases[] = {
        {"centred", {720, 450}, screens, std::nullopt, {560, 280}},
        {"right edge", {1430, 450}, screens, std::nullopt, {1112, 280}},
        {"bottom left", {5, 5}, screens, std::nullopt, {8, 8}},
        {"top", {720, 899}, screens, std::nullopt, {560, 875 - 340 - 8}},
        {"off every screen uses the main screen", {2000, 450}, screens, screens[0], {1112, 280}},
        {"no screen at all", {2000, 450}, {}, std::nullopt, {1840, 280}},
        // Too small for both bounds: the upper bound wins.
        {"tiny frame", {50, 50}, {tiny}, std::nullopt, {100 - 320 - 8, 100 - 340 - 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropZonePlacement::around(c.point, c.screens, c.main, 320, 340), c.expected) << c.name;
}

} // namespace
