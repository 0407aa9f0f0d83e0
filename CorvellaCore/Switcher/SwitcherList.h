#pragma once

#include "CorvellaCore/Switcher/SwitcherItem.h"
#include "CorvellaCore/Switcher/WindowGeometry.h"
#include "CorvellaCore/Switcher/WindowRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace corvella::SwitcherList {

// The smallest window that gets a tile, inclusive.
inline constexpr WindowSize minimumSize{60, 40};

// A running regular application other than this one.
struct App {
    std::int32_t pid = 0;
    std::string name;
    bool operator==(const App&) const = default;
};

// The switcher's tiles, in display order. `windows` in the window server's list order; `apps` most
// recently activated first; `recentWindows` most recently focused first; `shownSpaces` absent in
// the all-desktops scope. Window tiles come first, recently focused ones by recency, then those on
// the active desktop in list order, then the rest by application rank; then one tile per
// application that has no qualifying window on any desktop.
std::vector<SwitcherItem> make(const std::vector<WindowRecord>& windows, std::uint64_t activeSpace,
                               const std::vector<App>& apps, const std::vector<std::uint32_t>& recentWindows,
                               const std::optional<std::unordered_set<std::uint64_t>>& shownSpaces);

} // namespace corvella::SwitcherList
