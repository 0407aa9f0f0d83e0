#pragma once

#include "Host/Host.h"
#include "Host/Simulated/SimulatedChildProcesses.h"
#include "Host/Simulated/SimulatedClock.h"
#include "Host/Simulated/SimulatedExtendedAttributes.h"
#include "Host/Simulated/SimulatedFileOperations.h"
#include "Host/Simulated/SimulatedLog.h"
#include "Host/Simulated/SimulatedMainQueue.h"
#include "Host/Simulated/SimulatedNotifications.h"
#include "Host/Simulated/SimulatedPaths.h"
#include "Host/Simulated/SimulatedScreenColorSampler.h"
#include "Host/Simulated/SimulatedSleepWake.h"
#include "Host/Simulated/SimulatedUserDefaults.h"

namespace corvella::host {

// A scriptable desktop for tests. Every service is a public member that a test can drive and
// inspect; `host()` is what the program sees.
class SimulatedHost {
public:
    explicit SimulatedHost(const std::filesystem::path& root = {});
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    Host& host() { return host_; }

    SimulatedClock clock;
    SimulatedMainQueue mainQueue{clock};
    SimulatedPaths paths;
    SimulatedUserDefaults userDefaults;
    SimulatedLog log;
    SimulatedScreenColorSampler screenColorSampler;
    SimulatedChildProcesses childProcesses;
    SimulatedExtendedAttributes extendedAttributes;
    SimulatedFileOperations fileOperations;
    SimulatedNotifications notifications;
    SimulatedSleepWake sleepWake;

private:
    Host host_;
};

} // namespace corvella::host
