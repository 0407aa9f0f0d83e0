#pragma once

#include <cstdint>

namespace corvella::host {

class LinuxX11Connection;

// The part of a top-level X11 window that is the window itself, relative to the window's own
// origin. A window that draws its own frame (a GTK one with client-side decorations) keeps margins
// around it for its shadow and names them in _GTK_FRAME_EXTENTS (left, right, top, bottom); those
// margins hold nothing but the shadow, and the window the user sees is what they leave. The whole
// window where it names none, or margins that would leave nothing.
struct WindowOwnPart {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The window named its margins: it draws its own frame, rounded corners and shadow, and means
    // the alpha of its pixels (a 32-bit window's corners outside its rounding are see-through).
    bool drawsOwnFrame = false;
    bool operator==(const WindowOwnPart&) const = default;
};

WindowOwnPart windowOwnPart(LinuxX11Connection& connection, std::uint32_t windowID, int width, int height);

} // namespace corvella::host
