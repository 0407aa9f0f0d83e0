#pragma once

#include "Host/Host.h"
#include "Host/Linux/DBus/LinuxAppearance.h"
#include "Host/Linux/DBus/LinuxDesktopShortcutsLoader.h"
#include "Host/Linux/DBus/LinuxKeyringClient.h"
#include "Host/Linux/DBus/LinuxNetworkInterfaces.h"
#include "Host/Linux/DBus/LinuxNotifications.h"
#include "Host/Linux/DBus/LinuxPortalShortcuts.h"
#include "Host/Linux/DBus/LinuxPower.h"
#include "Host/Linux/DBus/LinuxScreenColorSampler.h"
#include "Host/Linux/DBus/LinuxServiceManager.h"
#include "Host/Linux/DBus/LinuxSymbolicHotKeysLoader.h"
#include "Host/Linux/Files/LinuxAppBundles.h"
#include "Host/Linux/Files/LinuxDefaultApplications.h"
#include "Host/Linux/Files/LinuxExtendedAttributes.h"
#include "Host/Linux/Files/LinuxFileBookmarks.h"
#include "Host/Linux/Files/LinuxFileOperations.h"
#include "Host/Linux/Files/LinuxFilePromises.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Linux/Files/LinuxFolderWatch.h"
#include "Host/Linux/Files/LinuxLoginItems.h"
#include "Host/Linux/Files/LinuxPaths.h"
#include "Host/Linux/Files/LinuxUserDefaults.h"
#include "Host/Linux/LinuxClock.h"
#include "Host/Linux/LinuxExecutor.h"
#include "Host/Linux/LinuxGlobalHotKeys.h"
#include "Host/Linux/LinuxLog.h"
#include "Host/Linux/LinuxMainQueue.h"
#include "Host/Linux/LinuxMemoryMonitor.h"
#include "Host/Linux/LinuxPasteboard.h"
#include "Host/Linux/LinuxSystemReadings.h"
#include "Host/Linux/LinuxSystemSettings.h"
#include "Host/Linux/LinuxWorkspace.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Processes/LinuxCommandRunner.h"
#include "Host/Linux/Processes/LinuxLaunchJobs.h"
#include "Host/Linux/Processes/LinuxProcessSignals.h"
#include "Host/Linux/Processes/LinuxProcessTable.h"
#include "Host/Linux/Processes/LinuxProcesses.h"
#include "Host/Linux/Shell/GnomeShellExtension.h"
#include "Host/Linux/Shell/GnomeShellKeyboardTap.h"
#include "Host/Linux/Shell/GnomeShellWindowTools.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/Linux/X11/LinuxAccessibility.h"
#include "Host/Linux/X11/LinuxDragMonitor.h"
#include "Host/Linux/X11/LinuxDragOffers.h"
#include "Host/Linux/X11/LinuxKeyboardEvents.h"
#include "Host/Linux/X11/LinuxKeyboardTap.h"
#include "Host/Linux/X11/LinuxMouseTap.h"
#include "Host/Linux/X11/LinuxScreenCapture.h"
#include "Host/Linux/X11/LinuxSystemTray.h"
#include "Host/Linux/X11/LinuxWindowServer.h"
#include "Host/Linux/X11/LinuxX11ColorSampler.h"

#include <thread>

namespace corvella::host {

// The services of this Linux machine. Made once by `main()` after the QApplication exists, and
// installed as the current host for the life of the process. The connections to the display that
// the launch's first features open (global shortcuts, the switcher's keyboard, the drag watch)
// are opened on a thread of their own from here on, so the launch finds them open.
class LinuxHost {
public:
    LinuxHost();
    // Asks the executor's work to stop, lets its lanes finish what was handed to them and waits for
    // them (at most `quitGrace`), before any service goes.
    ~LinuxHost();

    // How long the end of the program waits for work still under way: an extraction told to stop
    // needs 7-Zip's kill delay and its clean-up; work that does not hear its token (a keyring call
    // waiting for its prompt) ends with the process instead of holding up the quit.
    static constexpr std::chrono::seconds quitGrace{5};
    LinuxHost(const LinuxHost&) = delete;
    LinuxHost& operator=(const LinuxHost&) = delete;

    Host& host() { return host_; }

private:
    LinuxMainQueue mainQueue_;
    LinuxClock clock_;
    LinuxPaths paths_;
    LinuxUserDefaults userDefaults_;
    LinuxLog log_;
    // Corvella's GNOME Shell extension: on GNOME under Wayland, set up at the launch and, where it
    // runs, the source of other applications' windows, pictures, keystrokes and drags for the
    // bindings below, which are handed `shellWindows_`.
    LinuxCommandRunner commandRunner_;
    GnomeShellWindowTools shellTools_;
    GnomeShellExtensionSetup shellSetup_{
        commandRunner_, [this](const std::string& line) { log_.info(LogCategory::app, line); }};
    GnomeShellWindows shellWindows_{shellSetup_, shellTools_};
    LinuxX11ColorSampler x11ColorSampler_;
    LinuxScreenColorSampler screenColorSampler_{BusOnDemand::session(), &x11ColorSampler_};
    LinuxChildProcesses childProcesses_;
    LinuxExtendedAttributes extendedAttributes_;
    LinuxFileOperations fileOperations_;
    LinuxFileTree fileTree_;
    LinuxPower power_;
    LinuxWorkspace workspace_{{}, {}, std::nullopt, {}, shellWindows_};
    LinuxKeyringClient keychain_;
    LinuxAccessibility accessibility_{shellWindows_};
    LinuxWindowServer windowServer_{shellWindows_};
    LinuxSymbolicHotKeysLoader symbolicHotKeys_;
    LinuxDesktopShortcutsLoader desktopShortcuts_;
    LinuxPortalShortcuts portalShortcuts_;
    LinuxGlobalHotKeys globalHotKeys_{std::nullopt, &desktopShortcuts_, {}, &portalShortcuts_};
    LinuxLoginItems loginItems_{[this](const std::string& path) { return workspace_.openFolder(path).ok(); }};
    LinuxSystemSettings systemSettings_{&shellSetup_};
    LinuxScreenCapture screenCapture_{mainQueue_, shellWindows_};
    LinuxProcesses processes_;
    LinuxNotifications notifications_;
    LinuxPasteboard pasteboard_;
    LinuxKeyboardEvents keyboardEvents_{shellWindows_};
    LinuxAppearance appearance_;
    LinuxSystemTray systemTray_;
    LinuxSystemReadings systemReadings_;
    LinuxNetworkInterfaces networkInterfaces_;
    LinuxProcessTable processTable_;
    LinuxMouseTap mouseTap_;
    LinuxDragMonitor dragMonitor_{std::nullopt, shellWindows_};
    LinuxFileBookmarks fileBookmarks_;
    LinuxKeyboardTap keyboardTap_;
    // The switcher's keyboard: through the extension where it runs, else the X11 tap.
    GnomeShellKeyboardTap shellKeyboardTap_{keyboardTap_, shellWindows_};
    LinuxProcessSignals processSignals_{"/", shellWindows_};
    LinuxMemoryMonitor memoryMonitor_;
    LinuxDefaultApplications defaultApplications_;
    LinuxFilePromises filePromises_;
    LinuxDragOffers dragOffers_;
    LinuxLaunchJobs launchJobs_{childProcesses_};
    LinuxServiceManager serviceManager_;
    LinuxFolderWatch folderWatch_{mainQueue_};
    // The application folders "/Applications" and the home folder's "Applications", as the
    // removed-application watcher indexes them.
    LinuxAppBundles appBundles_{log_, {"/Applications", (paths_.homeDirectory() / "Applications").string()}};
    // Shut down first thing in the destructor: no work outlives the services it may use.
    LinuxExecutor executor_{log_};
    Host host_;
    // Last: joined before the services it opens connections for go away.
    std::jthread openingAhead_;
};

} // namespace corvella::host
