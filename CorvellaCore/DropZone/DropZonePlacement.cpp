/*
 * Computes the panel's bottom-left origin, either hung under a hot rectangle or centred on a
 * point. Only around() looks for a screen and clamps to its visible frame.
 */
#include "CorvellaCore/DropZone/DropZonePlacement.h"

#include <algorithm>

namespace corvella::DropZonePlacement {

DropZonePoint below(const DropZoneRect& hotRect, const DropZoneScreen& screen, double w, double h) {
    // With the visible top at 1055 and h = 340, y is 1055 - 340 - 6 = 709.
    return {hotRect.midX() - w / 2, screen.visibleFrame.maxY() - h - belowGap};
}

DropZonePoint around(DropZonePoint point, const std::vector<DropZoneScreen>& screens,
                     const std::optional<DropZoneScreen>& mainScreen, double w, double h) {
    DropZonePoint origin{point.x - w / 2, point.y - h / 2};
    std::optional<DropZoneScreen> screen;
    for (const DropZoneScreen& candidate : screens) {
        if (candidate.frame.contains(point)) {
            screen = candidate;
            break;
        }
    }
    if (!screen)
        screen = mainScreen;
    if (!screen)
        return origin;
    const DropZoneRect& v = screen->visibleFrame;
    // The order of max and min decides a frame that is too narrow: from 0 to 300 with w = 320, x
    // becomes 300 - 320 - 8 = -28.
    origin.x = std::min(std::max(origin.x, v.minX() + margin), v.maxX() - w - margin);
    origin.y = std::min(std::max(origin.y, v.minY() + margin), v.maxY() - h - margin);
    return origin;
}

} // namespace corvella::DropZonePlacement
