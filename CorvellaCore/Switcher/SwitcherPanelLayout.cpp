#include "CorvellaCore/Switcher/SwitcherPanelLayout.h"

#include <algorithm>

namespace corvella::SwitcherPanelLayout {

int columns(int tileCount) {
    return std::min(std::max(tileCount, 1), maximumColumns);
}

int rows(int tileCount) {
    const int n = std::max(tileCount, 1);
    const int c = columns(n);
    return (n + c - 1) / c;
}

WindowSize size(int tileCount, double visibleHeight) {
    const int c = columns(tileCount);
    const int r = rows(tileCount);
    const double width = c * tileWidth + (c - 1) * spacing + 2 * padding;
    const double contentHeight = r * tileHeight + (r - 1) * spacing + 2 * padding;
    return {width, std::min(contentHeight, visibleHeight * 2.0 / 3.0)};
}

} // namespace corvella::SwitcherPanelLayout
