#pragma once

#include "CorvellaCore/Switcher/WindowGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace corvella::AlwaysOnTop {

// The most windows that may be pinned at once.
inline constexpr std::size_t limit = 3;

enum class Toggle {
    // The window was added to the list.
    pinned,
    // The window was in the list and has been taken out.
    unpinned,
    // The window was not in the list and the list is full; nothing changed.
    full,
};

struct ToggleResult {
    std::vector<std::uint32_t> pins;
    Toggle toggle = Toggle::pinned;
    bool operator==(const ToggleResult&) const = default;
};

// Pins or unpins `windowID` in `pins` (in pinning order).
ToggleResult toggle(std::uint32_t windowID, const std::vector<std::uint32_t>& pins);

// Whether a pinned window's copy is shown: on a shown desktop, its application not hidden, the
// window not minimized, and not the front application's focused window.
bool showsCopy(std::uint32_t windowID, std::int32_t pid, std::optional<std::int32_t> frontPID,
               std::optional<std::uint32_t> focusedWindowID, bool isHidden, bool isMinimized,
               bool isOnShownDesktop);

// A rectangle with y growing downward from the main display's top edge, as the same rectangle with
// y growing upward from its bottom edge (a display `mainDisplayHeight` high); never negative sizes.
WindowRect appKitFrame(WindowRect frame, double mainDisplayHeight);

// A rectangle on screen in whole points, y growing downward.
struct PanelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PanelRect&) const = default;
};

// No copy stands further than this from the screen's origin.
inline constexpr int maximumPosition = 1 << 20;

// Where a window's copy stands for a window at `frame` (y growing downward, as another
// application reports it): standardized, each number rounded, the position within
// ±`maximumPosition` and each side between 1 and `WindowPixels::maximumSide`. Absent when a number
// is not finite, so a window reporting nonsense gets no copy on screen.
std::optional<PanelRect> panelRect(WindowRect frame);

} // namespace corvella::AlwaysOnTop
