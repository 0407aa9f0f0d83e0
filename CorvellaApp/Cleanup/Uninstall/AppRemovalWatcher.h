#pragma once

#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"
#include "CorvellaCore/Cleanup/AppRemoval.h"
#include "Host/AppBundles.h"
#include "Host/Clock.h"
#include "Host/Executor.h"
#include "Host/FileTree.h"
#include "Host/FolderWatch.h"
#include "Host/Lifetime.h"
#include "Host/Log.h"
#include "Host/MainQueue.h"
#include "Host/Paths.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

class SettingsSource;

// Notices when an application is removed from the application folders while the program runs
// (a bundle, a Flatpak app of the user's or the system's installation, an AppImage), waits long
// enough to tell a removal from a move or an update, measures what it left in the user's Library,
// and, when that is worth it, remembers it and tells the user. Main thread only; the static
// members serve anyone, from any thread.
class AppRemovalWatcher {
public:
    using App = AppRemoval::App;
    using AppKind = AppRemoval::AppKind;
    using AppFolders = AppRemoval::AppFolders;

    // A desktop entry of the user's applications folder that an AppImage integrator wrote.
    struct IntegratedEntry {
        std::string path;       // the entry file
        std::string identifier; // its file name without the integrator's prefix and ".desktop"
        std::string name;       // its "Name"
        std::string program;    // the program its "Exec" (or "TryExec") runs
        std::string icon;       // its "Icon"
        bool operator==(const IntegratedEntry&) const = default;
    };

    // A confirmed removal: the application and where its bundle was.
    struct Removed {
        App app;
        std::string path;
        bool operator==(const Removed&) const = default;
    };

    struct Dependencies {
        host::FolderWatch& folderWatch;
        host::MainQueue& queue;
        host::Clock& clock;
        host::FileTree& files;
        host::AppBundles& bundles;
        host::Log& log;
        std::string home;
        std::vector<std::string> trashFolders;
        // Where work runs off the main thread.
        host::Lane& lane;
        // Whose pool measures the applications.
        host::Executor& executor;
        // The folders watched and indexed.
        AppFolders folders;
        // Where applications keep data beside the Library; the defaults in `home` when none.
        std::optional<LeftoverPlaces::Folders> places = std::nullopt;
        // How the system's packages are listed; none are without a command runner.
        InstalledPackagesQuery packages = {};
    };

    // How the user is told, each read at the moment of telling.
    struct Notice {
        // Whether to tell at all: the removed-application alerts of the settings.
        SettingsSource& settings;
        std::function<bool()> authorizationUndetermined;
        std::function<void(std::function<void(bool granted)>)> requestAuthorization;
        std::function<void(const std::string& title, const std::string& body, const std::string& route)> post;
    };

    AppRemovalWatcher(Dependencies dependencies, Notice notice);
    AppRemovalWatcher(const AppRemovalWatcher&) = delete;
    AppRemovalWatcher& operator=(const AppRemovalWatcher&) = delete;

    // Indexes the applications and starts watching; does nothing while watching already, and tries
    // again after a failed start.
    void start();
    bool isWatching() const { return watching_; }

    const std::map<std::string, Removed>& removed() const { return removed_; }
    const AppRemoval::Index& apps() const { return apps_; }
    const std::set<std::string>& pending() const { return pending_; }

    // The notice's texts, in the language selected now.
    static std::string noticeTitle(const std::string& name);
    static std::string noticeBody(std::int64_t bytes);

    // "/Applications", then the user's own "Applications" folder.
    static std::vector<std::string> roots(const std::string& home);
    // The application folders of this computer: the bundle folders of `roots`; the Flatpak
    // installations' "app" folders (the user's in `flatpakUserDir`, by default `dataHome`/flatpak,
    // the system's in `flatpakSystemDir`, by default /var/lib/flatpak); the AppImage folders
    // (the user's "Applications" and "~/.local/bin"); the user's applications and icons folders.
    static AppFolders folders(const std::string& home, const std::string& dataHome,
                              const std::string& flatpakUserDir = {}, const std::string& flatpakSystemDir = {});
    // `folders` of the user whose folders `paths` gives, with Flatpak's own FLATPAK_USER_DIR and
    // FLATPAK_SYSTEM_DIR heeded.
    static AppFolders standardFolders(const host::Paths& paths);
    // The bundle paths directly in `root` and one folder below it. Hidden names are passed over at
    // the top; links to bundles are never taken, so a link is never mistaken for the application.
    // A folder that is not there holds none; one that cannot be listed holds none either, and the
    // log says so.
    static std::vector<std::string> appPaths(const std::string& root, const host::FileTree& files,
                                             host::Log& log);
    // The Flatpak apps of an installation's "app" folder: folders named as app ids, never links.
    static std::vector<std::string> flatpakPaths(const std::string& root, const host::FileTree& files,
                                                 host::Log& log);
    // The AppImages directly in `root`: regular files (never links) that carry the AppImage mark or
    // are named "….AppImage".
    static std::vector<std::string> appImagePaths(const std::string& root, const host::FileTree& files,
                                                  host::Log& log);
    // The paths in `root` that may hold applications, with the form each is read in.
    static std::vector<std::pair<std::string, AppKind>> candidates(const std::string& root, const AppFolders& folders,
                                                                   const host::FileTree& files, host::Log& log);
    // The application at `path`; none without a readable identifier, or when it is protected.
    static std::optional<App> app(const std::string& path, const host::AppBundles& bundles);
    // The Flatpak app installed at `path` (an installation's "app/<id>"): its id, with the name of
    // its exported desktop entry (the id where it exports none); none when no deployment of an
    // application is active there or it is protected.
    static std::optional<App> flatpakApp(const std::string& path);
    // The AppImage at `path`, with the identifier and name of the desktop entry integrated for it,
    // else its file name.
    static std::optional<App> appImageApp(const std::string& path,
                                          const std::vector<IntegratedEntry>& entries);
    // The entries of the user's applications folder that run a program by its full path.
    static std::vector<IntegratedEntry> integratedEntries(const std::string& applicationsFolder,
                                                         const host::FileTree& files, host::Log& log);
    // The application at `path` read in the form `kind`; `entries` are read on first need.
    static std::optional<App> app(const std::string& path, AppKind kind, const AppFolders& folders,
                                  const host::FileTree& files, const host::AppBundles& bundles, host::Log& log,
                                  std::optional<std::vector<IntegratedEntry>>& entries);
    // Every application of the folders, by path.
    static AppRemoval::Index index(const AppFolders& folders, const host::FileTree& files,
                                   const host::AppBundles& bundles, host::Log& log);

private:
    void changed(const std::vector<std::string>& folders);
    void rescan(const std::string& root);
    void waitForConfirmation(const std::string& path, double deadline);
    void confirmRemoval(const std::string& path);
    void finishRemoval(const App& app, const std::string& path, const std::vector<AppUninstaller::Item>& items);
    void notify(const App& app, std::int64_t bytes);
    // The roots, the folders directly in the bundle roots that are not bundles, and for a Flatpak
    // or AppImage root that is not there yet the nearest folder above it that is (two levels at
    // most), so its making is seen.
    std::vector<std::string> watchedFolders();

    Dependencies deps_;
    Notice notice_;
    const std::vector<std::string> roots_;
    // A watched folder that stands in for roots not made yet.
    std::map<std::string, std::vector<std::string>> standIns_;
    std::shared_ptr<AppUninstaller> uninstaller_;
    std::map<std::string, Removed> removed_;
    AppRemoval::Index apps_;
    std::set<std::string> pending_;
    bool watching_ = false;
    host::Lifetime lifetime_;
};

} // namespace corvella
