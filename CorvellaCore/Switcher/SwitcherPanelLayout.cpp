/*
 * Works out the panel's grid, size and position by arithmetic alone, without any state. The column
 * count feeds the row count, both feed the size, and frame centres that size on the usable area.
 * screenIndex stands apart and only picks the screen.
 */
#include "CorvellaCore/Switcher/SwitcherPanelLayout.h"

#include <algorithm>

namespace corvella::SwitcherPanelLayout {

int columns(int tileCount) {
    return std::min(std::max(tileCount, 1), maximumColumns);
}

int rows(int tileCount) {
    const int n = std::max(tileCount, 1);
    const int c = columns(n);
    // Division rounded up: 7 tiles in 6 columns give (7 + 6 - 1) / 6 = 2 rows.
    return (n + c - 1) / c;
}

WindowSize size(int tileCount, double visibleHeight) {
    const int c = columns(tileCount);
    const int r = rows(tileCount);
    // There is one gap fewer than there are columns: 6 columns need 1200 + 50 + 32 = 1282.
    const double width = c * tileWidth + (c - 1) * spacing + 2 * padding;
    const double contentHeight = r * tileHeight + (r - 1) * spacing + 2 * padding;
    return {width, std::min(contentHeight, visibleHeight * 2.0 / 3.0)};
}

std::optional<std::size_t> screenIndex(const std::vector<WindowRect>& screenFrames, double pointerX,
                                       double pointerY, std::optional<std::size_t> mainScreen) {
    for (std::size_t i = 0; i < screenFrames.size(); ++i) {
        const WindowRect& f = screenFrames[i];
        // Leaving out the far edges gives a point on the border between two adjoining screens to
        // just one of them.
        if (pointerX >= f.x && pointerX < f.x + f.width && pointerY >= f.y && pointerY < f.y + f.height)
            return i;
    }
    // An index beyond the list counts as no main screen.
    if (mainScreen && *mainScreen < screenFrames.size())
        return mainScreen;
    return std::nullopt;
}

WindowRect frame(int tileCount, const WindowRect& visibleFrame) {
    const WindowSize panel = size(tileCount, visibleFrame.height);
    return {visibleFrame.x + (visibleFrame.width - panel.width) / 2,
            visibleFrame.y + (visibleFrame.height - panel.height) / 2, panel.width, panel.height};
}

} // namespace corvella::SwitcherPanelLayout
