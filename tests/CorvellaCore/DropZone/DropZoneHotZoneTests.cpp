/*
 * Tests the area at the top of a screen that reacts to a drag: a centred strip, or the notch where
 * there is one. Coordinates grow upward, so the top edge has the largest y. A hit reports the area
 * and the index of its screen.
 */
#include "CorvellaCore/DropZone/DropZoneHotZone.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

DropZoneScreen screen(DropZoneRect frame) {
    return {frame, frame, std::nullopt, std::nullopt, 0};
}

// On a 1440 by 900 screen, the 200 by 4 strip starts at 1440 / 2 - 100 = 620 and 900 - 4 = 896. A
// given notch rectangle is returned unchanged.
TEST(DropZoneHotZoneTest, StripAtTheTopOfTheScreen) {
    EXPECT_EQ(DropZoneHotZone::rect({0, 0, 1440, 900}, std::nullopt), (DropZoneRect{620, 896, 200, 4}));
    EXPECT_EQ(DropZoneHotZone::rect({0, 0, 1440, 900}, DropZoneRect{1, 2, 3, 4}), (DropZoneRect{1, 2, 3, 4}));
}

TEST(DropZoneHotZoneTest, TopEdgeTestPoints) {
    const std::vector<DropZoneScreen> screens{screen({0, 0, 1440, 900}), screen({1440, 0, 1920, 1080})};
    // Hits reach 10 points past each side and 1 point below the strip: x from 610 up to but not
    // including 830, y from 895.
    const std::pair<DropZonePoint, bool> cases[] = {
        {{610, 895}, true},    {{829.9, 899}, true}, {{830, 899}, false}, {{609.9, 899}, false},
        {{720, 894.9}, false}, {{720, 899.9}, true}, {{720, 900}, false}, // outside every screen
        {{720, 500}, false},
    };
    for (const auto& [point, expected] : cases) {
        const auto hit = DropZoneHotZone::topEdgeHit(screens, point);
        EXPECT_EQ(hit.has_value(), expected) << point.x << "," << point.y;
        if (hit) {
            // The reported area is the strip itself, without that margin.
            EXPECT_EQ(hit->hotRect, (DropZoneRect{620, 896, 200, 4}));
            EXPECT_EQ(hit->screenIndex, 0u);
        }
    }
    // The second screen's own origin counts: 1440 + 960 - 100 = 2300.
    const auto second = DropZoneHotZone::topEdgeHit(screens, {1440 + 960, 1079});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->screenIndex, 1u);
    EXPECT_EQ(second->hotRect, (DropZoneRect{2300, 1076, 200, 4}));
}

TEST(DropZoneHotZoneTest, NotchReplacesTheStrip) {
    DropZoneScreen notched = screen({0, 0, 1512, 982});
    notched.auxiliaryTopLeftArea = DropZoneRect{0, 950, 660, 32};
    notched.auxiliaryTopRightArea = DropZoneRect{852, 950, 660, 32};
    notched.topSafeAreaInset = 32;
    // The notch is the gap between the two side areas, from 660 to 852, so it is 192 wide.
    const DropZoneRect notch{660, 950, 192, 32};
    EXPECT_EQ(DropZoneHotZone::notchRect(notched), notch);

    for (const auto& [point, expected] : std::vector<std::pair<DropZonePoint, bool>>{
             {{650, 949}, true}, {{861.9, 981.9}, true}, {{862, 960}, false}, {{700, 948.9}, false}}) {
        const auto hit = DropZoneHotZone::topEdgeHit({notched}, point);
        EXPECT_EQ(hit.has_value(), expected) << point.x << "," << point.y;
        if (hit) {
            EXPECT_EQ(hit->hotRect, notch);
        }
    }

    // With one side area gone, the gap has no second edge and there is no notch.
    notched.auxiliaryTopRightArea.reset();
    EXPECT_EQ(DropZoneHotZone::notchRect(notched), std::nullopt);
}

} // namespace
