#pragma once

#include "Host/Clock.h"

#include <mutex>

namespace corvella::host {

// Virtual time for tests: it stands still until the test or the simulated main queue moves it.
class SimulatedClock final : public Clock {
public:
    // 2026-12-10 12:00:00 UTC, a fixed and ordinary moment.
    static constexpr double defaultStart = 1796904000.0;

    Date now() const override;
    double uptime() const override;
    double continuousUptime() const override;

    void setNow(Date now);
    // Moves wall time and both uptimes forward.
    void advance(double seconds);
    // Moves wall time and the continuous uptime forward but not the awake uptime, as a sleep does.
    void sleep(double seconds);

private:
    mutable std::mutex mutex_;
    double now_ = defaultStart;
    double uptime_ = 1000.0;
    double continuousUptime_ = 1000.0;
};

} // namespace corvella::host
