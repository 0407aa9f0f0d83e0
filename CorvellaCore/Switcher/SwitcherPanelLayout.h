#pragma once

#include "CorvellaCore/Switcher/WindowGeometry.h"

#include <optional>
#include <vector>

namespace corvella::SwitcherPanelLayout {

inline constexpr int maximumColumns = 6;
inline constexpr double tileWidth = 200;
inline constexpr double tileHeight = 150;
inline constexpr double spacing = 10;
inline constexpr double padding = 16;

// Columns for `tileCount` tiles (at least one tile counts).
int columns(int tileCount);
// Rows for `tileCount` tiles.
int rows(int tileCount);

// The panel's size for `tileCount` tiles on a screen whose usable area is `visibleHeight` high: as
// wide as its columns need, as high as its rows need but at most two thirds of the usable height
// (the grid scrolls beyond that).
WindowSize size(int tileCount, double visibleHeight);

// The screen to show the panel on: the first whose frame holds the pointer (left and top edges
// inclusive), else the main screen; absent when there is neither.
std::optional<std::size_t> screenIndex(const std::vector<WindowRect>& screenFrames, double pointerX,
                                       double pointerY, std::optional<std::size_t> mainScreen);

// The panel's rectangle for `tileCount` tiles, centred on the screen's usable area.
WindowRect frame(int tileCount, const WindowRect& visibleFrame);

} // namespace corvella::SwitcherPanelLayout
