#pragma once

#include "CorvellaCore/System/MemoryRelief.h"
#include "Host/Subscription.h"

#include <functional>
#include <vector>

namespace corvella::host {

// How short of memory the machine is, and what each process holds.
class MemoryMonitor {
public:
    virtual ~MemoryMonitor() = default;

    // Calls `ranShort` on the main thread whenever memory starts running short (a warning, or
    // worse), until the subscription ends. Where the system cannot tell, it is never called.
    virtual Subscription observePressure(std::function<void()> ranShort) = 0;
    // Every process of the machine that can be read, with the memory it holds for itself, the
    // process responsible for it where the system can tell, and its program. Slow: call it off
    // the main thread; safe from any thread.
    virtual std::vector<ProcessFootprint> footprints() const = 0;
};

} // namespace corvella::host
