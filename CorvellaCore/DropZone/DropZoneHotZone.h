#pragma once

#include "CorvellaCore/DropZone/DropZoneGeometry.h"

#include <optional>
#include <vector>

namespace corvella {

// The strip at the top of a screen that summons the shelf when a drag reaches it.
namespace DropZoneHotZone {

inline constexpr double edgeDepth = 4;
inline constexpr double width = 200;

// The notch rectangle when one is given, else a strip `width` wide and `edgeDepth` deep centred at
// the top of the screen.
DropZoneRect rect(const DropZoneRect& screen, const std::optional<DropZoneRect>& notch);

// The area between the screen's two auxiliary top areas, when it reports both.
std::optional<DropZoneRect> notchRect(const DropZoneScreen& screen);

struct Hit {
    DropZoneRect hotRect;
    std::size_t screenIndex = 0;
    bool operator==(const Hit&) const = default;
};

// The top-edge test for a pointer during a file drag: the first screen whose frame holds the
// pointer, its hot rectangle grown by 10 points left and right and 1 point up and down. Answers the
// hot rectangle itself and the screen when the grown rectangle holds the pointer.
std::optional<Hit> topEdgeHit(const std::vector<DropZoneScreen>& screens, DropZonePoint pointer);

} // namespace DropZoneHotZone

} // namespace corvella
