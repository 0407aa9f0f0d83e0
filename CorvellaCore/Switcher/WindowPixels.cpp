/*
 * Converts window sizes in points into the pixel sizes of pictures. Both functions check for
 * finite numbers twice, on the input and on the computed sides, because finite factors can still
 * overflow: a height of 1e307 times 360 is infinite.
 */
#include "CorvellaCore/Switcher/WindowPixels.h"

#include <algorithm>
#include <cmath>

namespace corvella::WindowPixels {

namespace {

// The integer part of a finite value, kept within 1 ... maximumSide before converting.
int clampedPixels(double value) {
    // The clamp has to come before the cast, since converting a double outside the range of int is
    // undefined behaviour.
    return static_cast<int>(std::clamp(std::trunc(value), 1.0, static_cast<double>(maximumSide)));
}

} // namespace

std::optional<PixelSize> thumbnailSize(WindowSize points) {
    if (!std::isfinite(points.width) || !std::isfinite(points.height))
        return std::nullopt;
    // A window of 1440 by 900 points gives 900 * 360 / 1440 = 225 pixels.
    const double height = points.height * thumbnailWidth / std::max(points.width, 1.0);
    if (!std::isfinite(height))
        return std::nullopt;
    return PixelSize{thumbnailWidth, clampedPixels(height)};
}

std::optional<PixelSize> streamSize(WindowSize points, double scale) {
    if (!std::isfinite(points.width) || !std::isfinite(points.height) || !std::isfinite(scale))
        return std::nullopt;
    const double width = points.width * scale;
    const double height = points.height * scale;
    if (!std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    return PixelSize{clampedPixels(width), clampedPixels(height)};
}

} // namespace corvella::WindowPixels
