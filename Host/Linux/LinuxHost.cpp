#include "Host/Linux/LinuxHost.h"

#include "Host/Linux/DBus/LinuxStatusNotifierItem.h"
#include "Host/Linux/GnomeDesktop.h"
#include "Host/Linux/X11/LinuxX11Connection.h"
#include "Host/Linux/X11/LinuxX11Session.h"

#include <QDBusConnection>

#include <cstdlib>
#include <functional>
#include <vector>

namespace corvella::host {

LinuxHost::LinuxHost()
    : systemTray_([] { return std::make_unique<LinuxStatusNotifierItem>(QDBusConnection::sessionBus()); }),
      host_{.mainQueue = mainQueue_,
            .clock = clock_,
            .paths = paths_,
            .userDefaults = userDefaults_,
            .log = log_,
            .screenColorSampler = screenColorSampler_,
            .childProcesses = childProcesses_,
            .extendedAttributes = extendedAttributes_,
            .fileOperations = fileOperations_,
            .fileTree = fileTree_,
            .power = power_,
            .workspace = workspace_,
            .keychain = keychain_,
            .accessibility = accessibility_,
            .windowServer = windowServer_,
            .symbolicHotKeys = symbolicHotKeys_,
            .globalHotKeys = globalHotKeys_,
            .loginItems = loginItems_,
            .systemSettings = systemSettings_,
            .screenCapture = screenCapture_,
            .processes = processes_,
            .notifications = notifications_,
            .pasteboard = pasteboard_,
            .keyboardEvents = keyboardEvents_,
            .appearance = appearance_,
            .systemTray = systemTray_,
            .systemReadings = systemReadings_,
            .networkInterfaces = networkInterfaces_,
            .processTable = processTable_,
            .mouseTap = mouseTap_,
            .keyboardTap = shellKeyboardTap_,
            .dragMonitor = dragMonitor_,
            .fileBookmarks = fileBookmarks_,
            .processSignals = processSignals_,
            .memoryMonitor = memoryMonitor_,
            .defaultApplications = defaultApplications_,
            .filePromises = filePromises_,
            .dragOffers = dragOffers_,
            .commandRunner = commandRunner_,
            .launchJobs = launchJobs_,
            .serviceManager = serviceManager_,
            .folderWatch = folderWatch_,
            .appBundles = appBundles_,
            .executor = executor_} {
    // In the order the launch needs them: the session bus (the theme), the check for a reachable
    // display (the permissions, the first feature), the shortcuts, the switcher's keyboard, the drag
    // watch, the system bus (the wake and power-off signals). The services connect to the buses on
    // first use and then find the connection made, or wait only for the rest of it.
    // On GNOME under Wayland the window bindings ask the extension; the program's bus name is what
    // lets it answer.
    const bool gnomeWayland = isWaylandSession() && desktopNamesGnome(std::getenv("XDG_CURRENT_DESKTOP"));
    if (gnomeWayland && !shellTools_.claimProgramName())
        log_.error(LogCategory::app, "window tools: another process holds Corvella's bus name");
    std::vector<std::function<void()>> opening{
        [] { (void)QDBusConnection::sessionBus(); },
        [this, gnomeWayland] {
            if (gnomeWayland)
                (void)shellSetup_.state();
        },
        [] { (void)isReachableX11Session(); },
        globalHotKeys_.openAhead(),
        keyboardTap_.openAhead(),
        dragMonitor_.openAhead(),
        [] { (void)QDBusConnection::systemBus(); },
    };
    openingAhead_ = std::jthread([opening = std::move(opening)] {
        for (const std::function<void()>& open : opening)
            open();
    });
}

LinuxHost::~LinuxHost() {
    executor_.shutdown(quitGrace);
}

} // namespace corvella::host
