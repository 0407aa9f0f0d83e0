/*
 * Keeps the installed taps in a map by id and plays events to their callbacks. `send` reaches the
 * taps that listen for a type, `disableByTimeout` a single tap, and `capturedClick` the click
 * handlers of capturing taps. Callbacks are copied out of the map before they run, so they may
 * change it.
 */
#include "Host/Simulated/SimulatedKeyboardTap.h"

#include <vector>

namespace corvella::host {

std::optional<KeyboardTap::TapId> SimulatedKeyboardTap::install(std::uint64_t mask, const Trigger& trigger,
                                                                Callback callback) {
    if (!available)
        return std::nullopt;
    // Ids rise and are not given again after a removal, so the highest key in the map is the
    // newest tap left.
    const TapId id = next_++;
    taps_[id] = Tap{mask, std::move(callback), true, false};
    lastTrigger = trigger;
    return id;
}

void SimulatedKeyboardTap::setEnabled(TapId tap, bool enabled) {
    if (const auto found = taps_.find(tap); found != taps_.end())
        found->second.enabled = enabled;
}

void SimulatedKeyboardTap::remove(TapId tap) {
    taps_.erase(tap);
}

void SimulatedKeyboardTap::setCapturesAllKeys(TapId tap, bool on) {
    if (const auto found = taps_.find(tap); found != taps_.end())
        found->second.capturesAll = on;
}

void SimulatedKeyboardTap::setCapturedClickHandler(TapId tap, ClickCallback callback) {
    if (const auto found = taps_.find(tap); found != taps_.end())
        found->second.clicked = std::move(callback);
}

bool SimulatedKeyboardTap::capturedClick(int x, int y) {
    std::vector<ClickCallback> handlers;
    // A capturing tap without a click handler is passed over and does not make the answer true.
    for (const auto& [id, tap] : taps_)
        if (tap.capturesAll && tap.clicked)
            handlers.push_back(tap.clicked);
    for (const ClickCallback& handler : handlers)
        handler(x, y);
    return !handlers.empty();
}

bool SimulatedKeyboardTap::isEnabled(TapId tap) const {
    const auto found = taps_.find(tap);
    return found != taps_.end() && found->second.enabled;
}

bool SimulatedKeyboardTap::capturesAllKeys(TapId tap) const {
    const auto found = taps_.find(tap);
    return found != taps_.end() && found->second.capturesAll;
}

bool SimulatedKeyboardTap::send(EventType type, std::int64_t keyCode, std::uint64_t eventFlags) {
    const auto number = static_cast<std::uint32_t>(type);
    const bool disabledEvent = type == EventType::tapDisabledByTimeout || type == EventType::tapDisabledByUserInput;
    // A callback may remove taps: collect first.
    std::vector<Callback> callbacks;
    // Bit n of the mask stands for event type n: type 3 passes a mask of 8 but not one of 4. The
    // limit of 64 keeps the shift within the mask's width. The two disabled events skip both the
    // mask and the enabled check.
    for (const auto& [id, tap] : taps_)
        if (disabledEvent || (tap.enabled && number < 64 && (tap.mask >> number & 1u)))
            callbacks.push_back(tap.callback);
    bool swallowed = false;
    // The callback stands before the `||`, so later taps still hear an event that an earlier one
    // swallowed.
    for (const Callback& callback : callbacks)
        swallowed = callback(type, keyCode, eventFlags) || swallowed;
    return swallowed;
}

void SimulatedKeyboardTap::disableByTimeout(TapId tap) {
    const auto found = taps_.find(tap);
    if (found == taps_.end())
        return;
    // Turned off before the callback runs, so a callback that enables its tap again has the last
    // word.
    found->second.enabled = false;
    const Callback callback = found->second.callback;
    callback(EventType::tapDisabledByTimeout, 0, flags);
}

} // namespace corvella::host
