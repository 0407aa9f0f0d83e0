#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"
#include "CorvellaCore/Switcher/WindowRecord.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

// Reading the window server's window list (a list of window descriptions) for the switcher.
namespace corvella::WindowDescriptions {

// The windows of the list that the switcher may show, in the list's order: layer an integer equal to
// 0, owner among `owners`, a window number that fits 32 bits unsigned. The title is the window's
// name (empty when missing); the size is the width and height of its bounds (0 for what is missing
// or not a number); the desktops are left empty. Anything but a list gives none.
std::vector<WindowRecord> records(const PropertyValue& windowList, const std::unordered_set<std::int32_t>& owners);

// The window numbers of the list's layer-0 windows of `pid`, in the list's order.
std::vector<std::uint32_t> windowsOf(const PropertyValue& windowList, std::int32_t pid);

// The window numbers of the descriptions that say they are on screen.
std::unordered_set<std::uint32_t> onScreen(const PropertyValue& windowList);

} // namespace corvella::WindowDescriptions
