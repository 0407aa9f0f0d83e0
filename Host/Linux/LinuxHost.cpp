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
            .notifications = notifications_,
            .sleepWake = sleepWake_} {}

} // namespace corvella::host
