#pragma once

#include "Host/SleepWake.h"

namespace corvella::host {

// Sleep and wake that a test drives.
class SimulatedSleepWake final : public SleepWake {
public:
    void setWakeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

    // The machine wakes up; false when nobody listens.
    bool wake() {
        if (!handler_)
            return false;
        handler_();
        return true;
    }
    bool hasWakeHandler() const { return static_cast<bool>(handler_); }

private:
    std::function<void()> handler_;
};

} // namespace corvella::host
