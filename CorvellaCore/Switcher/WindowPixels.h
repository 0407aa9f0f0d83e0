#pragma once

#include "CorvellaCore/Switcher/WindowGeometry.h"

#include <optional>

namespace corvella::WindowPixels {

// Neither side of a picture we make of a window exceeds this many pixels.
inline constexpr int maximumSide = 16384;
inline constexpr int thumbnailWidth = 360;

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// A thumbnail 360 pixels wide keeping the window's aspect ratio (a width below 1 counts as 1), at
// least 1 pixel high. Absent when a side is not a number or infinite; a huge ratio is clamped.
std::optional<PixelSize> thumbnailSize(WindowSize points);

// The pixels of a live copy of a window `points` big on a screen of `scale` pixels per point: each
// side the integer part of points × scale, at least 1 and at most `maximumSide`. Absent when a side
// or the scale is not a number or infinite.
std::optional<PixelSize> streamSize(WindowSize points, double scale);

} // namespace corvella::WindowPixels
