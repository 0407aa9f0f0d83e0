#include "CorvellaCore/MenuBar/PanelPlacement.h"

#include <algorithm>

namespace corvella::PanelPlacement {

Origin origin(Rect item, std::optional<Rect> visible, double panelWidth, double panelHeight) {
    const Rect area = visible.value_or(item);
    double x = item.x + item.width / 2 - panelWidth / 2;
    x = std::max(x, area.x + margin);
    x = std::min(x, area.right() - panelWidth - margin);

    double y = item.bottom() + gap;
    if (!visible)
        return {x, y};
    if (y + panelHeight > area.bottom()) {
        const double above = item.y - gap - panelHeight;
        // Above only when it fits there, or at least leaves more of the panel on screen.
        if (above >= area.y || area.bottom() - y < item.y - area.y)
            y = above;
    }
    y = std::min(y, area.bottom() - panelHeight);
    y = std::max(y, area.y);
    return {x, y};
}

} // namespace corvella::PanelPlacement
