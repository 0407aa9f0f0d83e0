/*
 * Filters the running applications, sorts the remaining copies by memory and cuts the list to the
 * limit, leaving the input untouched.
 */
#include "CorvellaCore/Memory/MemoryRelief.h"

#include <algorithm>

namespace corvella::MemoryRelief {

std::vector<AppMemory> suggestions(const std::vector<AppMemory>& apps, const std::optional<std::string>& frontmost,
                                   std::size_t limit) {
    std::vector<AppMemory> kept;
    for (const AppMemory& app : apps) {
        // When frontmost is absent, the comparison is false for every application, so none is left
        // out by it.
        if (app.bytes < minimumBytes || app.bundleID == frontmost)
            continue;
        if (app.bundleID == "com.apple.finder" || app.bundleID == "com.morvantelsie.corvella")
            continue;
        kept.push_back(app);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const AppMemory& a, const AppMemory& b) { return a.bytes > b.bytes; });
    // Cutting after the sort drops the smallest ones.
    if (kept.size() > limit)
        kept.resize(limit);
    return kept;
}

} // namespace corvella::MemoryRelief
