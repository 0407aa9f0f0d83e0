#pragma once

#include "Host/Processes.h"

namespace corvella::host {

// The process's own id, and waiting for another process through a pidfd.
class LinuxProcesses final : public Processes {
public:
    std::int32_t ownProcessId() const override;
    WaitOutcome waitForExit(std::int32_t pid) override;
};

} // namespace corvella::host
