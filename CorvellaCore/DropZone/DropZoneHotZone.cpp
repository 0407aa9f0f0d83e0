/*
 * Finds the rectangle at a screen's top edge that a dragged pointer has to reach. topEdgeHit()
 * picks the pointer's screen, notchRect() derives a notch from its auxiliary areas, and rect()
 * falls back to the default strip without one.
 */
#include "CorvellaCore/DropZone/DropZoneHotZone.h"

namespace corvella::DropZoneHotZone {

DropZoneRect rect(const DropZoneRect& screen, const std::optional<DropZoneRect>& notch) {
    if (notch)
        return *notch;
    // A 1920 by 1080 screen at the origin gives x = 960 - 100 = 860 and y = 1080 - 4 = 1076.
    return {screen.midX() - width / 2, screen.maxY() - edgeDepth, width, edgeDepth};
}

std::optional<DropZoneRect> notchRect(const DropZoneScreen& screen) {
    if (!screen.auxiliaryTopLeftArea || !screen.auxiliaryTopRightArea)
        return std::nullopt;
    const DropZoneRect& left = *screen.auxiliaryTopLeftArea;
    const DropZoneRect& right = *screen.auxiliaryTopRightArea;
    return DropZoneRect{left.maxX(), screen.frame.maxY() - screen.topSafeAreaInset, right.minX() - left.maxX(),
                        screen.topSafeAreaInset};
}

std::optional<Hit> topEdgeHit(const std::vector<DropZoneScreen>& screens, DropZonePoint pointer) {
    for (std::size_t index = 0; index < screens.size(); ++index) {
        const DropZoneScreen& screen = screens[index];
        if (!screen.frame.contains(pointer))
            continue;
        const DropZoneRect hot = rect(screen.frame, notchRect(screen));
        if (hot.grown(10, 1).contains(pointer))
            return Hit{hot, index};
        // The first frame holding the pointer settles the answer, so a miss there ends the search.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvella::DropZoneHotZone
