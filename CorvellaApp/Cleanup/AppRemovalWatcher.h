#pragma once

#include "CorvellaApp/Cleanup/AppUninstaller.h"
#include "CorvellaCore/Cleanup/AppRemoval.h"
#include "Host/AppBundles.h"
#include "Host/Clock.h"
#include "Host/FileTree.h"
#include "Host/FolderWatch.h"
#include "Host/Log.h"
#include "Host/MainQueue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

class SettingsSource;

// Notices when an application bundle is removed from the application folders while the program
// runs, waits long enough to tell a removal from a move or an update, measures what it left in the
// user's Library, and, when that is worth it, remembers it and tells the user. Main thread only;
// the static members serve anyone, from any thread.
class AppRemovalWatcher {
public:
    using App = AppRemoval::App;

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
        // Runs work off the main thread.
        std::function<void(std::function<void()>)> runInBackground;
        // Where applications keep data beside the Library; the defaults in `home` when none.
        std::optional<LeftoverPlaces::Folders> places = std::nullopt;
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

    // The one watcher of the program, made on first use and never destroyed.
    static AppRemovalWatcher& shared();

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
    // The bundle paths directly in `root` and one folder below it. Hidden names are passed over at
    // the top; links to bundles are never taken, so a link is never mistaken for the application.
    // A folder that is not there holds none; one that cannot be listed holds none either, and the
    // log says so.
    static std::vector<std::string> appPaths(const std::string& root, const host::FileTree& files,
                                             host::Log& log);
    // The application at `path`; none without a readable identifier, or when it is protected.
    static std::optional<App> app(const std::string& path, const host::AppBundles& bundles);
    // Every application of the roots, by path.
    static AppRemoval::Index index(const std::vector<std::string>& roots, const host::FileTree& files,
                                   const host::AppBundles& bundles, host::Log& log);

private:
    void changed(const std::vector<std::string>& folders);
    void rescan(const std::string& root);
    void waitForConfirmation(const std::string& path, double deadline);
    void confirmRemoval(const std::string& path);
    void finishRemoval(const App& app, const std::string& path, const std::vector<AppUninstaller::Item>& items);
    void notify(const App& app, std::int64_t bytes);
    // The roots and the folders directly in them that are not bundles.
    std::vector<std::string> watchedFolders() const;

    Dependencies deps_;
    Notice notice_;
    const std::vector<std::string> roots_;
    std::shared_ptr<AppUninstaller> uninstaller_;
    std::map<std::string, Removed> removed_;
    AppRemoval::Index apps_;
    std::set<std::string> pending_;
    bool watching_ = false;
    // Work handed to other threads and to the main queue checks this before touching the watcher.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace corvella
