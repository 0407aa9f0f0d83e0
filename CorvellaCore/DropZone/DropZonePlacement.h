#pragma once

#include "CorvellaCore/DropZone/DropZoneGeometry.h"

#include <optional>
#include <vector>

namespace corvella {

// Where the shelf panel goes when it is summoned (its bottom-left origin, y growing upwards).
namespace DropZonePlacement {

inline constexpr double panelWidth = 320;
inline constexpr double panelHeight = 340;
// Between the top of the visible frame and the panel hung under the hot zone.
inline constexpr double belowGap = 6;
// Kept inside the visible frame when centred on a point.
inline constexpr double margin = 8;

// Centred under the hot rectangle, its top `belowGap` below the top of the screen's visible frame;
// not clamped.
DropZonePoint below(const DropZoneRect& hotRect, const DropZoneScreen& screen, double w, double h);

// Centred on the point, kept `margin` inside the visible frame of the first screen holding the point
// (else the main screen); where the frame is too small the upper bound wins. Without a screen the
// centred origin stays.
DropZonePoint around(DropZonePoint point, const std::vector<DropZoneScreen>& screens,
                     const std::optional<DropZoneScreen>& mainScreen, double w, double h);

} // namespace DropZonePlacement

} // namespace corvella
