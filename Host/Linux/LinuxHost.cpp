#include "Host/Linux/LinuxHost.h"

namespace corvella::host {

LinuxHost::LinuxHost()
    : host_{.mainQueue = mainQueue_,
            .clock = clock_,
            .paths = paths_,
            .userDefaults = userDefaults_,
            .log = log_,
            .screenColorSampler = screenColorSampler_,
            .childProcesses = childProcesses_,
            .extendedAttributes = extendedAttributes_,
            .fileOperations = fileOperations_,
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
            .systemReadings = systemReadings_,
            .networkInterfaces = networkInterfaces_,
            .processTable = processTable_,
            .mouseTap = mouseTap_,
            .dragMonitor = dragMonitor_,
            .fileBookmarks = fileBookmarks_} {
    installKeyboardTap(&keyboardTap_);
}

LinuxHost::~LinuxHost() {
    if (&currentKeyboardTap() == &keyboardTap_)
        installKeyboardTap(nullptr);
}

} // namespace corvella::host
