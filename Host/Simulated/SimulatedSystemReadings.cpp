#include "Host/Simulated/SimulatedSystemReadings.h"

namespace corvella::host {

std::optional<ProcessorTickCounts> SimulatedSystemReadings::processorTicks() const {
    std::lock_guard lock(mutex_);
    return ticks_;
}

std::optional<MemoryCounters> SimulatedSystemReadings::memoryCounters() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

std::optional<double> SimulatedSystemReadings::processorTemperature() const {
    std::lock_guard lock(mutex_);
    return temperature_;
}

std::optional<BatteryCharge> SimulatedSystemReadings::battery() const {
    std::lock_guard lock(mutex_);
    return battery_;
}

void SimulatedSystemReadings::setProcessorTicks(std::optional<ProcessorTickCounts> ticks) {
    std::lock_guard lock(mutex_);
    ticks_ = std::move(ticks);
}

void SimulatedSystemReadings::setMemoryCounters(std::optional<MemoryCounters> counters) {
    std::lock_guard lock(mutex_);
    memory_ = counters;
}

void SimulatedSystemReadings::setProcessorTemperature(std::optional<double> celsius) {
    std::lock_guard lock(mutex_);
    temperature_ = celsius;
}

void SimulatedSystemReadings::setBattery(std::optional<BatteryCharge> charge) {
    std::lock_guard lock(mutex_);
    battery_ = charge;
}

} // namespace corvella::host
