#pragma once

#include "CorvellaCore/DropZone/DropZoneGeometry.h"
#include "Host/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// The left mouse button across the whole desktop, as seen while other applications have it.
struct GlobalMouseEvent {
    enum class Type { leftDown, leftUp, leftDragged };
    Type type = Type::leftDown;
    // Seconds since system start-up.
    double timestamp = 0;
    bool operator==(const GlobalMouseEvent&) const = default;
};

// What the drop zone needs to notice a drag anywhere on the desktop: the left button's presses,
// drags and releases, the drag-and-drop data's changes and types, the pointer and the screens.
// Geometry is in desktop points with y growing upwards (origin at the bottom-left of the first
// screen); see DesktopCoordinates. Main thread only; the observer is called on the main thread.
class DragMonitor {
public:
    virtual ~DragMonitor() = default;

    // Whether the desktop reports the global button events and the drag data at all (an X11
    // session); without them only explicit requests show the shelf.
    virtual bool isAvailable() const = 0;
    // Calls `observer` for every left-button event until the subscription ends. Empty where the
    // desktop does not tell.
    virtual Subscription monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) = 0;
    // Grows each time another program takes over the drag-and-drop data (a drag begins).
    virtual std::int64_t dragChangeCount() const = 0;
    // The types the current drag-and-drop data offers (MIME types and X11 target names); none when
    // unknown.
    virtual std::vector<std::string> dragTypes() const = 0;

    // The pointer's position now.
    virtual DropZonePoint pointerLocation() const = 0;
    // The screens in the desktop's order; the first is the main one.
    virtual std::vector<DropZoneScreen> screens() const = 0;
    // The height of the first screen's frame, by which y-up points turn into the toolkit's y-down
    // coordinates; 0 without a screen.
    virtual double desktopHeight() const = 0;
};

// The one place where y-up desktop points meet the toolkit's y-down coordinates.
namespace DesktopCoordinates {

// A y-down rectangle's y-up origin (its bottom-left corner).
inline DropZoneRect fromTopLeft(double x, double y, double width, double height, double desktopHeight) {
    return {x, desktopHeight - (y + height), width, height};
}
// The pointer on the pixel at column `x` and row `y` (y-down) stands at that pixel's centre, so a
// pointer on a screen's top row is inside the screen, below its top edge, and one on the bottom row
// above its bottom edge.
inline DropZonePoint pointerFromPixel(int x, int y, double desktopHeight) {
    return {x + 0.5, desktopHeight - y - 0.5};
}
// The y-down top-left corner of a window of that height whose y-up origin is `origin`.
inline DropZonePoint topLeftOf(DropZonePoint origin, double height, double desktopHeight) {
    return {origin.x, desktopHeight - (origin.y + height)};
}

} // namespace DesktopCoordinates

} // namespace corvella::host
