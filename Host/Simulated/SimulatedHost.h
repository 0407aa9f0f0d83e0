/*
 * Gathers the simulated services in one object and offers them to the program as a `Host`, while a
 * test reaches the same services through the public members. Some of them share state: the main
 * queue is built from the clock, accessibility and the window server from one desktop, and the
 * executor from the log and the main queue. The order of declaration therefore matters, since
 * members are constructed from top to bottom and destroyed in reverse.
 */
#pragma once

#include "Host/Host.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Simulated/SimulatedAccessibility.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "Host/Simulated/SimulatedAppearance.h"
#include "Host/Simulated/SimulatedChildProcesses.h"
#include "Host/Simulated/SimulatedClock.h"
#include "Host/Simulated/SimulatedCommandRunner.h"
#include "Host/Simulated/SimulatedDefaultApplications.h"
#include "Host/Simulated/SimulatedDesktop.h"
#include "Host/Simulated/SimulatedDragMonitor.h"
#include "Host/Simulated/SimulatedDragOffers.h"
#include "Host/Simulated/SimulatedExecutor.h"
#include "Host/Simulated/SimulatedExtendedAttributes.h"
#include "Host/Simulated/SimulatedFileBookmarks.h"
#include "Host/Simulated/SimulatedFileOperations.h"
#include "Host/Simulated/SimulatedFilePromises.h"
#include "Host/Simulated/SimulatedFolderWatch.h"
#include "Host/Simulated/SimulatedGlobalHotKeys.h"
#include "Host/Simulated/SimulatedKeyboardEvents.h"
#include "Host/Simulated/SimulatedKeyboardTap.h"
#include "Host/Simulated/SimulatedKeychain.h"
#include "Host/Simulated/SimulatedLaunchJobs.h"
#include "Host/Simulated/SimulatedLog.h"
#include "Host/Simulated/SimulatedLoginItems.h"
#include "Host/Simulated/SimulatedMainQueue.h"
#include "Host/Simulated/SimulatedMemoryMonitor.h"
#include "Host/Simulated/SimulatedMouseTap.h"
#include "Host/Simulated/SimulatedNetworkInterfaces.h"
#include "Host/Simulated/SimulatedNotifications.h"
#include "Host/Simulated/SimulatedPasteboard.h"
#include "Host/Simulated/SimulatedPaths.h"
#include "Host/Simulated/SimulatedPower.h"
#include "Host/Simulated/SimulatedProcessSignals.h"
#include "Host/Simulated/SimulatedProcessTable.h"
#include "Host/Simulated/SimulatedProcesses.h"
#include "Host/Simulated/SimulatedScreenCapture.h"
#include "Host/Simulated/SimulatedScreenColorSampler.h"
#include "Host/Simulated/SimulatedServiceManager.h"
#include "Host/Simulated/SimulatedSymbolicHotKeys.h"
#include "Host/Simulated/SimulatedSystemReadings.h"
#include "Host/Simulated/SimulatedSystemSettings.h"
#include "Host/Simulated/SimulatedSystemTray.h"
#include "Host/Simulated/SimulatedUserDefaults.h"
#include "Host/Simulated/SimulatedWindowServer.h"
#include "Host/Simulated/SimulatedWorkspace.h"

namespace corvella::host {

// A scriptable desktop for tests. Every service is a public member that a test can drive and
// inspect; `host()` is what the program sees.
class SimulatedHost {
public:
    // `root` goes to `paths` alone; the file tree does not receive it and is not confined to it.
    explicit SimulatedHost(const std::filesystem::path& root = {});
    // Several members are built from others in the same object, so a memberwise copy could not be
    // relied on to tie them to its own. Deleting the copy operations also leaves the class without
    // move operations.
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    // The reference is to a member, so it must not be used after this object is gone.
    Host& host() { return host_; }

    // Must stay above `mainQueue`, which takes it on construction.
    SimulatedClock clock;
    SimulatedMainQueue mainQueue{clock};
    // Gets its root in the constructor.
    SimulatedPaths paths;
    SimulatedUserDefaults userDefaults;
    SimulatedLog log;
    SimulatedScreenColorSampler screenColorSampler;
    SimulatedChildProcesses childProcesses;
    SimulatedExtendedAttributes extendedAttributes;
    SimulatedFileOperations fileOperations;
    // The real file tree: tests work on folders of their own, and its Trash is the one
    // `$XDG_DATA_HOME` names.
    LinuxFileTree fileTree;
    SimulatedPower power;
    SimulatedWorkspace workspace;
    SimulatedKeychain keychain;
    // Applications, windows, displays and desktops behind the accessibility interface and the window server.
    SimulatedDesktop desktop;
    // This and `windowServer` take the same `desktop`, so what a test sets up there is behind
    // both. It must stay declared above them.
    SimulatedAccessibility accessibility{desktop};
    SimulatedWindowServer windowServer{desktop};
    SimulatedSymbolicHotKeys symbolicHotKeys;
    SimulatedGlobalHotKeys globalHotKeys;
    SimulatedLoginItems loginItems;
    SimulatedSystemSettings systemSettings;
    SimulatedScreenCapture screenCapture;
    SimulatedProcesses processes;
    SimulatedNotifications notifications;
    SimulatedPasteboard pasteboard;
    SimulatedKeyboardEvents keyboardEvents;
    SimulatedAppearance appearance;
    SimulatedSystemTray systemTray;
    SimulatedSystemReadings systemReadings;
    SimulatedNetworkInterfaces networkInterfaces;
    SimulatedProcessTable processTable;
    SimulatedMouseTap mouseTap;
    // Not handed to `host_`; it is reached through this member and not through `host()`.
    SimulatedKeyboardTap keyboardTap;
    SimulatedDragMonitor dragMonitor;
    SimulatedFileBookmarks fileBookmarks;
    SimulatedProcessSignals processSignals;
    SimulatedMemoryMonitor memoryMonitor;
    SimulatedDefaultApplications defaultApplications;
    SimulatedFilePromises filePromises;
    // From here to `appBundles`, the services are likewise left out of `host_`.
    SimulatedDragOffers dragOffers;
    SimulatedCommandRunner commandRunner;
    SimulatedLaunchJobs launchJobs;
    SimulatedServiceManager serviceManager;
    SimulatedFolderWatch folderWatch;
    SimulatedAppBundles appBundles;
    // Last, so it goes first: no work outlives the services it may use.
    SimulatedExecutor executor{log, mainQueue};

private:
    // Must stay below every service, because the constructor initializes it from them; one
    // declared further down would be handed over before it was constructed.
    Host host_;
};

} // namespace corvella::host
