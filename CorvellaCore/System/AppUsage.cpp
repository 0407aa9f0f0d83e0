/*
 * Joins the workspace's applications with the process listing by process id and sorts the matches
 * by processor share. The listing is indexed first, so each application needs a single lookup.
 * Name, icon and state come from the workspace, while the processor and memory figures come from
 * the listing.
 */
#include "CorvellaCore/System/AppUsage.h"

#include <algorithm>
#include <unordered_map>

namespace corvella {

std::vector<AppUsage> topAppUsages(const std::vector<WorkspaceApp>& apps,
                                   const std::vector<ProcessUsage>& listing, std::uint64_t ramTotalMB,
                                   std::int32_t ownPid) {
    // When two entries share an id, the first one counts.
    std::unordered_map<std::int32_t, const ProcessUsage*> byPid;
    // The map points into `listing`, which must stay unchanged while the map is in use.
    for (const ProcessUsage& process : listing)
        byPid.try_emplace(process.pid, &process);

    std::vector<AppUsage> usages;
    for (const WorkspaceApp& app : apps) {
        // An application without a bundle identifier compares unequal to the text, so it is kept.
        if (app.activationPolicy == WorkspaceApp::prohibitedPolicy || app.pid == ownPid ||
            app.bundleIdentifier == "com.apple.loginwindow")
            continue;
        const auto found = byPid.find(app.pid);
        if (found == byPid.end())
            continue;
        const ProcessUsage& process = *found->second;
        AppUsage usage;
        usage.id = app.pid;
        usage.status = app.isHidden   ? AppRunState::hidden
                       : app.isActive ? AppRunState::active
                                      : AppRunState::background;
        usage.name = app.localizedName.empty() ? process.name : app.localizedName;
        usage.icon = app.icon;
        usage.cpuPercent = process.cpuPercent;
        usage.memoryMB = process.memoryMB;
        // 2048 MB of 16384 MB give 12.5. The test for 0 avoids a division by zero when the total
        // is unknown.
        usage.memoryPercent =
            ramTotalMB == 0 ? 0 : process.memoryMB / static_cast<double>(ramTotalMB) * 100.0;
        usage.bundleIdentifier = app.bundleIdentifier;
        usages.push_back(std::move(usage));
    }
    // The comparison must stay strict, because a sort needs equal elements to compare false both
    // ways.
    std::stable_sort(usages.begin(), usages.end(),
                     [](const AppUsage& a, const AppUsage& b) { return a.cpuPercent > b.cpuPercent; });
    return usages;
}

} // namespace corvella
