/*
 * Keeps taps in a map by id and calls their callbacks directly from `send`, on the test's own
 * thread. There is no lock, so installing, sending and removing belong on one thread.
 */
#include "Host/Simulated/SimulatedMouseTap.h"

#include <vector>

namespace corvella::host {

std::optional<MouseTap::TapId> SimulatedMouseTap::install(std::uint64_t mask, Callback callback) {
    if (!available)
        return std::nullopt;
    // Ids only count up, so the id of a removed tap does not come to mean a newer one.
    const TapId id = next_++;
    taps_[id] = Tap{mask, std::move(callback), true};
    lastMask_ = mask;
    return id;
}

void SimulatedMouseTap::setEnabled(TapId tap, bool enabled) {
    if (const auto found = taps_.find(tap); found != taps_.end())
        found->second.enabled = enabled;
}

void SimulatedMouseTap::remove(TapId tap) {
    taps_.erase(tap);
}

bool SimulatedMouseTap::isEnabled(TapId tap) const {
    const auto found = taps_.find(tap);
    return found != taps_.end() && found->second.enabled;
}

void SimulatedMouseTap::send(EventType type, double x, double y) {
    const auto number = static_cast<std::uint32_t>(type);
    const bool disabledEvent =
        type == EventType::tapDisabledByTimeout || type == EventType::tapDisabledByUserInput;
    // A callback may remove taps: collect first.
    std::vector<Callback> callbacks;
    for (const auto& [id, tap] : taps_) {
        // Bit n of the mask stands for the event type numbered n: type 3 needs a mask containing
        // 8. The check against 64 comes first because shifting a 64-bit value by 64 or more is
        // undefined.
        if (disabledEvent || (tap.enabled && number < 64 && (tap.mask >> number & 1u)))
            callbacks.push_back(tap.callback);
    }
    for (const Callback& callback : callbacks)
        callback(type, x, y);
}

void SimulatedMouseTap::disableByTimeout(TapId tap) {
    const auto found = taps_.find(tap);
    if (found == taps_.end())
        return;
    found->second.enabled = false;
    // A copy, since the callback may remove its own tap and would destroy the stored function
    // while it runs.
    const Callback callback = found->second.callback;
    callback(EventType::tapDisabledByTimeout, 0, 0);
}

} // namespace corvella::host
