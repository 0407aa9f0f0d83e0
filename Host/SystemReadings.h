#pragma once

#include "CorvellaCore/System/BatteryCharge.h"
#include "CorvellaCore/System/MemoryCounters.h"
#include "CorvellaCore/System/ProcessorTicks.h"

#include <optional>

namespace corvella::host {

// The machine's counters and sensors as the kernel reports them: one call per source, each read
// afresh, absent when the source cannot be read. The program keeps whatever it compares between
// two readings (loads and rates are its business). The readings of the full system monitor (swap,
// disks, network counters, every sensor, fans) join as further calls of the same kind. Safe to
// call from any thread, as samplers run off the main thread.
class SystemReadings {
public:
    virtual ~SystemReadings() = default;

    // The processor time counters since boot, of all logical processors together and of each.
    virtual std::optional<ProcessorTickCounts> processorTicks() const = 0;
    // The physical memory counters.
    virtual std::optional<MemoryCounters> memoryCounters() const = 0;
    // The processor package's temperature in degrees Celsius, from the first known processor
    // sensor that reads a plausible value; absent where there is none.
    virtual std::optional<double> processorTemperature() const = 0;
    // The charge of the machine's own battery; absent without one.
    virtual std::optional<BatteryCharge> battery() const = 0;
};

} // namespace corvella::host
