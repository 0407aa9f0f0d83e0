#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"

#include "CorvellaApp/Cleanup/TrashFailureText.h"
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/OrphanLeftovers.h"
#include "CorvellaCore/Cleanup/PackagedApps.h"
#include "Host/Host.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace corvella {

std::int64_t AppUninstaller::OrphanGroup::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& item : items)
        total += item.bytes;
    return total;
}

AppUninstaller::AppUninstaller(host::FileTree& files, host::AppBundles& bundles, host::Log& log,
                               host::Executor& executor, std::string home, AppRemoval::AppFolders folders,
                               std::vector<std::string> trashFolders,
                               std::optional<LeftoverPlaces::Folders> places, FlatpakTool flatpak)
    : files_(files), bundles_(bundles), log_(log), executor_(executor), home_(std::move(home)),
      folders_(std::move(folders)),
      trashFolders_(std::move(trashFolders)),
      places_(places ? std::move(*places) : LeftoverPlaces::Folders::in(home_)), flatpak_(std::move(flatpak)) {}

AppUninstaller::AppUninstaller(host::FileTree& files, host::AppBundles& bundles, host::Log& log,
                               host::Executor& executor, std::string home, AppRemoval::AppFolders folders,
                               std::vector<std::string> trashFolders,
                               std::optional<LeftoverPlaces::Folders> places)
    : AppUninstaller(files, bundles, log, executor, std::move(home), std::move(folders), std::move(trashFolders),
                     std::move(places), FlatpakTool{}) {}

std::vector<std::string> AppUninstaller::listed(const std::string& folder) const {
    auto listing = files_.listNames(folder);
    if (listing)
        return std::move(*listing);
    // A Library folder an application never made is no news; one that cannot be read hides what
    // applications left in it.
    if (!host::isAbsent(listing.kind()))
        log_.error(host::LogCategory::cleanup, "listing " + CleanupText::tildePath(folder, home_) +
                                                   " failed: " + listing.kind().message());
    return {};
}

std::int64_t AppUninstaller::size(const std::string& path) const {
    if (!files_.status(path))
        return 0;
    return files_.allocatedSize(path);
}

std::vector<AppUninstaller::InstalledApp> AppUninstaller::installedApps() const {
    std::vector<InstalledApp> result;
    for (const auto& [path, app] : AppRemovalWatcher::index(folders_, files_, bundles_, log_)) {
        InstalledApp installed{path,         app.bundleID, app.name, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, app.kind};
        if (app.kind == AppRemoval::AppKind::bundle) {
            if (const auto info = bundles_.readPropertyList(path + "/Contents/Info.plist")) {
                const auto found = info->find("CFBundleShortVersionString");
                if (found != info->end() && found->second.text())
                    installed.version = *found->second.text();
            }
            installed.lastUsed = bundles_.lastUsedDate(path);
        }
        result.push_back(std::move(installed));
    }
    return result;
}

std::vector<LeftoverPlaces::Entry>
AppUninstaller::libraryEntries(const std::vector<LeftoverPlaces::Place>& places) const {
    return LeftoverPlaces::entries(places, trashFolders_, [this](const std::string& folder) { return listed(folder); });
}

std::set<std::string> AppUninstaller::desktopEntryIDs() const {
    std::set<std::string> ids;
    for (const auto& folder : places_.desktopEntryFolders) {
        for (const auto& name : listed(folder)) {
            if (name.size() > 8 && name.ends_with(".desktop"))
                ids.insert(CleanupText::lowerCased(std::string_view(name).substr(0, name.size() - 8)));
        }
    }
    return ids;
}

void AppUninstaller::measure(const std::vector<InstalledApp>& apps, const std::string& library,
                             const MeasureReport& onEach) const {
    const auto entries = libraryEntries(LeftoverPlaces::forApplications(library, places_));
    std::vector<std::vector<std::string>> plan(apps.size());
    for (std::size_t i = 0; i < apps.size(); ++i) {
        if (AppLeftovers::isOwnIdentifier(apps[i].bundleID))
            continue;
        for (const auto& entry : entries) {
            if (AppLeftovers::match(entry.name, entry.folder, apps[i].bundleID, apps[i].name) ==
                AppLeftovers::Match::identifier)
                plan[i].push_back(entry.path);
        }
    }
    host::forEachIndex(
        executor_, apps.size(),
        [&](std::size_t i) {
            const auto appBytes = size(apps[i].path);
            std::int64_t leftoverBytes = 0;
            for (const auto& path : plan[i])
                leftoverBytes += size(path);
            onEach(apps[i].path, appBytes, leftoverBytes);
        },
        maximumConcurrentMeasurements);
}

std::vector<AppUninstaller::Item> AppUninstaller::leftovers(const std::string& bundleID, const std::string& name,
                                                            const std::string& library) const {
    std::vector<Item> result;
    // This program's own data is never offered, whatever name it is asked about.
    if (AppLeftovers::isOwnIdentifier(bundleID))
        return result;
    // A team container may belong to every application of the maker: when another installed
    // application has the same maker, it is treated like a match by name.
    std::optional<bool> makerShares;
    const auto sharedByMaker = [&] {
        if (!makerShares) {
            const auto key = AppRemoval::vendorKey(bundleID);
            const auto id = CleanupText::lowerCased(bundleID);
            makerShares = false;
            for (const auto& [path, app] : AppRemovalWatcher::index(folders_, files_, bundles_, log_)) {
                if (CleanupText::lowerCased(app.bundleID) != id && AppRemoval::vendorKey(app.bundleID) == key) {
                    makerShares = true;
                    break;
                }
            }
        }
        return *makerShares;
    };
    for (const auto& entry : libraryEntries(LeftoverPlaces::forApplications(library, places_))) {
        const auto match = AppLeftovers::match(entry.name, entry.folder, bundleID, name);
        if (!match)
            continue;
        bool byName = match == AppLeftovers::Match::name;
        if (!byName && entry.folder == "Group Containers" &&
            CleanupText::lowerCased(entry.name) != CleanupText::lowerCased(bundleID))
            byName = sharedByMaker();
        result.push_back(Item{entry.path, size(entry.path), false, byName});
    }
    return result;
}

std::vector<AppUninstaller::Item> AppUninstaller::items(const std::string& appPath, const std::string& bundleID,
                                                        const std::string& name, const std::string& library) const {
    std::vector<Item> result{Item{appPath, size(appPath), true, false}};
    auto rest = leftovers(bundleID, name, library);
    result.insert(result.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return result;
}

AppRemoval::Index AppUninstaller::packagedIndex() const {
    AppRemoval::AppFolders packaged = folders_;
    packaged.bundles.clear();
    return AppRemovalWatcher::index(packaged, files_, bundles_, log_);
}

std::vector<std::string> AppUninstaller::copiesOf(const std::string& bundleID) const {
    return copiesOf(bundleID, packagedIndex());
}

std::vector<std::string> AppUninstaller::copiesOf(const std::string& bundleID,
                                                  const AppRemoval::Index& packaged) const {
    auto paths = bundles_.applicationPaths(bundleID);
    const auto wanted = CleanupText::lowerCased(bundleID);
    for (const auto& [path, app] : packaged) {
        if (CleanupText::lowerCased(app.bundleID) == wanted &&
            std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    return paths;
}

std::optional<AppRemoval::App> AppUninstaller::packagedApp(const std::string& path) const {
    const auto kind = kindAt(path);
    if (kind == AppRemoval::AppKind::bundle)
        return std::nullopt;
    const auto status = files_.status(path);
    const auto wanted = kind == AppRemoval::AppKind::flatpak ? host::FileTree::Kind::directory
                                                             : host::FileTree::Kind::regular;
    if (!status || status->kind != wanted)
        return std::nullopt;
    if (kind == AppRemoval::AppKind::flatpak)
        return AppRemovalWatcher::flatpakApp(path);
    const auto name = std::filesystem::path(path).filename().string();
    if (!PackagedApps::hasAppImageName(name)) {
        // Only what the index lists as an AppImage is one.
        const auto found = AppRemovalWatcher::appImagePaths(std::filesystem::path(path).parent_path().string(),
                                                            files_, log_);
        if (std::find(found.begin(), found.end(), path) == found.end())
            return std::nullopt;
    }
    return AppRemovalWatcher::appImageApp(path, AppRemovalWatcher::integratedEntries(folders_.desktopEntries,
                                                                                     files_, log_));
}

AppRemoval::AppKind AppUninstaller::kindAt(const std::string& path) const {
    const std::filesystem::path item(path);
    const auto parent = item.parent_path().string();
    const auto name = item.filename().string();
    if ((parent == folders_.userFlatpaks || parent == folders_.systemFlatpaks) && PackagedApps::isFlatpakID(name))
        return AppRemoval::AppKind::flatpak;
    if (std::find(folders_.appImages.begin(), folders_.appImages.end(), parent) != folders_.appImages.end() &&
        !name.ends_with(".app"))
        return AppRemoval::AppKind::appImage;
    return AppRemoval::AppKind::bundle;
}

std::vector<std::string> AppUninstaller::otherLiveCopies(const std::string& bundleID,
                                                         const std::string& exceptPath) const {
    auto paths = copiesOf(bundleID);
    std::erase(paths, exceptPath);
    return AppRemoval::liveCopies(
        paths, [&](const std::string& path) { return files_.exists(path); }, trashFolders_);
}

std::vector<AppUninstaller::OrphanGroup> AppUninstaller::orphans(const std::string& library) const {
    const auto index = AppRemovalWatcher::index(folders_, files_, bundles_, log_);
    const auto vendorMap = AppRemoval::vendors(index);
    // What is indexed is installed, and so is every program whose desktop entry is: one the package
    // manager installed keeps its data under its identifier too.
    auto installedIDs = desktopEntryIDs();
    for (const auto& [path, app] : index)
        installedIDs.insert(CleanupText::lowerCased(app.bundleID));
    std::map<std::string, bool> installedCache;
    std::optional<AppRemoval::Index> packaged;
    const auto isInstalled = [&](const std::string& candidate) {
        const auto key = CleanupText::lowerCased(candidate);
        if (const auto found = installedCache.find(key); found != installedCache.end())
            return found->second;
        if (installedIDs.contains(key))
            return installedCache[key] = true;
        const auto live = AppRemoval::liveCopies(
            copiesOf(candidate, packaged ? *packaged : *(packaged = packagedIndex())),
            [&](const std::string& path) { return files_.exists(path); }, trashFolders_);
        return installedCache[key] = !live.empty();
    };

    std::vector<OrphanGroup> groups;
    std::map<std::string, std::size_t> groupIndex;
    for (const auto& entry : libraryEntries(LeftoverPlaces::forOrphans(library, places_))) {
        const auto bundleID = OrphanLeftovers::bundleID(entry.name);
        if (!bundleID)
            continue;
        // Never this program's own data, nor what the system keeps for itself.
        if (AppLeftovers::isOwnIdentifier(*bundleID) || AppLeftovers::isProtected(*bundleID, entry.path))
            continue;
        if (!OrphanLeftovers::isOrphan(*bundleID, isInstalled))
            continue;
        const auto key = CleanupText::lowerCased(*bundleID);
        auto found = groupIndex.find(key);
        if (found == groupIndex.end()) {
            OrphanGroup group{*bundleID, std::nullopt, {}};
            if (const auto vendor = vendorMap.find(AppRemoval::vendorKey(*bundleID)); vendor != vendorMap.end())
                group.vendorApp = vendor->second;
            groups.push_back(std::move(group));
            found = groupIndex.emplace(key, groups.size() - 1).first;
        }
        groups[found->second].items.push_back(Item{entry.path, size(entry.path), false, false});
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const OrphanGroup& a, const OrphanGroup& b) { return a.totalBytes() > b.totalBytes(); });
    return groups;
}

bool AppUninstaller::uninstallFlatpak(const std::string& path) const {
    if (!flatpak_.commands)
        return false;
    const std::filesystem::path item(path);
    const bool user = item.parent_path().string() == folders_.userFlatpaks;
    const auto output = flatpak_.commands->run(host::CommandRunner::Command{
        flatpak_.program,
        {"uninstall", user ? "--user" : "--system", "--noninteractive", item.filename().string()},
        flatpak_.timeoutSeconds,
        {}});
    if (!output) {
        log_.error(host::LogCategory::cleanup, "flatpak did not uninstall " + item.filename().string());
        return false;
    }
    // Said done is not done while the app is still there.
    return !files_.exists(path);
}

std::vector<std::string> AppUninstaller::integrationFiles(const std::string& path) const {
    std::vector<std::string> result;
    const auto entries = AppRemovalWatcher::integratedEntries(folders_.desktopEntries, files_, log_);
    std::vector<std::string> icons;
    for (const auto& entry : entries) {
        if (entry.program != path)
            continue;
        result.push_back(entry.path);
        if (!entry.icon.empty())
            icons.push_back(entry.icon);
    }
    for (const auto& icon : icons) {
        if (icon.starts_with("/")) {
            // A picture of its own, where the integrator put it.
            if (icon.starts_with(folders_.icons + "/") && files_.exists(icon))
                result.push_back(icon);
            continue;
        }
        // A themed icon stays while another entry still shows it.
        const bool shared = std::any_of(entries.begin(), entries.end(), [&](const auto& other) {
            return other.program != path && other.icon == icon;
        });
        if (shared || icon.find('/') != std::string::npos)
            continue;
        for (const auto& theme : listed(folders_.icons)) {
            const auto themeFolder = folders_.icons + "/" + theme;
            for (const auto& size : listed(themeFolder)) {
                for (const char* extension : {".png", ".svg", ".svgz", ".xpm"}) {
                    const auto file = themeFolder + "/" + size + "/apps/" + icon + extension;
                    if (files_.status(file))
                        result.push_back(file);
                }
            }
        }
    }
    return result;
}

AppUninstaller::TrashResult AppUninstaller::moveToTrash(const std::vector<Item>& items) const {
    TrashResult result;
    const auto trash = [&](const std::string& target) {
        const std::filesystem::path path(target);
        const auto moved = files_.moveToTrash(path.parent_path(), path.filename().string());
        if (!moved)
            result.failedPaths.push_back(
                TrashFailureText::named(CleanupText::tildePath(target, home_), moved.kind()));
        return moved.ok();
    };
    const auto move = [&](const Item& item) {
        if (!trash(item.path))
            return false;
        result.movedBytes += item.bytes;
        return true;
    };
    const auto removeApplication = [&](const Item& item) {
        switch (kindAt(item.path)) {
        case AppRemoval::AppKind::flatpak:
            if (uninstallFlatpak(item.path)) {
                result.uninstalledBytes += item.bytes;
                return true;
            }
            result.failedPaths.push_back(CleanupText::tildePath(item.path, home_));
            return false;
        case AppRemoval::AppKind::appImage: {
            // Read before the file goes: the entries are found by the program they run.
            const auto integration = integrationFiles(item.path);
            if (!move(item))
                return false;
            for (const auto& file : integration)
                trash(file);
            return true;
        }
        case AppRemoval::AppKind::bundle:
            break;
        }
        return move(item);
    };
    // An application that stays installed still uses what it keeps in the Library.
    bool bundleStays = false;
    for (const auto& item : items) {
        if (item.isAppBundle && !removeApplication(item))
            bundleStays = true;
    }
    for (const auto& item : items) {
        if (item.isAppBundle)
            continue;
        if (bundleStays)
            result.keptPaths.push_back(CleanupText::tildePath(item.path, home_));
        else
            move(item);
    }
    return result;
}

} // namespace corvella
