#pragma once

#include "Host/Processes.h"

#include <set>
#include <vector>

#include <unistd.h>

namespace corvella::host {

// The own process id (the real one unless changed) and waits that never block: a process listed in
// `running` counts as ending while it is waited for, any other cannot be watched.
class SimulatedProcesses final : public Processes {
public:
    std::int32_t ownProcessId() const override { return ownPid; }
    WaitOutcome waitForExit(std::int32_t pid) override {
        waited.push_back(pid);
        if (running.erase(pid))
            return WaitOutcome::ended;
        return WaitOutcome::cannotWatch;
    }

    std::int32_t ownPid = static_cast<std::int32_t>(::getpid());
    std::set<std::int32_t> running;
    std::vector<std::int32_t> waited;
};

} // namespace corvella::host
