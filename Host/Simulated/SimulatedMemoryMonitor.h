#pragma once

#include "Host/MemoryMonitor.h"
#include "Host/ObserverList.h"

#include <atomic>
#include <mutex>

namespace corvella::host {

// Memory pressure the test raises, and footprints it scripts; counts the measurements.
class SimulatedMemoryMonitor final : public MemoryMonitor {
public:
    Subscription observePressure(std::function<void()> ranShort) override;
    std::vector<ProcessFootprint> footprints() const override;

    // Reports that memory has started running short.
    void raisePressure();
    void setFootprints(std::vector<ProcessFootprint> footprints);
    int measurements() const { return measurements_; }
    // How many listeners to the pressure reports there are.
    std::size_t observerCount() const { return observers_.size(); }

private:
    ObserverList<> observers_;
    mutable std::mutex mutex_;
    std::vector<ProcessFootprint> footprints_;
    mutable std::atomic<int> measurements_ = 0;
};

} // namespace corvella::host
