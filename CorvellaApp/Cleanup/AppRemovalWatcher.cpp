/*
 * Notices application bundles disappearing from the application folders and tells the user what
 * they left behind. start() indexes the bundles in the background and listens for folder changes;
 * a change rescans the root concerned, and a path that vanished has to stay away for a delay
 * before it counts as removed. If no live copy is found, the leftovers are measured in the
 * background and a large enough total leads to a notification. Background work posts its results
 * back to the queue, where a weak lifetime token tells whether the watcher still exists before its
 * state is touched.
 */
#include "CorvellaApp/Cleanup/AppRemovalWatcher.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Domain/ByteCountText.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxAppBundles.h"
#include "Host/Linux/LinuxFileTree.h"
#include "Host/Linux/LinuxFolderWatch.h"

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>

namespace corvella {
namespace {

// The names in an application folder; none where it is not there, and none with a line in the log
// where it cannot be listed.
std::vector<std::string> listed(const host::FileTree& files, const std::string& folder, host::Log& log) {
    host::FileTree::Listing listing = files.list(folder);
    if (listing.outcome == host::FileTree::Listing::Outcome::failed)
        log.error(host::LogCategory::appRemoval, "listing an application folder " + listing.description());
    return std::move(listing.names);
}

} // namespace

std::vector<std::string> AppRemovalWatcher::roots(const std::string& home) {
    return {"/Applications", home + "/Applications"};
}

// Looks directly in the root and one folder deeper: "/Applications/A.app" and
// "/Applications/Tools/B.app" are found, "/Applications/Tools/More/C.app" is not. Symbolic links
// are left out at both levels.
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
        if (name.ends_with(".app")) {
            // The search does not go on inside a bundle, so an app nested in another one is not
            // listed.
            result.push_back(path);
            continue;
        }
        if (status->kind != host::FileTree::Kind::directory)
            continue;
        for (const auto& child : listed(files, path, log)) {
            const auto childPath = path + "/" + child;
            if (child.ends_with(".app") && !files.isSymbolicLink(childPath))
                result.push_back(childPath);
        }
    }
    return result;
}

// Gives the identity to index for a bundle, or nothing when its property list cannot be read,
// holds no text identifier, or names an app that AppLeftovers rules out.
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
    if (const auto found = info->find("CFBundleName"); found != info->end() && found->second.text())
        name = *found->second.text();
    else
        name = std::filesystem::path(path).stem().string();
    // Without a text CFBundleName the file name serves: "/Applications/Foo.app" gives "Foo".
    return App{bundleID, name};
}

// Works from its parameters alone, which lets start() run it in the background.
AppRemoval::Index AppRemovalWatcher::index(const std::vector<std::string>& roots, const host::FileTree& files,
                                           const host::AppBundles& bundles, host::Log& log) {
    AppRemoval::Index result;
    for (const auto& root : roots) {
        for (const auto& path : appPaths(root, files, log)) {
            if (auto found = app(path, bundles))
                result.emplace(path, std::move(*found));
        }
    }
    return result;
}

// Members are initialized in the order they are declared: `roots_` reads `deps_`, and
// `uninstaller_` reads both, so the declarations must keep that order.
AppRemovalWatcher::AppRemovalWatcher(Dependencies dependencies, Notice notice)
    : deps_(std::move(dependencies)), notice_(std::move(notice)), roots_(roots(deps_.home)),
      uninstaller_(std::make_shared<AppUninstaller>(deps_.files, deps_.bundles, deps_.log, deps_.home, roots_,
                                                    deps_.trashFolders, deps_.places)) {}

AppRemovalWatcher& AppRemovalWatcher::shared() {
    // The instance is never deleted. The folder watch, file tree and bundles below are static
    // because it goes on using them after this call.
    static AppRemovalWatcher* const instance = [] {
        auto& host = host::current();
        const auto home = host.paths.homeDirectory().string();
        static host::LinuxFolderWatch folderWatch(host.mainQueue);
        static host::LinuxFileTree files;
        static host::LinuxAppBundles bundles(roots(home));
        Dependencies dependencies{folderWatch,
                                  host.mainQueue,
                                  host.clock,
                                  files,
                                  bundles,
                                  host.log,
                                  home,
                                  {host::LinuxFileTree::trashDirectory().string()},
                                  host::runnerOn(host.executor.pool()),
                                  AppUninstaller::sessionPlaces(home)};
        Notice notice{SettingsSource::shared(),
                      // The desktop's notification service never asks the user first.
                      [] { return false; },
                      [](std::function<void(bool)> completion) {
                          host::current().notifications.requestAuthorization(completion);
                      },
                      [](const std::string& title, const std::string& body, const std::string& route) {
                          NotificationManager::shared().notify(title, body, route);
                      }};
        return new AppRemovalWatcher(std::move(dependencies), std::move(notice));
    }();
    return *instance;
}

// Does nothing once watching. When the folder watch cannot start, `watching_` stays false and a
// later call tries again, indexing included.
void AppRemovalWatcher::start() {
    if (watching_)
        return;
    std::weak_ptr<int> alive = lifetime_;
    // The background part uses a copy of the roots and references to the services, which therefore
    // must outlive the task; the watcher's own index is filled only in the posted part.
    deps_.runInBackground([this, alive, roots = roots_, &files = deps_.files, &bundles = deps_.bundles,
                           &log = deps_.log, &queue = deps_.queue] {
        auto found = index(roots, files, bundles, log);
        queue.post([this, alive, found = std::move(found)] {
            if (alive.expired())
                return;
            // What a rescan indexed first stays.
            for (const auto& [path, app] : found)
                apps_.emplace(path, app);
        });
    });
    if (!deps_.folderWatch.start(2.0, [this](const std::vector<std::string>& folders) { changed(folders); }))
        return;
    watching_ = true;
    deps_.folderWatch.setFolders(watchedFolders());
}

// Lists each root and the plain folders directly in it, the two levels at which appPaths() finds
// bundles. The bundles themselves are not watched.
std::vector<std::string> AppRemovalWatcher::watchedFolders() const {
    std::vector<std::string> folders;
    for (const auto& root : roots_) {
        folders.push_back(root);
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
    // A set, so several changed folders under one root cause a single rescan.
    std::set<std::string> toRescan;
    for (const auto& folder : folders) {
        if (auto root = AppRemoval::rootForChange(folder, roots_))
            toRescan.insert(*root);
    }
    for (const auto& root : toRescan)
        rescan(root);
    // Folders may have come or gone directly under a root, so the watched list is built anew;
    // changes that belong to no root leave it alone.
    if (!toRescan.empty())
        deps_.folderWatch.setFolders(watchedFolders());
}

// Adds new bundles to the index and starts the wait for indexed ones now missing from this root. A
// missing path stays in `apps_` during the wait, since confirmRemoval() takes the identifier and
// name from there.
void AppRemovalWatcher::rescan(const std::string& root) {
    const auto paths = appPaths(root, deps_.files, deps_.log);
    const std::set<std::string> present(paths.begin(), paths.end());
    for (const auto& path : present) {
        if (apps_.contains(path))
            continue;
        // The identity has to be read while the bundle exists, as its property list disappears
        // with it.
        if (auto found = app(path, deps_.bundles))
            apps_.emplace(path, std::move(*found));
    }
    std::vector<std::string> vanished;
    for (const auto& [path, app] : apps_) {
        // The added slash keeps "/Applications" from matching "/ApplicationsOld/A.app". The
        // pending check keeps a second rescan from starting another wait for the same path.
        if (path.starts_with(root + "/") && !present.contains(path) && !pending_.contains(path))
            vanished.push_back(path);
    }
    for (const auto& path : vanished) {
        pending_.insert(path);
        waitForConfirmation(path, deps_.clock.continuousUptime() + AppRemoval::confirmationDelay);
    }
}

void AppRemovalWatcher::waitForConfirmation(const std::string& path, double deadline) {
    // The deadline counts time asleep too: after a sleep the wait ends at the next check.
    constexpr double checkInterval = 5.0;
    // With 12 seconds remaining the checks come after about 5, 5 and 2 seconds. A deadline already
    // passed gives a negative remainder, which the clamp turns into a delay of 0.
    const double remaining = deadline - deps_.clock.continuousUptime();
    std::weak_ptr<int> alive = lifetime_;
    deps_.queue.postAfter(std::clamp(remaining, 0.0, checkInterval), [this, alive, path, deadline] {
        if (alive.expired())
            return;
        if (deps_.clock.continuousUptime() < deadline)
            waitForConfirmation(path, deadline);
        else
            confirmRemoval(path);
    });
}

void AppRemovalWatcher::confirmRemoval(const std::string& path) {
    // Cleared before any return, so a path that has come back can start a new wait when it
    // vanishes again.
    pending_.erase(path);
    const auto found = apps_.find(path);
    if (found == apps_.end())
        return;
    // The app is back at its path, as after an update that replaced it; its index entry stays.
    if (deps_.files.exists(path))
        return;
    // Copied first, because the erase destroys the entry that `found` points to.
    const App app = found->second;
    apps_.erase(found);
    // An app moved elsewhere can still be found by its identifier, and one live copy is enough to
    // end here without a notice. The old path has already left the index.
    const auto live = AppRemoval::liveCopies(
        deps_.bundles.applicationPaths(app.bundleID), [&](const std::string& copy) { return deps_.files.exists(copy); },
        deps_.trashFolders);
    if (!live.empty()) {
        deps_.log.info(host::LogCategory::appRemoval, "an app moved or was replaced, not removed");
        return;
    }
    std::weak_ptr<int> alive = lifetime_;
    // Holding the shared uninstaller lets the scan finish even if the watcher is gone by then; the
    // result is then dropped.
    deps_.runInBackground([this, alive, app, path, uninstaller = uninstaller_, &queue = deps_.queue] {
        auto items = uninstaller->leftovers(app.bundleID, app.name, uninstaller->library());
        queue.post([this, alive, app, path, items = std::move(items)] {
            if (!alive.expired())
                finishRemoval(app, path, items);
        });
    });
}

void AppRemovalWatcher::finishRemoval(const App& app, const std::string& path,
                                      const std::vector<AppUninstaller::Item>& items) {
    std::int64_t bytes = 0;
    for (const auto& item : items) {
        // Items matched by name do not count towards the total: with items of 30 and 200 bytes,
        // only the second matched by name, the sum is 30.
        if (!item.matchedByName)
            bytes += item.bytes;
    }
    deps_.log.info(host::LogCategory::appRemoval, "an app was removed, leaving " + std::to_string(bytes) + " bytes");
    // A total equal to the minimum still goes on to the notice.
    if (bytes < AppRemoval::minimumLeftoverBytes)
        return;
    // Keyed by identifier, so a later removal of the same app replaces the record. It is stored
    // before notify(), and so is kept even when alerts are switched off or permission is refused.
    removed_.insert_or_assign(app.bundleID, Removed{app, path});
    notify(app, bytes);
}

void AppRemovalWatcher::notify(const App& app, std::int64_t bytes) {
    notice_.settings.loadIfNeeded();
    if (!notice_.settings.settings().removedAppAlerts)
        return;
    // Texts and route are captured by value, so the notice can be sent later, once permission is
    // answered, without reaching back into the watcher.
    auto post = [send = notice_.post, title = noticeTitle(app.name), body = noticeBody(bytes),
                 route = "/cleanup/uninstall/" + app.bundleID] { send(title, body, route); };
    // Permission is asked for only while it is undetermined; the shared instance answers false
    // here and so posts at once.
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
    // QT_TRANSLATE_NOOP leaves the text as it is and only marks it for Qt's translation tools, so
    // its context has to match the one passed to the lookup.
    return AppLocale::text("corvella::AppRemovalWatcher", QT_TRANSLATE_NOOP("corvella::AppRemovalWatcher", "%1 was removed"))
        .arg(QString::fromStdString(name))
        .toStdString();
}

std::string AppRemovalWatcher::noticeBody(std::int64_t bytes) {
    // A negative count is shown as zero.
    const auto size = ByteCountText::format(std::max<std::int64_t>(bytes, 0));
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
