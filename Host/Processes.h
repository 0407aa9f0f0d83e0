#pragma once

#include <cstdint>

namespace corvella::host {

// This program's own process and the ends of others.
class Processes {
public:
    enum class WaitOutcome {
        ended,                // the process ended while we waited
        cannotWatch,          // the process cannot be watched (it has ended already, or never was)
        terminationRequested, // this process was asked to end (SIGTERM, SIGHUP or SIGINT) meanwhile
    };

    virtual ~Processes() = default;

    virtual std::int32_t ownProcessId() const = 0;
    // Blocks until process `pid` has ended, or returns at once when it cannot be watched. Returns
    // as well when this process is asked to end while it waits: from the wait on, such a request no
    // longer ends this process by itself, so the caller finishes what it must do and then exits.
    virtual WaitOutcome waitForExit(std::int32_t pid) = 0;
};

} // namespace corvella::host
