/*
 * Intersects the set of front applications with the exclusion list by exact string comparison, and
 * turns identifiers into one comma-separated text.
 */
#include "CorvellaCore/Clipboard/ClipboardRecording.h"
#include "CorvellaCore/Domain/TextJoin.h"

#include <algorithm>

namespace corvella::ClipboardRecording {

std::vector<std::string> excludedInFront(const std::set<std::string>& frontApps,
                                         const std::vector<std::string>& excludedApps) {
    std::vector<std::string> found;
    // Walking the set rather than the list yields an application once, even when `excludedApps`
    // names it twice.
    for (const auto& app : frontApps) {
        if (std::find(excludedApps.begin(), excludedApps.end(), app) != excludedApps.end())
            found.push_back(app);
    }
    return found; // a set iterates in ascending order
}

std::string joined(const std::vector<std::string>& identifiers) {
    return corvella::joined(identifiers, ",");
}

} // namespace corvella::ClipboardRecording
