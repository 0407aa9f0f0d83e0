/*
 * Holds the rules for pinned windows as functions without state: the caller keeps the pin list and
 * gets a new one back from each toggle. The rest decides when a copy shows and turns window frames
 * into usable rectangles.
 */
#include "CorvellaCore/AlwaysOnTop/AlwaysOnTop.h"

#include "CorvellaCore/Switcher/WindowPixels.h"

#include <algorithm>
#include <cmath>

namespace corvella::AlwaysOnTop {

ToggleResult toggle(std::uint32_t windowID, const std::vector<std::uint32_t>& pins) {
    // Looked up before the limit is checked, so a window can still be unpinned from a full list.
    if (std::ranges::find(pins, windowID) != pins.end()) {
        std::vector<std::uint32_t> rest;
        std::ranges::copy_if(pins, std::back_inserter(rest),
                             [&](std::uint32_t id) { return id != windowID; });
        return {std::move(rest), Toggle::unpinned};
    }
    if (pins.size() >= limit)
        return {pins, Toggle::full};
    std::vector<std::uint32_t> more = pins;
    more.push_back(windowID);
    return {std::move(more), Toggle::pinned};
}

bool showsCopy(std::uint32_t windowID, std::int32_t pid, std::optional<std::int32_t> frontPID,
               std::optional<std::uint32_t> focusedWindowID, bool isHidden, bool isMinimized,
               bool isOnShownDesktop) {
    // An absent front process or focused window equals no value, so the copy then stays visible.
    const bool isFocusedFront = frontPID == pid && focusedWindowID == windowID;
    return isOnShownDesktop && !isHidden && !isMinimized && !isFocusedFront;
}

WindowRect appKitFrame(WindowRect frame, double mainDisplayHeight) {
    const double x = frame.width < 0 ? frame.x + frame.width : frame.x;
    const double y = frame.height < 0 ? frame.y + frame.height : frame.y;
    const double width = std::abs(frame.width);
    const double height = std::abs(frame.height);
    // On a display 1000 high, a frame at y 100 with height 200 ends at 300 and gets y 700.
    return {x, mainDisplayHeight - (y + height), width, height};
}

std::optional<PanelRect> panelRect(WindowRect frame) {
    if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.width) ||
        !std::isfinite(frame.height))
        return std::nullopt;
    const double x = frame.width < 0 ? frame.x + frame.width : frame.x;
    const double y = frame.height < 0 ? frame.y + frame.height : frame.y;
    // Two huge finite numbers can still add up to infinity.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    const auto position = [](double value) {
        // Clamped while still a double, because converting an out-of-range double to int is
        // undefined.
        return int(std::clamp(std::round(value), double(-maximumPosition), double(maximumPosition)));
    };
    const auto side = [](double value) {
        return int(std::clamp(std::round(std::abs(value)), 1.0, double(WindowPixels::maximumSide)));
    };
    return PanelRect{position(x), position(y), side(frame.width), side(frame.height)};
}

} // namespace corvella::AlwaysOnTop
