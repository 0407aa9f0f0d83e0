#include "CorvellaApp/Cleanup/BackgroundItemsService.h"

#include "CorvellaCore/Cleanup/LaunchItems.h"

#include <filesystem>

namespace corvella {
namespace {

using Scope = LaunchItem::Scope;

} // namespace

BackgroundItemsService::BackgroundItemsService(host::FileTree& files, host::AppBundles& bundles,
                                               host::LaunchJobs& jobs, std::string home,
                                               std::string systemRoot)
    : files_(files), bundles_(bundles), jobs_(jobs), home_(std::move(home)),
      systemRoot_(std::move(systemRoot)) {}

std::string BackgroundItemsService::userDomain() const { return "gui/" + std::to_string(jobs_.realUserID()); }

std::string BackgroundItemsService::serviceTarget(const LaunchItem& item) const {
    return userDomain() + "/" + item.label;
}

std::vector<LaunchItem> BackgroundItemsService::items(const std::string& directory, Scope scope) const {
    std::vector<std::string> names;
    try {
        names = files_.listNames(directory);
    } catch (const std::exception&) {
        return {};
    }
    std::vector<LaunchItem> result;
    for (const auto& name : names) {
        if (!name.ends_with(".plist"))
            continue;
        const auto path = directory + "/" + name;
        const auto plist = bundles_.readPropertyList(path);
        if (!plist)
            continue;
        if (auto item = LaunchItem::make(*plist, path, scope))
            result.push_back(std::move(*item));
    }
    return result;
}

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

    std::vector<LaunchItem> inApps;
    for (const auto& root : {systemRoot_ + "/Applications", home_ + "/Applications"}) {
        std::vector<std::string> names;
        try {
            names = files_.listNames(root);
        } catch (const std::exception&) {
        }
        for (const auto& name : names) {
            if (!name.ends_with(".app"))
                continue;
            const auto base = root + "/" + name + "/Contents/Library";
            append(inApps, items(base + "/LaunchAgents", Scope::appAgent));
            append(inApps, items(base + "/LaunchDaemons", Scope::appDaemon));
        }
    }

    const auto userLoaded = LaunchItems::loadedServices(jobs_.launchctl({"print", userDomain()}).output);
    const auto systemLoaded = LaunchItems::loadedServices(jobs_.launchctl({"print", "system"}).output);
    const auto userDisabled = LaunchItems::disabledServices(jobs_.launchctl({"print-disabled", userDomain()}).output);
    const auto systemDisabled = LaunchItems::disabledServices(jobs_.launchctl({"print-disabled", "system"}).output);

    std::vector<LaunchItem> candidates = std::move(standalone);
    for (auto& item : inApps) {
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
        if (const auto found = loaded.find(item.label); found != loaded.end() && found->second >= 1)
            row.pid = static_cast<std::int32_t>(found->second);
        row.ownerPath = owner(item);
        if (row.ownerPath) {
            auto name = std::filesystem::path(*row.ownerPath).filename().string();
            if (name.ends_with(".app"))
                name.resize(name.size() - 4);
            row.ownerName = name;
        }
        if (row.pid)
            row.memoryBytes = jobs_.physicalFootprint(*row.pid);
        if (const auto found = disabled.find(item.label); found != disabled.end())
            row.isDisabled = found->second;
        // Gone only when the system says nothing is there: a program in a folder this user may not
        // look into is not gone.
        row.isOrphan = LaunchItems::isOrphan(item, [&](const std::string& path) { return !jobs_.isGone(path); });
        row.item = std::move(item);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool BackgroundItemsService::setEnabled(bool enabled, const LaunchItem& item) {
    if (item.scope != Scope::userAgent || !LaunchItems::isValidLabel(item.label))
        return false;
    if (enabled) {
        if (jobs_.launchctl({"enable", serviceTarget(item)}).status != 0)
            return false;
        jobs_.launchctl({"bootstrap", userDomain(), item.plistPath});
        return true;
    }
    if (jobs_.launchctl({"disable", serviceTarget(item)}).status != 0)
        return false;
    jobs_.launchctl({"bootout", serviceTarget(item)});
    return true;
}

void BackgroundItemsService::unload(const LaunchItem& item) {
    if (LaunchItem::isDaemon(item.scope) || !LaunchItems::isValidLabel(item.label))
        return;
    jobs_.launchctl({"bootout", serviceTarget(item)});
}

} // namespace corvella
