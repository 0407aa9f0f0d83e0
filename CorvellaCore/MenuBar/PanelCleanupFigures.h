#pragma once

#include "CorvellaCore/Cleanup/JunkTarget.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The decisions of the panel's cleanup tab that need no pixels.
namespace corvella::PanelCleanupFigures {

// The locations the tab lists: those with a measured size above 0, largest first, equal sizes in
// the order of `targets`.
std::vector<JunkTarget> listedTargets(const std::vector<JunkTarget>& targets,
                                      const std::map<std::string, std::int64_t>& sizes);

// Whether the selection includes a location that is destroyed rather than moved (the Trash).
bool emptiesTheTrash(const std::vector<JunkTarget>& targets, const std::set<std::string>& selection);

} // namespace corvella::PanelCleanupFigures
