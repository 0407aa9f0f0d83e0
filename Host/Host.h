#pragma once

#include "Host/Accessibility.h"
#include "Host/AppBundles.h"
#include "Host/Appearance.h"
#include "Host/ChildProcesses.h"
#include "Host/Clock.h"
#include "Host/CommandRunner.h"
#include "Host/DefaultApplications.h"
#include "Host/DragMonitor.h"
#include "Host/DragOffers.h"
#include "Host/Executor.h"
#include "Host/ExtendedAttributes.h"
#include "Host/FileBookmarks.h"
#include "Host/FileOperations.h"
#include "Host/FilePromises.h"
#include "Host/FileTree.h"
#include "Host/FolderWatch.h"
#include "Host/GlobalHotKeys.h"
#include "Host/KeyboardEvents.h"
#include "Host/KeyboardTap.h"
#include "Host/Keychain.h"
#include "Host/LaunchJobs.h"
#include "Host/Log.h"
#include "Host/LoginItems.h"
#include "Host/MainQueue.h"
#include "Host/MemoryMonitor.h"
#include "Host/MouseTap.h"
#include "Host/NetworkInterfaces.h"
#include "Host/Notifications.h"
#include "Host/Pasteboard.h"
#include "Host/Paths.h"
#include "Host/Power.h"
#include "Host/ProcessSignals.h"
#include "Host/ProcessTable.h"
#include "Host/Processes.h"
#include "Host/ScreenCapture.h"
#include "Host/ScreenColorSampler.h"
#include "Host/ServiceManager.h"
#include "Host/SymbolicHotKeys.h"
#include "Host/SystemReadings.h"
#include "Host/SystemSettings.h"
#include "Host/SystemTray.h"
#include "Host/UserDefaults.h"
#include "Host/WindowServer.h"
#include "Host/Workspace.h"

namespace corvella::host {

// Every service of the operating system as the program sees it. `main()` makes the Linux host and
// hands it to the program's composition; tests make a simulated one.
struct Host {
    MainQueue& mainQueue;
    Clock& clock;
    Paths& paths;
    UserDefaults& userDefaults;
    Log& log;
    ScreenColorSampler& screenColorSampler;
    ChildProcesses& childProcesses;
    ExtendedAttributes& extendedAttributes;
    FileOperations& fileOperations;
    FileTree& fileTree;
    Power& power;
    Workspace& workspace;
    Keychain& keychain;
    Accessibility& accessibility;
    WindowServer& windowServer;
    SymbolicHotKeys& symbolicHotKeys;
    GlobalHotKeys& globalHotKeys;
    LoginItems& loginItems;
    SystemSettings& systemSettings;
    ScreenCapture& screenCapture;
    Processes& processes;
    Notifications& notifications;
    Pasteboard& pasteboard;
    KeyboardEvents& keyboardEvents;
    Appearance& appearance;
    SystemTray& systemTray;
    SystemReadings& systemReadings;
    NetworkInterfaces& networkInterfaces;
    ProcessTable& processTable;
    MouseTap& mouseTap;
    KeyboardTap& keyboardTap;
    DragMonitor& dragMonitor;
    FileBookmarks& fileBookmarks;
    ProcessSignals& processSignals;
    MemoryMonitor& memoryMonitor;
    DefaultApplications& defaultApplications;
    FilePromises& filePromises;
    DragOffers& dragOffers;
    // Command-line tools run to their end.
    CommandRunner& commandRunner;
    LaunchJobs& launchJobs;
    // The user's service manager.
    ServiceManager& serviceManager;
    // The one watch of folders: the application folders that the removed-application watcher follows.
    FolderWatch& folderWatch;
    // The application bundles of the user's and the system's application folders.
    AppBundles& appBundles;
    // Every way work leaves the main thread.
    Executor& executor;
};

} // namespace corvella::host
