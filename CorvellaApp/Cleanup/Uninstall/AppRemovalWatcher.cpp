/*
 * Keeps an index of installed applications by path and compares it with the disk when a watched
 * folder changes. A path gone missing waits in `pending_` and is looked for again when the wait
 * ends; if it is still absent and no other copy lives, its leftovers are measured on the lane and,
 * when large enough, recorded in `removed_` and announced. The static functions hold no state,
 * which lets start() run index() off the main thread and merge the result into `apps_` back on the
 * main queue. Folder changes are heard only once start() has succeeded.
 */
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/KeyFile.h"
#include "CorvellaCore/Cleanup/LaunchCommand.h"
#include "CorvellaCore/Cleanup/PackagedApps.h"
#include "CorvellaCore/Domain/ByteCountText.h"
#include "Host/Host.h"
#include "Host/ReadableFile.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace corvella {
namespace {

// The names in an application folder; none where it is not there, and none with a line in the log
// where it cannot be listed.
std::vector<std::string> listed(const host::FileTree& files, const std::string& folder, host::Log& log) {
    auto listing = files.listNames(folder);
    if (listing)
        return std::move(*listing);
    // An absent folder is ordinary, since several of the roots exist only after a first
    // installation, so only other failures reach the log.
    if (!host::isAbsent(listing.kind()))
        log.error(host::LogCategory::appRemoval,
                  "listing an application folder failed: " + listing.kind().message());
    return {};
}

// The start of a small text file (a desktop entry, a Flatpak's metadata); none when it cannot be
// read.
std::optional<std::string> readText(const std::string& path, std::size_t limit = 64 * 1024) {
    const auto file = host::ReadableFile::open(path);
    if (!file.isOpen())
        return std::nullopt;
    return file.read(0, limit);
}

constexpr std::string_view desktopEntryGroup = "Desktop Entry";

// A desktop entry or a Flatpak's metadata, read; none when it cannot be read.
std::optional<KeyFile> desktopEntry(const std::string& path) {
    const auto text = readText(path);
    return text ? KeyFile::parse(*text, KeyFile::Syntax::desktopEntry) : std::nullopt;
}

// Both tests are needed: the identifiers held back include this program's own, so it never reports
// its own removal.
bool isProtected(const std::string& identifier, const std::string& path) {
    return AppLeftovers::isProtected(identifier, path) || AppLeftovers::isOwnIdentifier(identifier);
}

std::string parentOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

std::vector<std::string> AppRemovalWatcher::roots(const std::string& home) {
    return {"/Applications", home + "/Applications"};
}

std::vector<std::string> AppRemovalWatcher::appPaths(const std::string& root, const host::FileTree& files,
                                                     host::Log& log) {
    std::vector<std::string> result;
    for (const auto& name : listed(files, root, log)) {
        if (name.starts_with("."))
            continue;
        const auto path = root + "/" + name;
        const auto status = files.status(path);
        if (!status || status->kind == host::FileTree::Kind::symbolicLink)
            continue;
        // Taken by its name, whatever its kind; app() later drops one that has no readable
        // property list.
        if (name.ends_with(".app")) {
            result.push_back(path);
            continue;
        }
        if (status->kind != host::FileTree::Kind::directory)
            continue;
        // One level and no deeper: "/Applications/Tools/Foo.app" is found,
        // "/Applications/Tools/Old/Foo.app" is not. watchedFolders() watches to the same depth, so
        // the two must change together.
        for (const auto& child : listed(files, path, log)) {
            const auto childPath = path + "/" + child;
            if (child.ends_with(".app") && !files.isSymbolicLink(childPath))
                result.push_back(childPath);
        }
    }
    return result;
}

AppRemovalWatcher::AppFolders AppRemovalWatcher::folders(const std::string& home, const std::string& dataHome,
                                                          const std::string& flatpakUserDir,
                                                          const std::string& flatpakSystemDir) {
    AppFolders result;
    result.bundles = roots(home);
    // An empty override means the default: with `dataHome` "/home/u/.local/share" the folder is
    // "/home/u/.local/share/flatpak/app".
    result.userFlatpaks = (flatpakUserDir.empty() ? dataHome + "/flatpak" : flatpakUserDir) + "/app";
    result.systemFlatpaks = (flatpakSystemDir.empty() ? std::string("/var/lib/flatpak") : flatpakSystemDir) + "/app";
    // The user's "Applications" is a bundle folder as well, so candidates() searches it for both
    // forms.
    result.appImages = {home + "/Applications", home + "/.local/bin"};
    result.desktopEntries = dataHome + "/applications";
    result.icons = dataHome + "/icons";
    return result;
}

std::vector<std::string> AppRemovalWatcher::flatpakPaths(const std::string& root, const host::FileTree& files,
                                                         host::Log& log) {
    std::vector<std::string> result;
    for (const auto& name : listed(files, root, log)) {
        if (!PackagedApps::isFlatpakID(name))
            continue;
        const auto path = root + "/" + name;
        const auto status = files.status(path);
        if (status && status->kind == host::FileTree::Kind::directory)
            result.push_back(path);
    }
    return result;
}

std::vector<std::string> AppRemovalWatcher::appImagePaths(const std::string& root, const host::FileTree& files,
                                                          host::Log& log) {
    std::vector<std::string> result;
    for (const auto& name : listed(files, root, log)) {
        if (name.starts_with("."))
            continue;
        const auto path = root + "/" + name;
        const auto status = files.status(path);
        if (!status || status->kind != host::FileTree::Kind::regular)
            continue;
        // The name is tried first, so a file is opened only when its name does not tell. Sixteen
        // bytes are enough for the header test, and an unreadable file counts as an empty header.
        if (PackagedApps::hasAppImageName(name) || PackagedApps::isAppImageHeader(readText(path, 16).value_or("")))
            result.push_back(path);
    }
    return result;
}

std::vector<std::pair<std::string, AppRemovalWatcher::AppKind>>
AppRemovalWatcher::candidates(const std::string& root, const AppFolders& folders, const host::FileTree& files,
                              host::Log& log) {
    std::vector<std::pair<std::string, AppKind>> result;
    const auto contains = [](const std::vector<std::string>& list, const std::string& folder) {
        return std::find(list.begin(), list.end(), folder) != list.end();
    };
    // The three tests are independent, not alternatives, because one folder can serve several
    // forms: "<home>/Applications" yields its bundles here and its AppImages below.
    if (contains(folders.bundles, root)) {
        for (auto& path : appPaths(root, files, log))
            result.emplace_back(std::move(path), AppKind::bundle);
    }
    if (root == folders.userFlatpaks || root == folders.systemFlatpaks) {
        for (auto& path : flatpakPaths(root, files, log))
            result.emplace_back(std::move(path), AppKind::flatpak);
    }
    if (contains(folders.appImages, root)) {
        for (auto& path : appImagePaths(root, files, log))
            result.emplace_back(std::move(path), AppKind::appImage);
    }
    return result;
}

std::optional<AppRemovalWatcher::App> AppRemovalWatcher::flatpakApp(const std::string& path) {
    const auto id = std::filesystem::path(path).filename().string();
    if (!PackagedApps::isFlatpakID(id))
        return std::nullopt;
    // "current/active" leads to the deployment in use; without one nothing is installed there.
    const auto deployment = path + "/current/active";
    const auto metadata = desktopEntry(deployment + "/metadata");
    // The metadata must name the same id as the folder. A missing name compares unequal too, so a
    // deployment that declares no application is refused here.
    if (!metadata || metadata->value("Application", "name") != id)
        return std::nullopt;
    if (isProtected(id, path))
        return std::nullopt;
    // The id stands as the name unless the exported entry can be read and gives one that is not
    // empty.
    std::string name = id;
    if (const auto entry = desktopEntry(deployment + "/export/share/applications/" + id + ".desktop")) {
        if (auto entryName = entry->value(desktopEntryGroup, "Name"); entryName && !entryName->empty())
            name = std::move(*entryName);
    }
    return App{id, name, AppKind::flatpak};
}

std::vector<AppRemovalWatcher::IntegratedEntry>
AppRemovalWatcher::integratedEntries(const std::string& applicationsFolder, const host::FileTree& files,
                                     host::Log& log) {
    std::vector<IntegratedEntry> result;
    for (const auto& name : listed(files, applicationsFolder, log)) {
        if (!name.ends_with(".desktop"))
            continue;
        const auto path = applicationsFolder + "/" + name;
        const auto entry = desktopEntry(path);
        if (!entry)
            continue;
        // "TryExec" is used when it is a full path, otherwise the first word of "Exec". With
        // TryExec "foo" and Exec "/opt/foo --new", the program is "/opt/foo".
        auto program = entry->value(desktopEntryGroup, "TryExec");
        if (!program || !program->starts_with("/")) {
            const auto arguments =
                LaunchCommand::desktopExecArguments(entry->value(desktopEntryGroup, "Exec").value_or(""));
            program = arguments && !arguments->empty() ? std::optional(arguments->front()) : std::nullopt;
        }
        // appImageApp() compares programs with full paths, so an entry that gives just a command
        // name could never match and is left out.
        if (!program || !program->starts_with("/"))
            continue;
        result.push_back(IntegratedEntry{path, PackagedApps::integratedIdentifier(name),
                                         entry->value(desktopEntryGroup, "Name").value_or(""), *program,
                                         entry->value(desktopEntryGroup, "Icon").value_or("")});
    }
    return result;
}

std::optional<AppRemovalWatcher::App> AppRemovalWatcher::appImageApp(const std::string& path,
                                                                     const std::vector<IntegratedEntry>& entries) {
    // The file name's stem serves as both identifier and name until an entry is found whose
    // program is exactly this path. The first such entry wins; its identifier replaces the stem,
    // while its name does so only when not empty.
    const auto stem = PackagedApps::appImageStem(std::filesystem::path(path).filename().string());
    App result{stem, stem, AppKind::appImage};
    for (const auto& entry : entries) {
        if (entry.program != path)
            continue;
        result.bundleID = entry.identifier;
        if (!entry.name.empty())
            result.name = entry.name;
        break;
    }
    // Tested after the entries are searched, so that the identifier finally chosen is the one
    // checked, not the stem it may have replaced.
    if (result.bundleID.empty() || isProtected(result.bundleID, path))
        return std::nullopt;
    return result;
}

std::optional<AppRemovalWatcher::App> AppRemovalWatcher::app(const std::string& path,
                                                             const host::AppBundles& bundles) {
    const auto info = bundles.readPropertyList(path + "/Contents/Info.plist");
    if (!info)
        return std::nullopt;
    const auto identifier = info->find("CFBundleIdentifier");
    if (identifier == info->end() || !identifier->second.text())
        return std::nullopt;
    const auto& bundleID = *identifier->second.text();
    if (AppLeftovers::isProtected(bundleID, path) || AppLeftovers::isOwnIdentifier(bundleID))
        return std::nullopt;
    std::string name;
    // Without a "CFBundleName" the bundle's file name serves: "/Applications/Foo.app" becomes
    // "Foo".
    if (const auto found = info->find("CFBundleName"); found != info->end() && found->second.text())
        name = *found->second.text();
    else
        name = std::filesystem::path(path).stem().string();
    return App{bundleID, name};
}

std::optional<AppRemovalWatcher::App>
AppRemovalWatcher::app(const std::string& path, AppKind kind, const AppFolders& folders, const host::FileTree& files,
                       const host::AppBundles& bundles, host::Log& log,
                       std::optional<std::vector<IntegratedEntry>>& entries) {
    switch (kind) {
    case AppKind::bundle:
        return app(path, bundles);
    case AppKind::flatpak:
        return flatpakApp(path);
    case AppKind::appImage:
        // Filled by the first AppImage and reused for the next ones. The caller passes the same
        // optional throughout one pass and a new one for the next pass, or entries written in
        // between would be missed.
        if (!entries)
            entries = integratedEntries(folders.desktopEntries, files, log);
        return appImageApp(path, *entries);
    }
    return std::nullopt;
}

AppRemoval::Index AppRemovalWatcher::index(const AppFolders& folders, const host::FileTree& files,
                                           const host::AppBundles& bundles, host::Log& log) {
    AppRemoval::Index result;
    // Shared by all the roots, so the desktop entries are read at most once per index, and not at
    // all when no AppImage turns up.
    std::optional<std::vector<IntegratedEntry>> entries;
    for (const auto& root : folders.roots()) {
        for (const auto& [path, kind] : candidates(root, folders, files, log)) {
            // An application that cannot be identified or is protected gets no place in the index,
            // so its removal later goes unnoticed.
            if (auto found = app(path, kind, folders, files, bundles, log, entries))
                result.emplace(path, std::move(*found));
        }
    }
    return result;
}

AppRemovalWatcher::AppFolders AppRemovalWatcher::standardFolders(const host::Paths& paths) {
    const auto variable = [](const char* name) {
        // A std::string must not be made from null, which getenv returns for an unset variable.
        // Unset and empty then mean the same to folders(): use the default.
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return folders(paths.homeDirectory().string(), paths.applicationSupportDirectory().string(),
                   variable("FLATPAK_USER_DIR"), variable("FLATPAK_SYSTEM_DIR"));
}

// The members are initialized in the order the class declares them, so `deps_` is complete before
// `roots_` and `uninstaller_` read it; the parameter has been moved from by then. The uninstaller
// gets an AppImage reader without tools, which reads nothing.
AppRemovalWatcher::AppRemovalWatcher(Dependencies dependencies, Notice notice)
    : deps_(std::move(dependencies)), notice_(std::move(notice)), roots_(deps_.folders.roots()),
      uninstaller_(std::make_shared<AppUninstaller>(deps_.files, deps_.bundles, deps_.log, deps_.executor, deps_.home,
                                                    deps_.folders, deps_.trashFolders, deps_.places,
                                                    AppUninstaller::FlatpakTool{}, AppImageEntryReader{},
                                                    deps_.packages)) {}

void AppRemovalWatcher::start() {
    if (watching_)
        return;
    // The work captures the folders by value and the services by reference, never `this`, because
    // it runs on the lane; only the delivery touches `apps_`.
    host::runThenDeliver(
        deps_.lane, deps_.queue, lifetime_,
        [folders = deps_.folders, &files = deps_.files, &bundles = deps_.bundles, &log = deps_.log](std::stop_token) {
            return index(folders, files, bundles, log);
        },
        [this](AppRemoval::Index found) {
            // What a rescan indexed first stays.
            for (const auto& [path, app] : found)
                apps_.emplace(path, app);
        });
    // On failure `watching_` stays false, so a later call tries again. The index is then built
    // once more, and entries already present are kept.
    if (!deps_.folderWatch.start(2.0, [this](const std::vector<std::string>& folders) { changed(folders); }))
        return;
    watching_ = true;
    deps_.folderWatch.setFolders(watchedFolders());
}

std::vector<std::string> AppRemovalWatcher::watchedFolders() {
    std::vector<std::string> folders;
    standIns_.clear();
    const auto& bundleRoots = deps_.folders.bundles;
    for (const auto& root : roots_) {
        folders.push_back(root);
        if (std::find(bundleRoots.begin(), bundleRoots.end(), root) == bundleRoots.end()) {
            // A Flatpak installation is made by its first installation, an AppImage folder by
            // hand: the folder above stands in until then.
            if (deps_.files.exists(root))
                continue;
            auto above = parentOf(root);
            // For "/home/u/.local/share/flatpak/app" this tries "/home/u/.local/share/flatpak",
            // then "/home/u/.local/share". If neither exists, nothing stands in for the root; "/"
            // is never watched in this way.
            for (int level = 0; level < 2 && !above.empty() && above != "/"; ++level, above = parentOf(above)) {
                if (deps_.files.exists(above)) {
                    auto& waiting = standIns_[above];
                    // One folder can stand in for several roots; it joins the list with the first
                    // of them, and the others only add themselves to its waiting roots.
                    if (waiting.empty())
                        folders.push_back(above);
                    waiting.push_back(root);
                    break;
                }
            }
            continue;
        }
        // Bundles may lie one folder down, so each plain folder in a bundle root is watched too.
        // Bundles themselves are not.
        for (const auto& name : listed(deps_.files, root, deps_.log)) {
            const auto path = root + "/" + name;
            const auto status = deps_.files.status(path);
            if (!name.ends_with(".app") && status && status->kind == host::FileTree::Kind::directory)
                folders.push_back(path);
        }
    }
    return folders;
}

void AppRemovalWatcher::changed(const std::vector<std::string>& folders) {
    std::set<std::string> toRescan;
    for (const auto& folder : folders) {
        if (auto root = AppRemoval::rootForChange(folder, roots_))
            toRescan.insert(*root);
        if (const auto waiting = standIns_.find(folder); waiting != standIns_.end())
            toRescan.insert(waiting->second.begin(), waiting->second.end());
    }
    for (const auto& root : toRescan)
        rescan(root);
    if (!toRescan.empty())
        deps_.folderWatch.setFolders(watchedFolders());
}

void AppRemovalWatcher::rescan(const std::string& root) {
    std::set<std::string> present;
    std::optional<std::vector<IntegratedEntry>> entries;
    for (const auto& [path, kind] : candidates(root, deps_.folders, deps_.files, deps_.log)) {
        // Recorded before the test for known paths. The other way round, each application already
        // indexed would look vanished below.
        present.insert(path);
        if (apps_.contains(path))
            continue;
        if (auto found = app(path, kind, deps_.folders, deps_.files, deps_.bundles, deps_.log, entries))
            apps_.emplace(path, std::move(*found));
    }
    std::vector<std::string> vanished;
    for (const auto& [path, app] : apps_) {
        // The slash keeps the root "/Applications" from claiming "/Applications2/Foo.app". A path
        // already pending is passed over, so repeated changes neither start a second wait nor
        // extend the first.
        if (path.starts_with(root + "/") && !present.contains(path) && !pending_.contains(path))
            vanished.push_back(path);
    }
    for (const auto& path : vanished) {
        pending_.insert(path);
        waitForConfirmation(path, deps_.clock.continuousUptime() + AppRemoval::confirmationDelay);
    }
}

// Waits in steps of at most five seconds, measuring the time left anew at each one: with 12
// seconds to go it wakes after 5, 5 and 2, then confirms. A deadline already past gives a delay of
// zero, not a negative one.
void AppRemovalWatcher::waitForConfirmation(const std::string& path, double deadline) {
    // The deadline counts time asleep too: after a sleep the wait ends at the next check.
    constexpr double checkInterval = 5.0;
    const double remaining = deadline - deps_.clock.continuousUptime();
    deps_.queue.postAfter(std::clamp(remaining, 0.0, checkInterval), lifetime_.guard([this, path, deadline] {
        if (deps_.clock.continuousUptime() < deadline)
            waitForConfirmation(path, deadline);
        else
            confirmRemoval(path);
    }));
}

void AppRemovalWatcher::confirmRemoval(const std::string& path) {
    // Cleared before any of the returns below; a path left in the set would be ignored by later
    // rescans.
    pending_.erase(path);
    const auto found = apps_.find(path);
    if (found == apps_.end())
        return;
    // The application is back at its path, as after an update that replaced it. Its index entry
    // stays, so a later removal is still noticed.
    if (deps_.files.exists(path))
        return;
    // Copied first, because erasing the entry invalidates `found`. The entry goes even when the
    // application has only moved: nothing is at this path now, and a rescan indexes whatever
    // appears there later.
    const App app = found->second;
    apps_.erase(found);
    // The same identifier living at another path means the leftovers are still in use, so they are
    // neither measured nor announced.
    if (!uninstaller_->otherLiveCopies(app.bundleID, path).empty()) {
        deps_.log.info(host::LogCategory::appRemoval, "an app moved or was replaced, not removed");
        return;
    }
    host::runThenDeliver(
        deps_.lane, deps_.queue, lifetime_,
        [app, path, uninstaller = uninstaller_](std::stop_token) {
            return uninstaller->leftovers(app.bundleID, app.name, uninstaller->library(), path);
        },
        [this, app, path](std::vector<AppUninstaller::Item> items) { finishRemoval(app, path, items); });
}

void AppRemovalWatcher::finishRemoval(const App& app, const std::string& path,
                                      const std::vector<AppUninstaller::Item>& items) {
    std::int64_t bytes = 0;
    // What the review of its leftovers would tick, and nothing else: no other copy lives by now.
    for (const auto& item : items) {
        if (AppUninstaller::isTicked(item, false))
            bytes += item.bytes;
    }
    deps_.log.info(host::LogCategory::appRemoval, "an app was removed, leaving " + std::to_string(bytes) + " bytes");
    // Too little left over: the removal is logged but neither remembered nor announced.
    if (bytes < AppRemoval::minimumLeftoverBytes)
        return;
    // Keyed by identifier, so removing a second copy later replaces the record of the first, path
    // included.
    removed_.insert_or_assign(app.bundleID, Removed{app, path});
    notify(app, bytes);
}

void AppRemovalWatcher::notify(const App& app, std::int64_t bytes) {
    if (!notice_.settings.settings().removedAppAlerts)
        return;
    // Everything is captured by value, so the closure can wait for the user's answer without
    // needing the watcher. The texts are made now and keep the present language; the route ends in
    // the identifier that is the key in `removed_`.
    auto post = [send = notice_.post, title = noticeTitle(app.name), body = noticeBody(bytes),
                 route = "/cleanup/uninstall/" + app.bundleID] { send(title, body, route); };
    // Permission is asked for only while it is undecided, and the notice then goes out only if
    // granted. Once it is settled either way, the notice is handed to `post` directly.
    if (!notice_.authorizationUndetermined()) {
        post();
        return;
    }
    notice_.requestAuthorization([post](bool granted) {
        if (granted)
            post();
    });
}

std::string AppRemovalWatcher::noticeTitle(const std::string& name) {
    if (AppLocale::selected() == AppLocale::en)
        return name + " was removed";
    return AppLocale::text("corvella::AppRemovalWatcher", QT_TRANSLATE_NOOP("corvella::AppRemovalWatcher", "%1 was removed"))
        .arg(QString::fromStdString(name))
        .toStdString();
}

std::string AppRemovalWatcher::noticeBody(std::int64_t bytes) {
    // A negative total is shown as zero.
    const auto size = ByteCountText::format(std::max<std::int64_t>(bytes, 0));
    // English is put together here, while other languages look up the pattern below by its source
    // text. The wording stands in both places, and a change to one needs the same change in the
    // other and in the translations.
    if (AppLocale::selected() == AppLocale::en)
        return "It left " + size +
               " of settings, data and caches in your home folder. Click to review the files and move them to "
               "the Trash.";
    return AppLocale::text("corvella::AppRemovalWatcher",
                           QT_TRANSLATE_NOOP("corvella::AppRemovalWatcher",
                                             "It left %1 of settings, data and caches in your home folder. Click "
                                             "to review the files and move them to the Trash."))
        .arg(QString::fromStdString(size))
        .toStdString();
}

} // namespace corvella
