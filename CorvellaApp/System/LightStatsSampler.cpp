/*
 * Gathers one set of processor, memory, temperature and battery figures, where a reading that is
 * absent leaves its fields at their defaults. Processor load is worked out between two calls, so
 * `previous_` carries the counters from one snapshot to the next.
 */
#include "CorvellaApp/System/LightStatsSampler.h"

#include "CorvellaCore/System/MemoryCounters.h"

namespace corvella {

LightStatsSampler::LightStatsSampler(host::SystemReadings& readings) : readings_(readings) {}

SystemStats LightStatsSampler::snapshot() {
    SystemStats stats;
    if (const std::optional<ProcessorTickCounts> ticks = readings_.processorTicks()) {
        // The lock keeps the comparison and the replacement of `previous_` together when snapshots
        // overlap.
        std::lock_guard lock(mutex_);
        ProcessorLoad load = processorLoad(previous_, *ticks);
        stats.cpuPercent = load.percent;
        stats.cpuCores = std::move(load.perProcessor);
        // Must follow the load calculation, which would otherwise compare the new counters with
        // themselves.
        previous_ = *ticks;
    }
    // Without counters the load stays 0 and the previous counters are kept for the next reading.

    if (const std::optional<MemoryCounters> memory = readings_.memoryCounters()) {
        const MemoryInUse inUse = memoryInUse(*memory);
        stats.ramUsedMB = inUse.usedMB;
        stats.ramTotalMB = inUse.totalMB;
    }
    stats.cpuTempCelsius = readings_.processorTemperature();
    if (const std::optional<BatteryCharge> battery = readings_.battery()) {
        stats.batteryPercent = battery->percent;
        stats.batteryCharging = battery->charging;
    }
    return stats;
}

} // namespace corvella
