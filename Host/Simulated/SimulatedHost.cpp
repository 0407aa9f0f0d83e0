/*
 * Builds the `Host` that the program is given out of the service members of `SimulatedHost`. The
 * names on the left are fields of `Host`, those on the right are this object's members. The
 * separate `desktop` is not in the list; it is reached through `accessibility` and `windowServer`,
 * which were built from it.
 */
#include "Host/Simulated/SimulatedHost.h"

namespace corvella::host {

// Members are constructed in the order the class declares them, whatever the order here, so
// `host_` comes after all the services it is given. The designated initializers must follow the
// order in which `Host` declares its fields; a new service goes at the matching place, or this
// does not compile.
SimulatedHost::SimulatedHost(const std::filesystem::path& root)
    : paths(root), host_{.mainQueue = mainQueue,
                         .clock = clock,
                         .paths = paths,
                         .userDefaults = userDefaults,
                         .log = log,
                         .screenColorSampler = screenColorSampler,
                         .childProcesses = childProcesses,
                         .extendedAttributes = extendedAttributes,
                         .fileOperations = fileOperations,
                         .fileTree = fileTree,
                         .power = power,
                         .workspace = workspace,
                         .keychain = keychain,
                         .accessibility = accessibility,
                         .windowServer = windowServer,
                         .symbolicHotKeys = symbolicHotKeys,
                         .globalHotKeys = globalHotKeys,
                         .loginItems = loginItems,
                         .systemSettings = systemSettings,
                         .screenCapture = screenCapture,
                         .processes = processes,
                         .notifications = notifications,
                         .pasteboard = pasteboard,
                         .keyboardEvents = keyboardEvents,
                         .appearance = appearance,
                         .systemTray = systemTray,
                         .systemReadings = systemReadings,
                         .networkInterfaces = networkInterfaces,
                         .processTable = processTable,
                         .mouseTap = mouseTap,
                         .dragMonitor = dragMonitor,
                         .fileBookmarks = fileBookmarks,
                         .processSignals = processSignals,
                         .memoryMonitor = memoryMonitor,
                         .defaultApplications = defaultApplications,
                         .filePromises = filePromises,
                         .executor = executor} {}

} // namespace corvella::host
