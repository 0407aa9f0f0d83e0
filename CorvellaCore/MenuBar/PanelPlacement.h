#pragma once

#include <optional>

namespace corvella {

// Where the drop-down panel goes beside the status item. Screen coordinates with y growing
// downwards, as the desktop gives them.
namespace PanelPlacement {

// Kept inside the screen's usable area on the left and right.
inline constexpr double margin = 8;
// Between the status item and the panel's nearer edge.
inline constexpr double gap = 6;

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

struct Origin {
    double x = 0;
    double y = 0;
    bool operator==(const Origin&) const = default;
};

// The panel's top-left corner for an item at `item` on a screen whose usable area is `visible`.
// Horizontally centred on the item, kept `margin` inside the area, the right bound applied last.
// Vertically `gap` below the item, or above it when below would leave the area (a tray at the
// bottom of the screen); then kept inside the area, the top bound last, so a panel taller than the
// screen shows its top. Without a screen the item's own rectangle stands for the area
// horizontally, and the panel goes below the item.
Origin origin(Rect item, std::optional<Rect> visible, double panelWidth, double panelHeight);

} // namespace PanelPlacement

} // namespace corvella
