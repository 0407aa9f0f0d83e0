/*
 * Collects, over the given displays, every full-screen desktop and at most one normal desktop per
 * display. The normal one is chosen only after all desktops of the display are sorted by kind,
 * because each choice is checked against the normal ones.
 */
#include "CorvellaCore/Switcher/SwitcherSpaces.h"

#include <algorithm>

namespace corvella::SwitcherSpaces {

std::unordered_set<std::uint64_t> shown(const std::vector<DisplaySpaces>& displays,
                                        const std::unordered_map<std::string, std::uint64_t>& lastDesktops) {
    std::unordered_set<std::uint64_t> result;
    for (const DisplaySpaces& display : displays) {
        std::vector<std::uint64_t> normal;
        for (const DisplaySpaces::Space& space : display.spaces) {
            if (space.isFullScreen)
                result.insert(space.id);
            else
                normal.push_back(space.id);
        }
        const auto isNormal = [&](std::uint64_t id) { return std::ranges::find(normal, id) != normal.end(); };
        // With normal desktops 1 and 2, full-screen desktop 7 current and 2 remembered, the result
        // is 7 and 2. A remembered desktop that is no longer among the normal ones gives way to
        // the first, here 1.
        if (isNormal(display.current)) {
            result.insert(display.current);
        } else if (const auto last = lastDesktops.find(display.display);
                   last != lastDesktops.end() && isNormal(last->second)) {
            result.insert(last->second);
        } else if (!normal.empty()) {
            result.insert(normal.front());
        }
    }
    return result;
}

} // namespace corvella::SwitcherSpaces
