// The composition's cleanup: the cleanup page's models and services, the background items and the
// watcher of removed applications.
#include "CorvellaApp/App/AppComposition.h"

#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsModel.h"
#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Cleanup/Junk/FileManagerTrash.h"
#include "CorvellaApp/Cleanup/Uninstall/AppChooserDialog.h"
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"
#include "CorvellaApp/Extract/SevenZipProcess.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaCore/Cleanup/LeftoverPlaces.h"
#include "Host/Host.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvella {

namespace {

// The places of this session where applications keep data outside the Library.
LeftoverPlaces::Folders sessionPlaces(const host::Paths& paths) {
    // The folders are read from `paths` at the time of the call and returned as a value, so the
    // uninstaller and the removal watcher, which each call this, hold separate copies built by the
    // same rules.
    const host::SessionFolders session = paths.sessionFolders();
    std::vector<std::string> applicationFolders;
    // The host gives filesystem paths while `Folders` holds strings, hence the conversion; the
    // finished list is moved into `Folders` below and must not be used after that.
    for (const auto& folder : paths.applicationFolders())
        applicationFolders.push_back(folder.string());
    // The calls run from the inside out: `withFlatpakExports` receives the plain session folders,
    // and `withSystemPrograms` works on what it returns.
    return LeftoverPlaces::withSystemPrograms(LeftoverPlaces::withFlatpakExports({
        .home = paths.homeDirectory().string(),
        .data = paths.applicationSupportDirectory().string(),
        .config = paths.configurationDirectory().string(),
        .cache = paths.cachesDirectory().string(),
        .state = paths.stateDirectory().string(),
        .desktopEntryFolders = std::move(applicationFolders),
        .systemUnitFolders = session.userUnitFolders,
        .systemAutostartFolders = session.autostartFolders,
    }));
}

// The system's packages, listed by dpkg's query tool.
InstalledPackagesQuery packageQuery(host::CommandRunner& commands) {
    // The query keeps a bare pointer to `commands`, so the runner must outlive every copy of it.
    // The host's runner does, as the host lives as long as the composition.
    InstalledPackagesQuery query;
    query.commands = &commands;
    // When `dpkg-query` is not found on the PATH, the program the query was constructed with stays
    // in place, so finding nothing here is not an error yet.
    query.program = commands.programOnPath("dpkg-query").value_or(query.program);
    return query;
}

// Gives the folder the host reports, or `fallback` when it reports none. With no videos folder
// set, for instance, the cleanup page gets `defaults.videos`, which `ScanRoot::foldersOf` derived
// from the home folder.
std::string userFolder(const host::Paths& paths, host::UserFolder folder, const std::string& fallback) {
    const auto path = paths.userFolder(folder);
    return path ? path->string() : fallback;
}

} // namespace

// The maker asks for no other object of the composition while it runs; the removal watcher is
// reached only from the `removedApp` callback. Calling `appRemovalWatcher()` directly in the maker
// would also pull in the settings and change the order of making.
CleanupViewModel& AppComposition::cleanupViewModel() {
    return cleanupViewModel_.get([this] {
        host::FileTree& files = host_.fileTree;
        const std::string home = host_.paths.homeDirectory().string();
        const ScanRoot::UserFolders defaults = ScanRoot::foldersOf(home);
        host::CommandRunner& commands = host_.commandRunner;
        // Shared so that the `emptyTrashInFileManager` callback can own it: the callback outlives
        // this maker, and its copy of the pointer keeps the object alive.
        auto fileManagerTrash = std::make_shared<FileManagerTrash>(host_.childProcesses);
        host::AppBundles& bundles = host_.appBundles;
        // One list serves both the uninstaller and the large file scanner, so the two agree on
        // which folder is the trash.
        const std::vector<std::string> trashFolders{host_.paths.trashDirectory().string()};
        // The application folders, leftover places and package query come from the same functions
        // the removal watcher uses, so a manual uninstall and a noticed removal go by the same
        // folders. A `flatpak` missing from the PATH falls back to the fixed path given here.
        auto uninstaller = std::make_shared<AppUninstaller>(
            files, bundles, host_.log, host_.executor, home, AppRemovalWatcher::standardFolders(host_.paths),
            trashFolders, sessionPlaces(host_.paths),
            AppUninstaller::FlatpakTool{.commands = &commands,
                                        .program =
                                            commands.programOnPath("flatpak").value_or("/usr/bin/flatpak")},
            AppImageEntryReader(host_.childProcesses, commands, host_.log,
                                SevenZipProcess::helperPath(host_.paths, host_.childProcesses).string()),
            packageQuery(commands));
        // The designated initializers must stay in the order in which the members are declared, or
        // this no longer compiles. `uninstaller` is moved from here and is empty afterwards.
        return new CleanupViewModel({
            .cleaner = std::make_shared<JunkCleanerService>(
                files, host_.executor,
                JunkTarget::Folders{.home = home,
                                    .cache = host_.paths.cachesDirectory().string(),
                                    .data = host_.paths.applicationSupportDirectory().string()}),
            .scanner = std::make_shared<LargeFileScanner>(files, trashFolders),
            .developerTools = std::make_shared<DeveloperToolsCleaner>(commands),
            .files = &files,
            .emptyTrashInFileManager = [fileManagerTrash] { return fileManagerTrash->empty(); },
            .reveal = [&workspace = host_.workspace](
                          const std::string& path) { (void)workspace.revealInFileManager(path); },
            .lane = host_.executor.pool(),
            .mainQueue = host_.mainQueue,
            .clock = host_.clock,
            .userFolders =
                {
                    .home = home,
                    .downloads = userFolder(host_.paths, host::UserFolder::downloads, defaults.downloads),
                    .desktop = userFolder(host_.paths, host::UserFolder::desktop, defaults.desktop),
                    .documents = userFolder(host_.paths, host::UserFolder::documents, defaults.documents),
                    .videos = userFolder(host_.paths, host::UserFolder::videos, defaults.videos),
                },
            .uninstaller = std::move(uninstaller),
            .bundles = &bundles,
            .chooseApplication =
                [home](std::function<void(const std::string&)> chosen) {
                    // `home` is captured by copy because the maker's local is gone by the time the
                    // user opens the chooser.
                    AppChooserDialog::open(home, std::move(chosen));
                },
            .removedApp = [this](const std::string& bundleID) -> std::optional<AppRemovalWatcher::Removed> {
                // The watcher is looked up on each call, so the answer reflects the removals
                // recorded by then. If nothing has asked for the watcher before, this makes it but
                // does not start it.
                const auto& removed = appRemovalWatcher().removed();
                // The entry is returned as a copy, so the caller's value does not depend on the
                // watcher's map staying unchanged.
                if (const auto found = removed.find(bundleID); found != removed.end())
                    return found->second;
                return std::nullopt;
            },
        });
    });
}

// The service's session mixes folder lists copied at the making with pointers to the host's
// objects, which must outlive the model. Only the list of installed applications is asked for
// again later, through `installedApps`.
BackgroundItemsModel& AppComposition::backgroundItems() {
    return backgroundItems_.get([this] {
        const auto home = host_.paths.homeDirectory().string();
        host::FileTree& files = host_.fileTree;
        host::AppBundles& bundles = host_.appBundles;
        const host::SessionFolders folders = host_.paths.sessionFolders();
        // The Flatpak installations the application index reads, so both agree on what is installed.
        const auto apps = AppRemovalWatcher::standardFolders(host_.paths);
        // The watcher's folders point at the applications inside an installation, while the
        // service wants the installation itself, so the last part is cut off: `/x/flatpak/app`
        // becomes `/x/flatpak`. A trailing slash would defeat this, since `parent_path` would then
        // remove only the slash.
        std::vector<std::string> flatpakInstallations;
        for (const auto& appFolder : {apps.userFlatpaks, apps.systemFlatpaks})
            flatpakInstallations.push_back(std::filesystem::path(appFolder).parent_path().string());
        BackgroundItemsService::Session session{
            .manager = &host_.serviceManager,
            .fileOperations = &host_.fileOperations,
            .configHome = folders.configHome,
            .autostartFolders = folders.autostartFolders,
            .userUnitFolders = folders.userUnitFolders,
            .systemUnitFolders = folders.systemUnitFolders,
            .flatpakInstallations = flatpakInstallations,
            .programFolders = folders.programFolders,
            .installedApps =
                [&log = host_.log, &paths = host_.paths, &files, &bundles] {
                    // Folders and index are worked out on every call, so applications installed
                    // since the start are taken into account. `files` and `bundles` are captured
                    // through local references, yet refer to the host's own objects and stay valid
                    // after the maker returns.
                    return AppRemovalWatcher::index(AppRemovalWatcher::standardFolders(paths), files, bundles,
                                                    log);
                },
        };
        // One piece of the service's work at a time, in order.
        return new BackgroundItemsModel(
            std::make_shared<BackgroundItemsService>(files, bundles, host_.launchJobs, host_.log, home, "",
                                                     std::move(session)),
            host_.mainQueue, host_.executor.serialLane("background-items"));
    });
}

// The first group is what the watcher takes from the host, the second what it asks of the program.
// `settingsViewModel()` runs during the making, so the settings must never ask for this watcher
// while being made themselves.
AppRemovalWatcher& AppComposition::appRemovalWatcher() {
    return appRemovalWatcher_.get([this] {
        const auto home = host_.paths.homeDirectory().string();
        return new AppRemovalWatcher(
            {
                .folderWatch = host_.folderWatch,
                .queue = host_.mainQueue,
                .clock = host_.clock,
                .files = host_.fileTree,
                .bundles = host_.appBundles,
                .log = host_.log,
                .home = home,
                .trashFolders = {host_.paths.trashDirectory().string()},
                .lane = host_.executor.pool(),
                .executor = host_.executor,
                .folders = AppRemovalWatcher::standardFolders(host_.paths),
                .places = sessionPlaces(host_.paths),
                .packages = packageQuery(host_.commandRunner),
            },
            {
                .settings = settingsViewModel(),
                // The desktop's notification service never asks the user first.
                .authorizationUndetermined = [] { return false; },
                .requestAuthorization =
                    [&notifications = host_.notifications](std::function<void(bool)> completion) {
                        // Permission is asked of the host's notifications directly, without making
                        // the notification manager, which only `post` needs.
                        notifications.requestAuthorization(completion);
                    },
                .post =
                    [this](const std::string& title, const std::string& body, const std::string& route) {
                        // The manager is looked up when a notice is posted rather than when the
                        // watcher is made, which keeps it out of the order of making.
                        notificationManager().notify(title, body, route);
                    },
            });
    });
}

} // namespace corvella
