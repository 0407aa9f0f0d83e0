#pragma once

#include "Host/SystemReadings.h"

#include <mutex>

namespace corvella::host {

// A machine whose readings the test sets; each reading answers the value set last (absent until
// set). Tests may set values while a sampler reads on another thread.
class SimulatedSystemReadings final : public SystemReadings {
public:
    std::optional<ProcessorTickCounts> processorTicks() const override;
    std::optional<MemoryCounters> memoryCounters() const override;
    std::optional<double> processorTemperature() const override;
    std::optional<BatteryCharge> battery() const override;

    void setProcessorTicks(std::optional<ProcessorTickCounts> ticks);
    void setMemoryCounters(std::optional<MemoryCounters> counters);
    void setProcessorTemperature(std::optional<double> celsius);
    void setBattery(std::optional<BatteryCharge> charge);

private:
    mutable std::mutex mutex_;
    std::optional<ProcessorTickCounts> ticks_;
    std::optional<MemoryCounters> memory_;
    std::optional<double> temperature_;
    std::optional<BatteryCharge> battery_;
};

} // namespace corvella::host
