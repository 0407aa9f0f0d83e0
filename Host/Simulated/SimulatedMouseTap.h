#pragma once

#include "Host/MouseTap.h"

#include <map>

namespace corvella::host {

// Mouse taps that a test feeds with presses, drags and releases. A test can make taps impossible,
// and can disable one as the system would.
class SimulatedMouseTap final : public MouseTap {
public:
    bool isAvailable() const override { return available; }
    std::optional<TapId> install(std::uint64_t mask, Callback callback) override;
    void setEnabled(TapId tap, bool enabled) override;
    void remove(TapId tap) override;

    // Reports an event to every enabled tap whose mask holds its type; the disabled-tap events reach
    // every tap.
    void send(EventType type, double x = 0, double y = 0);
    void press(double x, double y) { send(EventType::leftMouseDown, x, y); }
    void drag(double x, double y) { send(EventType::leftMouseDragged, x, y); }
    void release(double x, double y) { send(EventType::leftMouseUp, x, y); }
    // Turns the tap off as the system does when a callback took too long, and tells it so.
    void disableByTimeout(TapId tap);

    int installedTaps() const { return static_cast<int>(taps_.size()); }
    bool isEnabled(TapId tap) const;
    // The mask of the most recent tap installed.
    std::uint64_t lastMask() const { return lastMask_; }

    // Whether a tap can be made.
    bool available = true;

private:
    struct Tap {
        std::uint64_t mask = 0;
        Callback callback;
        bool enabled = true;
    };
    std::map<TapId, Tap> taps_;
    TapId next_ = 1;
    std::uint64_t lastMask_ = 0;
};

} // namespace corvella::host
