#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"

#include "CorvellaApp/Cleanup/TrashFailureText.h"
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/KeyFile.h"
#include "CorvellaCore/Cleanup/OrphanLeftovers.h"
#include "CorvellaCore/Cleanup/PackagedApps.h"
#include "CorvellaCore/Cleanup/ProgramNames.h"
#include "Host/Host.h"
#include "Host/ReadableFile.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace corvella {

namespace {

// The picture kinds an icon theme holds an application's icon in.
constexpr const char* iconExtensions[] = {".png", ".svg", ".xpm"};

bool isPictureName(const std::string& name) {
    return std::any_of(std::begin(iconExtensions), std::end(iconExtensions), [&](const char* extension) {
        const std::string_view end(extension);
        return name.size() > end.size() && name.ends_with(end);
    });
}

// `path` lies below `folder`, written without "." or ".." steps and without empty ones, so that it
// names the file it reads as.
bool isPlainlyBelow(const std::string& path, const std::string& folder) {
    if (folder.empty() || !path.starts_with(folder + "/"))
        return false;
    std::string_view rest = std::string_view(path).substr(folder.size() + 1);
    while (true) {
        const auto slash = rest.find('/');
        const auto step = rest.substr(0, slash);
        if (step.empty() || step == "." || step == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest.remove_prefix(slash + 1);
    }
}

// An icon name a theme is searched for: one file name, no path.
bool isIconName(const std::string& name) {
    return !name.empty() && !name.starts_with(".") && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The identifiers of the desktop entries integrated for the program at `appPath`.
std::vector<std::string> integratedIDs(const std::string& appPath,
                                       const std::vector<AppRemovalWatcher::IntegratedEntry>& integrated) {
    std::vector<std::string> ids;
    for (const auto& entry : integrated) {
        if (entry.program == appPath && !entry.identifier.empty())
            ids.push_back(entry.identifier);
    }
    return ids;
}

// An installed desktop entry, read; none when it cannot be read. Only a regular file is read, and
// only its start: no genuine entry comes near the limit.
std::optional<KeyFile> desktopEntry(const std::string& path) {
    const auto file = host::ReadableFile::open(path);
    if (!file.isOpen())
        return std::nullopt;
    const auto text = file.read(0, 64 * 1024);
    return text ? KeyFile::parse(*text, KeyFile::Syntax::desktopEntry) : std::nullopt;
}

} // namespace

std::int64_t AppUninstaller::OrphanGroup::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& item : items)
        total += item.bytes;
    return total;
}

AppUninstaller::AppUninstaller(host::FileTree& files, host::AppBundles& bundles, host::Log& log,
                               host::Executor& executor, std::string home, AppRemoval::AppFolders folders,
                               std::vector<std::string> trashFolders,
                               std::optional<LeftoverPlaces::Folders> places, FlatpakTool flatpak,
                               AppImageEntryReader appImageEntries, InstalledPackagesQuery packages)
    : files_(files), bundles_(bundles), log_(log), executor_(executor), home_(std::move(home)),
      folders_(std::move(folders)), trashFolders_(std::move(trashFolders)),
      places_(places ? std::move(*places) : LeftoverPlaces::Folders::in(home_)), flatpak_(std::move(flatpak)),
      appImageEntries_(std::move(appImageEntries)), packages_(std::move(packages)) {}

AppUninstaller::AppUninstaller(host::FileTree& files, host::AppBundles& bundles, host::Log& log,
                               host::Executor& executor, std::string home, AppRemoval::AppFolders folders,
                               std::vector<std::string> trashFolders,
                               std::optional<LeftoverPlaces::Folders> places)
    : AppUninstaller(files, bundles, log, executor, std::move(home), std::move(folders), std::move(trashFolders),
                     std::move(places), FlatpakTool{}) {}

std::vector<std::string> AppUninstaller::listed(const std::string& folder,
                                                host::FileTree::FolderIdentity* identity) const {
    auto opened = files_.openFolder(folder, host::FileTree::Reach::item);
    auto listing = opened ? (*opened)->listNames()
                          : Expected<std::vector<std::string>, std::error_code>(opened.failure());
    if (listing) {
        if (identity)
            *identity = (*opened)->identity();
        return std::move(*listing);
    }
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
AppUninstaller::libraryEntries(const std::vector<LeftoverPlaces::Place>& places,
                               ListedFolders& listedFolders) const {
    return LeftoverPlaces::entries(places, trashFolders_, [&](const std::string& folder) {
        // Remembered as it was when listed: what is moved later must come from this very folder.
        host::FileTree::FolderIdentity identity;
        auto names = listed(folder, &identity);
        listedFolders[folder] = identity;
        return names;
    });
}

AppUninstaller::Item AppUninstaller::leftoverItem(const LeftoverPlaces::Entry& entry, bool matchedByName,
                                                  const ListedFolders& listedFolders) const {
    const auto listedAs = listedFolders.find(std::filesystem::path(entry.path).parent_path().string());
    return Item{entry.path, size(entry.path), false, matchedByName,
                listedAs == listedFolders.end() ? host::FileTree::FolderIdentity{} : listedAs->second};
}

host::FileTree::FolderIdentity AppUninstaller::folderAt(const std::string& path,
                                                        host::FileTree::Reach reach) const {
    const auto opened = files_.openFolder(path, reach);
    return opened ? (*opened)->identity() : host::FileTree::FolderIdentity{};
}

std::vector<std::pair<std::string, std::string>> AppUninstaller::desktopEntries() const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& folder : places_.desktopEntryFolders) {
        for (const auto& name : listed(folder)) {
            if (name.size() > 8 && name.ends_with(".desktop"))
                entries.emplace_back(
                    CleanupText::lowerCased(std::string_view(name).substr(0, name.size() - 8)),
                    folder + "/" + name);
        }
    }
    return entries;
}

std::set<std::string> AppUninstaller::desktopEntryIDs() const {
    std::set<std::string> ids;
    for (auto& [id, path] : desktopEntries())
        ids.insert(std::move(id));
    return ids;
}

bool AppUninstaller::isShippedBySystem(const LeftoverPlaces::Entry& entry) const {
    if (entry.naming == LeftoverPlaces::Naming::plain)
        return false;
    // An enabling link or a copy that leads to the system's own file, or a mask.
    if (files_.isSymbolicLink(entry.path)) {
        const auto target = files_.resolved(entry.path);
        if (target && (*target == "/dev/null" || CleanupText::isAtOrBelow(target->string(), "/usr")))
            return true;
    }
    auto name = std::filesystem::path(entry.path).filename().string();
    const bool units = entry.naming == LeftoverPlaces::Naming::units;
    if (units && name.ends_with(".d"))
        name.resize(name.size() - 2);
    std::vector<std::string> names{name};
    // An instance of a template unit ("x@1.service") is the template's ("x@.service").
    if (const auto at = name.find('@'); units && at != std::string::npos) {
        if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > at)
            names.push_back(name.substr(0, at + 1) + name.substr(dot));
    }
    const auto& folders = units ? places_.systemUnitFolders : places_.systemAutostartFolders;
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& shipped) { return files_.exists(folder + "/" + shipped); });
    });
}

struct AppUninstaller::Scan {
    // An installed desktop entry: its lower-cased id, where it is, and the Flatpak app it belongs
    // to (lower-cased; empty for none).
    struct DesktopEntry {
        std::string id;
        std::string path;
        std::string flatpak;
    };

    std::vector<LeftoverPlaces::Entry> entries;
    ListedFolders listedFolders;
    std::vector<AppRemovalWatcher::IntegratedEntry> integrated;
    AppRemoval::Index index;
    std::vector<DesktopEntry> desktopEntries;
    // Who answers to which name: each desktop entry and Flatpak app under its path, the system's
    // programs under `systemOwner`.
    ProgramNames::Index programs;
    static constexpr const char* systemOwner = "";
};

AppUninstaller::Scan AppUninstaller::scan(const std::string& library) const {
    Scan result;
    result.entries = libraryEntries(LeftoverPlaces::forApplications(library, places_), result.listedFolders);
    result.integrated = AppRemovalWatcher::integratedEntries(folders_.desktopEntries, files_, log_);
    result.index = AppRemovalWatcher::index(folders_, files_, bundles_, log_);
    for (const auto& folder : places_.desktopEntryFolders) {
        for (const auto& name : listed(folder)) {
            if (name.size() <= 8 || !name.ends_with(".desktop"))
                continue;
            const auto id = name.substr(0, name.size() - 8);
            const auto path = folder + "/" + name;
            const auto entry = desktopEntry(path);
            const auto flatpak = entry ? entry->value("Desktop Entry", "X-Flatpak").value_or("") : std::string();
            result.desktopEntries.push_back(
                Scan::DesktopEntry{CleanupText::lowerCased(id), path, CleanupText::lowerCased(flatpak)});
            result.programs.add(path, entry ? ProgramNames::ofDesktopEntry(id, *entry)
                                            : std::vector<std::string>{CleanupText::lowerCased(id)});
        }
    }
    // A Flatpak app answers to its app id, under its own path.
    for (const auto& [path, app] : result.index) {
        if (app.kind == AppRemoval::AppKind::flatpak)
            result.programs.add(path, {CleanupText::lowerCased(app.bundleID)});
    }
    // What the system installed: its packages, and the programs of its program folders.
    std::vector<std::string> systemNames = installedPackages();
    for (const auto& folder : places_.programFolders) {
        for (const auto& name : listed(folder)) {
            if (!name.starts_with("."))
                systemNames.push_back(ProgramNames::programName(name));
        }
    }
    result.programs.add(Scan::systemOwner, systemNames);
    return result;
}

std::set<std::string> AppUninstaller::ownEntries(const Scan& scan, const std::string& appPath,
                                                 const std::string& bundleID) const {
    std::set<std::string> own;
    if (appPath.empty())
        return own;
    // A Flatpak app is its own.
    own.insert(appPath);
    switch (kindAt(appPath)) {
    case AppRemoval::AppKind::appImage:
        // The entries integrated for it run it.
        for (const auto& entry : scan.integrated) {
            if (entry.program == appPath)
                own.insert(entry.path);
        }
        break;
    case AppRemoval::AppKind::flatpak: {
        // What a Flatpak app exports is named after its id, or says whose it is.
        const auto id = CleanupText::lowerCased(bundleID);
        for (const auto& entry : scan.desktopEntries) {
            if (entry.id == id || entry.id.starts_with(id + ".") || entry.flatpak == id)
                own.insert(entry.path);
        }
        break;
    }
    case AppRemoval::AppKind::bundle:
        break;
    }
    return own;
}

bool AppUninstaller::isTicked(const Item& item, bool sharedWithLiveCopy) {
    return item.isAppBundle || (!item.matchedByName && !sharedWithLiveCopy);
}

void AppUninstaller::measure(const std::vector<InstalledApp>& apps, const std::string& library,
                             const MeasureReport& onEach) const {
    if (apps.empty())
        return;
    const auto found = scan(library);
    // What each AppImage's image declares, read once before the applications are looked at, each
    // image by one thread.
    std::vector<std::string> appImages;
    for (const auto& [path, app] : found.index) {
        if (app.kind == AppRemoval::AppKind::appImage)
            appImages.push_back(path);
    }
    host::forEachIndex(
        executor_, appImages.size(), [&](std::size_t i) { imageIdentifier(appImages[i]); },
        maximumConcurrentMeasurements);
    host::forEachIndex(
        executor_, apps.size(),
        [&](std::size_t i) {
            const auto& app = apps[i];
            const auto appBytes = size(app.path);
            std::int64_t leftoverBytes = 0;
            // What the review would tick and the batch would move, and nothing else.
            const bool shared = !otherLiveCopies(found, app.bundleID, app.path).empty();
            for (const auto& item : items(found, app.path, app.bundleID, app.name)) {
                if (!item.isAppBundle && isTicked(item, shared))
                    leftoverBytes += item.bytes;
            }
            onEach(app.path, appBytes, leftoverBytes);
        },
        maximumConcurrentMeasurements);
}

std::vector<AppUninstaller::Item> AppUninstaller::leftovers(const std::string& bundleID,
                                                            const std::string& name,
                                                            const std::string& library,
                                                            const std::string& appPath) const {
    // This program's own data is never offered, whatever name it is asked about.
    if (AppLeftovers::isOwnIdentifier(bundleID))
        return {};
    return leftovers(scan(library), bundleID, name, appPath);
}

std::vector<AppUninstaller::Item> AppUninstaller::leftovers(const Scan& scan, const std::string& bundleID,
                                                            const std::string& name,
                                                            const std::string& appPath) const {
    std::vector<Item> result;
    // This program's own data is never offered, whatever name it is asked about.
    if (AppLeftovers::isOwnIdentifier(bundleID))
        return result;
    const auto id = CleanupText::lowerCased(bundleID);
    const auto kind = appPath.empty() ? AppRemoval::AppKind::bundle : kindAt(appPath);
    // An AppImage's file name is a name, not an identifier: what only it matches is not ticked; what
    // an identifier its own entries declare matches is its own.
    const auto declared = kind == AppRemoval::AppKind::appImage
                              ? declaredIdentifiers(appPath, integratedIDs(appPath, scan.integrated))
                              : std::vector<std::string>{bundleID};
    std::set<std::string> declaredKeys;
    for (const auto& declaredID : declared)
        declaredKeys.insert(CleanupText::lowerCased(declaredID));

    // An identifier is the application's own only while no other installed program answers to it
    // (by its desktop id, its program, its window class, its icon or its package): anyone may
    // declare any identifier, and what another program answers to proves nothing of this one. What
    // such an identifier matches is offered as a name is, never ticked.
    const auto own = ownEntries(scan, appPath, bundleID);
    std::vector<std::string> ownIDs;
    std::vector<std::string> claimedIDs;
    for (const auto& declaredID : declared)
        (scan.programs.answeredByAnother(declaredID, own) ? claimedIDs : ownIDs).push_back(declaredID);

    // What other installed programs are named: their desktop entries (not the application's own:
    // those integrated for it, a Flatpak app's export), and the other applications of the folders
    // and of the registry. Copies of this very identifier elsewhere are told apart by the review.
    std::set<std::string> otherEntries;
    for (const auto& entry : scan.desktopEntries) {
        if (!own.contains(entry.path))
            otherEntries.insert(entry.id);
    }
    // The lower-cased identifiers the images of the other AppImages declare, read once when first wanted.
    std::optional<std::set<std::string>> otherImageIDs;
    const auto otherImageIdentifiers = [&]() -> const std::set<std::string>& {
        if (!otherImageIDs) {
            otherImageIDs.emplace();
            for (const auto& [path, app] : scan.index) {
                if (path == appPath || app.kind != AppRemoval::AppKind::appImage)
                    continue;
                if (const auto other = imageIdentifier(path))
                    otherImageIDs->insert(CleanupText::lowerCased(*other));
            }
        }
        return *otherImageIDs;
    };
    std::map<std::string, bool> installedCache;
    const auto isAnotherProgram = [&](const std::string& candidate) {
        const auto key = CleanupText::lowerCased(candidate);
        if (otherEntries.contains(key))
            return true;
        if (key == id)
            return false;
        if (const auto found = installedCache.find(key); found != installedCache.end())
            return found->second;
        bool installed = std::any_of(scan.index.begin(), scan.index.end(), [&](const auto& app) {
            return app.first != appPath && CleanupText::lowerCased(app.second.bundleID) == key;
        });
        // Another AppImage whose image declares the identifier this one declares is another copy.
        if (!installed && declaredKeys.contains(key))
            installed = otherImageIdentifiers().contains(key);
        if (!installed && OrphanLeftovers::bundleID(candidate) == candidate)
            installed = !AppRemoval::liveCopies(
                             bundles_.applicationPaths(candidate),
                             [&](const std::string& path) { return path != appPath && files_.exists(path); },
                             trashFolders_)
                             .empty();
        return installedCache[key] = installed;
    };
    const auto belongsToAnother = [&](const LeftoverPlaces::Entry& entry) {
        if (isAnotherProgram(entry.name))
            return true;
        const auto named = OrphanLeftovers::bundleID(entry.name);
        return named && *named != entry.name && isAnotherProgram(*named);
    };

    // A team container may belong to every application of the maker: when another installed
    // application has the same maker, it is treated like a match by name.
    std::optional<bool> makerShares;
    const auto sharedByMaker = [&] {
        if (!makerShares) {
            const auto key = AppRemoval::vendorKey(bundleID);
            makerShares = false;
            for (const auto& [path, app] : scan.index) {
                if (CleanupText::lowerCased(app.bundleID) != id && AppRemoval::vendorKey(app.bundleID) == key) {
                    makerShares = true;
                    break;
                }
            }
        }
        return *makerShares;
    };
    const auto matchesAny = [&](const LeftoverPlaces::Entry& entry, const std::vector<std::string>& ids) {
        return std::any_of(ids.begin(), ids.end(), [&](const std::string& declaredID) {
            return AppLeftovers::match(entry.name, entry.folder, declaredID, name) == AppLeftovers::Match::identifier;
        });
    };
    for (const auto& entry : scan.entries) {
        const bool isOwn = matchesAny(entry, ownIDs);
        const auto match = isOwn || matchesAny(entry, claimedIDs)
                               ? std::optional(AppLeftovers::Match::identifier)
                               : AppLeftovers::match(entry.name, entry.folder, bundleID, name);
        if (!match || isShippedBySystem(entry) || belongsToAnother(entry))
            continue;
        bool byName = !isOwn;
        if (!byName && entry.folder == "Group Containers" && CleanupText::lowerCased(entry.name) != id)
            byName = sharedByMaker();
        result.push_back(leftoverItem(entry, byName, scan.listedFolders));
    }
    return result;
}

std::vector<AppUninstaller::Item> AppUninstaller::items(const std::string& appPath, const std::string& bundleID,
                                                        const std::string& name, const std::string& library) const {
    return items(scan(library), appPath, bundleID, name);
}

std::vector<AppUninstaller::Item> AppUninstaller::items(const Scan& scan, const std::string& appPath,
                                                        const std::string& bundleID, const std::string& name) const {
    const auto folder = std::filesystem::path(appPath).parent_path().string();
    std::vector<Item> result{
        Item{appPath, size(appPath), true, false, folderAt(folder, host::FileTree::Reach::item)}};
    if (kindAt(appPath) == AppRemoval::AppKind::appImage) {
        // Read while the program is there: the entries are found by the program they run.
        auto integration = integrationFiles(scan, appPath);
        result.insert(result.end(), std::make_move_iterator(integration.begin()),
                      std::make_move_iterator(integration.end()));
    }
    for (auto& item : leftovers(scan, bundleID, name, appPath)) {
        // An integrated entry may be named after the application too: listed once.
        if (std::none_of(result.begin(), result.end(),
                         [&](const Item& listed) { return listed.path == item.path; }))
            result.push_back(std::move(item));
    }
    return result;
}

std::vector<std::string> AppUninstaller::declaredIdentifiers(const std::string& appPath,
                                                             std::vector<std::string> integrated) const {
    if (auto embedded = imageIdentifier(appPath)) {
        const auto key = CleanupText::lowerCased(*embedded);
        if (std::none_of(integrated.begin(), integrated.end(),
                         [&](const std::string& id) { return CleanupText::lowerCased(id) == key; }))
            integrated.push_back(std::move(*embedded));
    }
    return integrated;
}

std::optional<std::string> AppUninstaller::imageIdentifier(const std::string& path) const {
    const auto status = files_.status(path);
    if (!status)
        return appImageEntries_.identifier(path);
    {
        const std::lock_guard lock(imageIdentifiers_->mutex);
        const auto found = imageIdentifiers_->byPath.find(path);
        if (found != imageIdentifiers_->byPath.end() && found->second.first == *status)
            return found->second.second;
    }
    // Read outside the lock: measurements of other AppImages go on meanwhile.
    auto identifier = appImageEntries_.identifier(path);
    const std::lock_guard lock(imageIdentifiers_->mutex);
    imageIdentifiers_->byPath.insert_or_assign(path, std::pair{*status, identifier});
    return identifier;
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

std::vector<std::string> AppUninstaller::otherLiveCopies(const Scan& scan, const std::string& bundleID,
                                                         const std::string& exceptPath) const {
    AppRemoval::Index packaged;
    for (const auto& [path, app] : scan.index) {
        if (app.kind != AppRemoval::AppKind::bundle)
            packaged.emplace(path, app);
    }
    auto paths = copiesOf(bundleID, packaged);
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
    for (const auto& [path, app] : index) {
        installedIDs.insert(CleanupText::lowerCased(app.bundleID));
        // An AppImage is installed under the identifier its image declares too.
        if (app.kind == AppRemoval::AppKind::appImage) {
            if (const auto embedded = imageIdentifier(path))
                installedIDs.insert(CleanupText::lowerCased(*embedded));
        }
    }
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
    ListedFolders listedFolders;
    for (const auto& entry : libraryEntries(LeftoverPlaces::forOrphans(library, places_), listedFolders)) {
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
        groups[found->second].items.push_back(leftoverItem(entry, false, listedFolders));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const OrphanGroup& a, const OrphanGroup& b) { return a.totalBytes() > b.totalBytes(); });
    return groups;
}

std::vector<std::string> AppUninstaller::installedPackages() const {
    if (!packages_.commands)
        return {};
    // dpkg's own database is its private matter: what it installed is asked of its query tool,
    // which lists every package it knows installed, of every architecture, by name alone.
    std::vector<std::string> arguments;
    if (!packages_.adminFolder.empty())
        arguments.push_back("--admindir=" + packages_.adminFolder);
    arguments.insert(arguments.end(), {"--show", "--showformat=${Package}\\n"});
    const auto output = packages_.commands->run(host::CommandRunner::Command{
        packages_.program, std::move(arguments), packages_.timeoutSeconds, {}, packages_.outputLimit});
    if (!output) {
        if (!packageFailureLogged_->test_and_set())
            log_.error(host::LogCategory::cleanup, packages_.program +
                                                       " did not list the installed packages; their names are not "
                                                       "known to the uninstaller");
        return {};
    }
    return ProgramNames::packagesOfListing(*output);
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

std::optional<AppUninstaller::Item> AppUninstaller::iconItem(const std::string& path) const {
    const std::filesystem::path file(path);
    // Reached from the home folder through no link and into no other file system.
    const auto folder = files_.openFolder(file.parent_path(), host::FileTree::Reach::location);
    if (!folder)
        return std::nullopt;
    const auto status = (*folder)->status(file.filename().string());
    if (!status || status->kind != host::FileTree::Kind::regular)
        return std::nullopt;
    return Item{path, status->allocatedBytes, false, false, (*folder)->identity()};
}

std::vector<AppUninstaller::Item> AppUninstaller::integrationFiles(const Scan& scan, const std::string& path) const {
    std::vector<Item> result;
    const auto& entries = scan.integrated;
    const auto own = ownEntries(scan, path, {});
    std::vector<std::string> icons;
    for (const auto& entry : entries) {
        if (entry.program != path)
            continue;
        const auto folder = std::filesystem::path(entry.path).parent_path().string();
        result.push_back(
            Item{entry.path, size(entry.path), false, false, folderAt(folder, host::FileTree::Reach::item)});
        if (!entry.icon.empty())
            icons.push_back(entry.icon);
    }
    const auto add = [&](const std::string& file, bool byName) {
        if (auto item = iconItem(file);
            item && std::none_of(result.begin(), result.end(),
                                 [&](const Item& listed) { return listed.path == file; })) {
            item->matchedByName = byName;
            result.push_back(std::move(*item));
        }
    };
    for (const auto& icon : icons) {
        // An icon stays while another entry still shows it.
        const bool shared = std::any_of(entries.begin(), entries.end(), [&](const auto& other) {
            return other.program != path && other.icon == icon;
        });
        if (shared)
            continue;
        // An icon named as another installed program is, or as its icon, may be that program's:
        // offered, never ticked.
        const bool byName = scan.programs.answeredByAnother(ProgramNames::iconName(icon), own);
        if (icon.starts_with("/")) {
            // A picture of its own, where the integrator put it: in the icon folders as written.
            if (isPlainlyBelow(icon, folders_.icons) && isPictureName(icon))
                add(icon, byName);
            continue;
        }
        // A themed icon: only the user's own themes are searched.
        if (!isIconName(icon))
            continue;
        for (const auto& theme : listed(folders_.icons)) {
            const auto themeFolder = folders_.icons + "/" + theme;
            for (const auto& size : listed(themeFolder)) {
                for (const char* extension : iconExtensions)
                    add(themeFolder + "/" + size + "/apps/" + icon + extension, byName);
            }
        }
    }
    return result;
}

AppUninstaller::TrashResult AppUninstaller::moveToTrash(const std::vector<Item>& items) const {
    TrashResult result;
    const auto move = [&](const Item& item) {
        const std::filesystem::path path(item.path);
        const auto fail = [&](std::error_code kind) {
            result.failedPaths.push_back(
                TrashFailureText::named(CleanupText::tildePath(item.path, home_), kind));
            return false;
        };
        // Not from another folder at that path since the listing (one mounted over it, or put in
        // its place): what it holds under the same name is not what was listed.
        const auto folder = host::openListedFolder(files_, item.path, item.folder);
        if (!folder)
            return fail(folder.kind());
        if (const auto moved = (*folder)->moveToTrash(path.filename().string()); !moved)
            return fail(moved.kind());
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
        case AppRemoval::AppKind::appImage:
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
