/*
 * Checks where a panel's top left corner goes for a given tray item and visible screen area.
 * Horizontally the panel is centred on the item and then kept 8 points inside the area. Vertically
 * it sits 6 points below the item, or 6 above it when there is no room below, and is then kept
 * within the area.
 */
#include "CorvellaCore/MenuBar/PanelPlacement.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvella {
namespace {

using PanelPlacement::Origin;
using PanelPlacement::Rect;

// A 1920 × 1080 screen with a 28-point bar at the top; a 360 × 500 panel.
TEST(PanelPlacementTest, ThePanelStaysOnScreenWhereverTheTrayIs) {
    // The fields are x, y, width and height, with y growing downwards, so this area ends at 28 +
    // 1052 = 1080.
    const Rect screen{0, 28, 1920, 1052};
    const Rect bottomBarScreen{0, 0, 1920, 1040}; // a 40-point bar at the bottom
    const struct {
        const char* name;
        Rect item;
        std::optional<Rect> visible;
        double width;
        double height;
        Origin origin;
    } cases[] = {
        {"centred under the item", {1000, 2, 24, 24}, screen, 360, 500, {832, 32}},
        {"near the right edge: 8 inside", {1890, 2, 24, 24}, screen, 360, 500, {1552, 32}},
        {"near the left edge: 8 inside", {4, 2, 24, 24}, screen, 360, 500, {8, 32}},
        {"tray at the bottom: above the item, inside the area",
         {1800, 1048, 24, 24},
         bottomBarScreen,
         360,
         500,
         {1552, 540}},
        {"tray at the bottom with room: 6 above the item",
         {1800, 1000, 24, 24},
         bottomBarScreen,
         360,
         500,
         {1552, 494}},
        {"panel wider than the screen: the right bound wins",
         {100, 2, 24, 24},
         Rect{0, 28, 300, 600},
         360,
         500,
         {-68, 32}},
        {"screen lower than the panel: the top shows",
         {100, 2, 24, 24},
         Rect{0, 28, 800, 400},
         360,
         500,
         {8, 28}},
        {"tray at the bottom of a low screen: the top shows",
         {100, 380, 24, 24},
         Rect{0, 0, 800, 400},
         360,
         500,
         {8, 0}},
        {"no screen: the item stands for it, the panel below it",
         {500, 0, 24, 24},
         std::nullopt,
         360,
         500,
         {156, 30}},
        {"item in a side bar with room below", {0, 300, 40, 40}, screen, 360, 500, {8, 346}},
        {"item in a side bar low down: above", {0, 900, 40, 40}, screen, 360, 500, {8, 394}},
    };
    // Centred, x is 1000 + 12 - 180 = 832. The right bound is 1920 - 360 - 8 = 1552; on the
    // 300-point screen it becomes -68 and beats the left bound of 8. For the low side bar item,
    // 946 + 500 would pass 1080, so y is 900 - 6 - 500 = 394.
    for (const auto& c : cases)
        EXPECT_EQ(PanelPlacement::origin(c.item, c.visible, c.width, c.height), c.origin) << c.name;
}

} // namespace
} // namespace corvella
