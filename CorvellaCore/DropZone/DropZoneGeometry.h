#pragma once

#include <optional>

namespace corvella {

// Desktop geometry of the drop zone, in points, with y growing upwards: a rectangle's origin is its
// bottom-left corner and maxY its top edge. The application converts from the toolkit's top-left
// coordinates in one place.
struct DropZonePoint {
    double x = 0;
    double y = 0;
    bool operator==(const DropZonePoint&) const = default;
};

struct DropZoneRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    // Left and bottom edges inside, right and top edges outside.
    bool contains(DropZonePoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Grown by dx on the left and on the right and by dy at the bottom and at the top.
    DropZoneRect grown(double dx, double dy) const { return {x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }
    bool operator==(const DropZoneRect&) const = default;
};

// One screen as the drop zone sees it.
struct DropZoneScreen {
    DropZoneRect frame;
    DropZoneRect visibleFrame;
    // The unobscured stretches of the top edge beside a camera housing, when the screen has one.
    std::optional<DropZoneRect> auxiliaryTopLeftArea;
    std::optional<DropZoneRect> auxiliaryTopRightArea;
    double topSafeAreaInset = 0;
    bool operator==(const DropZoneScreen&) const = default;
};

} // namespace corvella
