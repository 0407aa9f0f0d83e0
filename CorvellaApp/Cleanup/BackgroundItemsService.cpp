/*
 * Collects launch items from the folders of agents and daemons and from application bundles, then
 * joins them by label with what the job control tool reports. load() reads the folders first, then
 * asks the tool, and fills one row for each item it keeps. setEnabled() and unload() act on the
 * user's domain and check the label before it goes into a command. The tool is run through
 * launchctl(), which logs a failed start and still returns the result, so callers go by its output
 * or status.
 */
#include "CorvellaApp/Cleanup/BackgroundItemsService.h"

#include "CorvellaCore/Cleanup/LaunchItems.h"

#include <filesystem>

namespace corvella {
namespace {

using Scope = LaunchItem::Scope;

} // namespace

BackgroundItemsService::BackgroundItemsService(host::FileTree& files, host::AppBundles& bundles,
                                               host::LaunchJobs& jobs, host::Log& log, std::string home,
                                               std::string systemRoot)
    : files_(files), bundles_(bundles), jobs_(jobs), log_(log), home_(std::move(home)),
      systemRoot_(std::move(systemRoot)) {}

// For user ID 501 this is gui/501, the login session in which that user's agents run.
std::string BackgroundItemsService::userDomain() const { return "gui/" + std::to_string(jobs_.realUserID()); }

std::string BackgroundItemsService::serviceTarget(const LaunchItem& item) const {
    return userDomain() + "/" + item.label;
}

std::vector<std::string> BackgroundItemsService::listed(const std::string& folder) const {
    host::FileTree::Listing listing = files_.list(folder);
    // Most folders of agents are never made; one that cannot be read hides the agents in it.
    if (listing.outcome == host::FileTree::Listing::Outcome::failed)
        log_.error(host::LogCategory::cleanup,
                   "listing a folder of background items " + listing.description());
    return std::move(listing.names);
}

host::LaunchJobs::Result BackgroundItemsService::launchctl(const std::vector<std::string>& arguments) {
    host::LaunchJobs::Result result = jobs_.launchctl(arguments);
    if (!result.startFailure.empty())
        log_.error(host::LogCategory::cleanup, "the job control tool did not start: " + result.startFailure);
    return result;
}

std::vector<LaunchItem> BackgroundItemsService::items(const std::string& directory, Scope scope) const {
    std::vector<LaunchItem> result;
    for (const auto& name : listed(directory)) {
        if (!name.ends_with(".plist"))
            continue;
        const auto path = directory + "/" + name;
        const auto plist = bundles_.readPropertyList(path);
        // A list that cannot be read, or from which no item can be made, is passed over and the
        // rest of the folder still counts.
        if (!plist)
            continue;
        if (auto item = LaunchItem::make(*plist, path, scope))
            result.push_back(std::move(*item));
    }
    return result;
}

// Tries the bundle IDs the item declares, in their order, then the bundle around its program, then
// the one around the list itself. A bundle found from a path must still exist on disk, so a
// program path into a deleted application yields no owner from that path.
std::optional<std::string> BackgroundItemsService::owner(const LaunchItem& item) const {
    for (const auto& id : item.associatedBundleIDs) {
        const auto paths = bundles_.applicationPaths(id);
        if (!paths.empty())
            return paths.front();
    }
    std::vector<std::string> candidates;
    if (item.programPath)
        candidates.push_back(*item.programPath);
    candidates.push_back(item.plistPath);
    for (const auto& candidate : candidates) {
        if (const auto bundle = LaunchItems::appBundle(candidate); bundle && files_.exists(*bundle))
            return bundle;
    }
    return std::nullopt;
}

std::vector<BackgroundItemsService::Row> BackgroundItemsService::load() {
    std::vector<LaunchItem> standalone;
    const auto append = [](std::vector<LaunchItem>& to, std::vector<LaunchItem> more) {
        to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    append(standalone, items(home_ + "/Library/LaunchAgents", Scope::userAgent));
    append(standalone, items(systemRoot_ + "/Library/LaunchAgents", Scope::globalAgent));
    append(standalone, items(systemRoot_ + "/Library/LaunchDaemons", Scope::globalDaemon));

    // Kept apart because a list inside a bundle counts only when it is loaded: an application can
    // carry an agent that was never registered.
    std::vector<LaunchItem> inApps;
    for (const auto& root : {systemRoot_ + "/Applications", home_ + "/Applications"}) {
        for (const auto& name : listed(root)) {
            if (!name.ends_with(".app"))
                continue;
            const auto base = root + "/" + name + "/Contents/Library";
            append(inApps, items(base + "/LaunchAgents", Scope::appAgent));
            append(inApps, items(base + "/LaunchDaemons", Scope::appDaemon));
        }
    }

    const auto userLoaded = LaunchItems::loadedServices(launchctl({"print", userDomain()}).output);
    const auto systemLoaded = LaunchItems::loadedServices(launchctl({"print", "system"}).output);
    const auto userDisabled =
        LaunchItems::disabledServices(launchctl({"print-disabled", userDomain()}).output);
    const auto systemDisabled = LaunchItems::disabledServices(launchctl({"print-disabled", "system"}).output);

    std::vector<LaunchItem> candidates = std::move(standalone);
    for (auto& item : inApps) {
        // Agents and daemons are looked up in separate domains, since the same label may stand in
        // both with different states.
        const auto& loaded = LaunchItem::isDaemon(item.scope) ? systemLoaded : userLoaded;
        if (loaded.contains(item.label))
            candidates.push_back(std::move(item));
    }

    std::vector<Row> rows;
    for (auto& item : candidates) {
        if (LaunchItems::isApple(item.label))
            continue;
        const bool daemon = LaunchItem::isDaemon(item.scope);
        const auto& loaded = daemon ? systemLoaded : userLoaded;
        const auto& disabled = daemon ? systemDisabled : userDisabled;
        Row row;
        // An entry below 1 leaves no process to ask about: pid and memory stay empty, although the
        // job is loaded.
        if (const auto found = loaded.find(item.label); found != loaded.end() && found->second >= 1)
            row.pid = static_cast<std::int32_t>(found->second);
        row.ownerPath = owner(item);
        if (row.ownerPath) {
            // An owner at /Applications/Example.app gives the name Example.
            auto name = std::filesystem::path(*row.ownerPath).filename().string();
            if (name.ends_with(".app"))
                name.resize(name.size() - 4);
            row.ownerName = name;
        }
        if (row.pid)
            row.memoryBytes = jobs_.physicalFootprint(*row.pid);
        // The stored value counts, not the mere presence of the label; a label that is not listed
        // keeps the default of false.
        if (const auto found = disabled.find(item.label); found != disabled.end())
            row.isDisabled = found->second;
        // Gone only when the system says nothing is there: a program in a folder this user may not
        // look into is not gone.
        row.isOrphan = LaunchItems::isOrphan(item, [&](const std::string& path) { return !jobs_.isGone(path); });
        // Moved last, because the lookups above still read the item.
        row.item = std::move(item);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool BackgroundItemsService::setEnabled(bool enabled, const LaunchItem& item) {
    // Refused before any command runs, as the label becomes part of the target.
    if (item.scope != Scope::userAgent || !LaunchItems::isValidLabel(item.label))
        return false;
    if (enabled) {
        // enable comes before bootstrap, as a disabled job cannot be loaded. The answer rests on
        // the first alone: bootstrap also fails for a job that is already loaded, and the setting
        // holds either way.
        if (launchctl({"enable", serviceTarget(item)}).status != 0)
            return false;
        launchctl({"bootstrap", userDomain(), item.plistPath});
        return true;
    }
    // disable is what lasts across logins; bootout then ends the job in this session, and its
    // failure, as for a job that is not loaded, does not change the answer.
    if (launchctl({"disable", serviceTarget(item)}).status != 0)
        return false;
    launchctl({"bootout", serviceTarget(item)});
    return true;
}

void BackgroundItemsService::unload(const LaunchItem& item) {
    // The target is built on the user's domain, so daemons are left alone. Unlike in setEnabled(),
    // agents of the other scopes pass too.
    if (LaunchItem::isDaemon(item.scope) || !LaunchItems::isValidLabel(item.label))
        return;
    launchctl({"bootout", serviceTarget(item)});
}

} // namespace corvella
