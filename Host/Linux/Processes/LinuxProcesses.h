#pragma once

#include "Host/Processes.h"

namespace corvella::host {

// The process's own id, and waiting for another process through a pidfd. While it waits, SIGTERM,
// SIGHUP and SIGINT are held for this thread and heard through a signalfd; they stay held after a
// wait, so that one arriving while the caller finishes its work does not cut that work short.
class LinuxProcesses final : public Processes {
public:
    std::int32_t ownProcessId() const override;
    WaitOutcome waitForExit(std::int32_t pid) override;
};

} // namespace corvella::host
