#pragma once

#include <cstdint>

namespace corvella {

// The facts about one observed click on an application's Dock icon.
struct DockClick {
    // The application of the clicked icon was in front when the button went down.
    bool appWasInFront = false;
    // Its visible windows (standard, neither minimized nor full screen) when the button went down.
    std::int64_t visibleWindows = 0;
    // We hold a record of minimized windows for it and one of them is still minimized.
    bool hasWindowsMinimizedByCorvella = false;
    // The greatest distance of the pointer from the press point between press and release, in points.
    double travel = 0;
    // Time from press to release, in seconds.
    double heldSeconds = 0;
    // The application's identifier is in the list of applications that keep the usual Dock click.
    bool isExcluded = false;

    // Numeric comparison of the doubles: a value holding a NaN equals nothing.
    bool operator==(const DockClick&) const = default;
};

} // namespace corvella
