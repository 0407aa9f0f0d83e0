#pragma once

#include "CorvellaCore/Switcher/WindowGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

// One window as the window server lists it.
struct WindowRecord {
    // The window server's window number.
    std::uint32_t windowID = 0;
    // Process id of the window's owner.
    std::int32_t pid = 0;
    // The window's name; empty when the window server gives none.
    std::string title;
    // Width and height in points, from the window's bounds.
    WindowSize size;
    // Ids of the desktops that hold the window; empty when none is known.
    std::vector<std::uint64_t> spaces;

    bool operator==(const WindowRecord&) const = default;
};

} // namespace corvella
