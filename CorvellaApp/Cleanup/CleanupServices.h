#pragma once

#include "CorvellaApp/Cleanup/Junk/DeveloperToolsCleaner.h"
#include "CorvellaApp/Cleanup/Junk/JunkCleanerService.h"
#include "CorvellaApp/Cleanup/LargeFiles/LargeFileScanner.h"
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"
#include "CorvellaCore/Cleanup/ScanRoot.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvella {

namespace host {
class AppBundles;
class Clock;
class FileTree;
class Lane;
class MainQueue;
} // namespace host

// What the cleanup models work with. The services are the models' own; the scheduler makes its own.
struct CleanupServices {
    std::shared_ptr<JunkCleanerService> cleaner;
    std::shared_ptr<LargeFileScanner> scanner;
    std::shared_ptr<DeveloperToolsCleaner> developerTools;
    // The file tree the services work on, for the models' own checks (which roots exist).
    host::FileTree* files = nullptr;
    // Asks the file manager to empty the Trash (blocking); true when it did.
    std::function<bool()> emptyTrashInFileManager;
    // Shows a file in the file manager.
    std::function<void(const std::string& path)> reveal;
    // Where the models' work runs off the main thread, and the main queue their results come back on.
    host::Lane& lane;
    host::MainQueue& mainQueue;
    // The time downloads are judged old against.
    host::Clock& clock;
    ScanRoot::UserFolders userFolders;
    // The applications: their bundles, leftovers and the move to the Trash.
    std::shared_ptr<AppUninstaller> uninstaller = {};
    // Which bundles run, and asking them to quit.
    host::AppBundles* bundles = nullptr;
    // Asks the user for an application to review; the answer comes later, and only when the
    // user picked one.
    std::function<void(std::function<void(const std::string& path)>)> chooseApplication = {};
    // A removed application remembered under its identifier; none when it is not.
    std::function<std::optional<AppRemovalWatcher::Removed>(const std::string& bundleID)> removedApp = {};
};

} // namespace corvella
