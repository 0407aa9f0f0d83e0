#pragma once

#include "CorvellaCore/Switcher/DisplaySpaces.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvella::SwitcherSpaces {

// The desktops whose windows the current-desktop scope shows: per display its current normal
// desktop, else the normal desktop it showed last (`lastDesktops`, by display identifier), else its
// first normal desktop; and every full-screen desktop of every display.
std::unordered_set<std::uint64_t> shown(const std::vector<DisplaySpaces>& displays,
                                        const std::unordered_map<std::string, std::uint64_t>& lastDesktops);

} // namespace corvella::SwitcherSpaces
