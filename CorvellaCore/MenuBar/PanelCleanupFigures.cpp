/*
 * Finds the junk targets with a measured size, largest first, and tells whether a selection
 * includes one that is deleted permanently. Both functions match targets by path.
 */
#include "CorvellaCore/MenuBar/PanelCleanupFigures.h"

#include <algorithm>

namespace corvella::PanelCleanupFigures {

std::vector<JunkTarget> listedTargets(const std::vector<JunkTarget>& targets,
                                      const std::map<std::string, std::int64_t>& sizes) {
    // Pointers keep the sort from moving whole targets; they stay valid because the input list
    // does not change during the call.
    std::vector<std::pair<std::int64_t, const JunkTarget*>> measured;
    for (const JunkTarget& target : targets) {
        const auto size = sizes.find(target.path);
        if (size != sizes.end() && size->second > 0)
            measured.emplace_back(size->second, &target);
    }
    // Only the sizes are compared, so targets of equal size keep their input order.
    std::stable_sort(measured.begin(), measured.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<JunkTarget> listed;
    listed.reserve(measured.size());
    for (const auto& entry : measured)
        listed.push_back(*entry.second);
    return listed;
}

bool emptiesTheTrash(const std::vector<JunkTarget>& targets, const std::set<std::string>& selection) {
    // A selected path that matches no target has no effect.
    return std::any_of(targets.begin(), targets.end(), [&](const JunkTarget& target) {
        return target.deletesPermanently && selection.contains(target.path);
    });
}

} // namespace corvella::PanelCleanupFigures
