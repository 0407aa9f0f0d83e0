#pragma once

#include <cstdint>

namespace corvella::host {

// This program's own process and the ends of others.
class Processes {
public:
    enum class WaitOutcome {
        ended,       // the process ended while we waited
        cannotWatch, // the process cannot be watched (it has ended already, or never was)
    };

    virtual ~Processes() = default;

    virtual std::int32_t ownProcessId() const = 0;
    // Blocks until process `pid` has ended, or returns at once when it cannot be watched.
    virtual WaitOutcome waitForExit(std::int32_t pid) = 0;
};

} // namespace corvella::host
