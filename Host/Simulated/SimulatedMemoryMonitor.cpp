/*
 * Hands out scripted footprints and passes pressure raised by the test on to the observers. The
 * mutex guards only the footprints.
 */
#include "Host/Simulated/SimulatedMemoryMonitor.h"

namespace corvella::host {

Subscription SimulatedMemoryMonitor::observePressure(std::function<void()> ranShort) {
    return observers_.add(std::move(ranShort));
}

std::vector<ProcessFootprint> SimulatedMemoryMonitor::footprints() const {
    // Raised outside the lock, which is why the counter is atomic.
    ++measurements_;
    const std::lock_guard lock(mutex_);
    return footprints_;
}

void SimulatedMemoryMonitor::raisePressure() {
    observers_.notify();
}

void SimulatedMemoryMonitor::setFootprints(std::vector<ProcessFootprint> footprints) {
    const std::lock_guard lock(mutex_);
    footprints_ = std::move(footprints);
}

} // namespace corvella::host
