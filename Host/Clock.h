#pragma once

#include "CorvellaCore/Domain/Date.h"

namespace corvella::host {

// Wall time and the machine's uptime. Controllers never read the system clock directly.
class Clock {
public:
    virtual ~Clock() = default;

    // The current wall-clock time.
    virtual Date now() const = 0;
    // Seconds since boot, not counting time asleep.
    virtual double uptime() const = 0;
    // Seconds since boot, counting time asleep (for deadlines that must pass during sleep).
    virtual double continuousUptime() const = 0;
};

} // namespace corvella::host
