#pragma once

namespace corvella {

// A window's size in points, as the window server or the accessibility tree reports it. Either
// number may be anything another application hands over, not a number or infinite included.
struct WindowSize {
    double width = 0;
    double height = 0;
    bool operator==(const WindowSize&) const = default;
};

// A window's rectangle in points.
struct WindowRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const WindowRect&) const = default;
};

} // namespace corvella
