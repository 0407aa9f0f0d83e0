#pragma once

#include "Host/Subscription.h"

#include <cstdint>
#include <functional>

namespace corvella::host {

// The system's own shortcuts by number (1 and 2 switch applications). Their state belongs to the
// system and outlives this process. Either function may be missing on a system.
class SymbolicHotKeys {
public:
    virtual ~SymbolicHotKeys() = default;

    virtual bool canSetEnabled() const = 0;
    // Turns one shortcut on or off; 0 on success.
    virtual std::int32_t setEnabled(std::int32_t hotKey, bool enabled) = 0;
    virtual bool canReadEnabled() const = 0;
    virtual bool isEnabled(std::int32_t hotKey) = 0;
    // Calls `changed` on the main thread after the shortcuts 1 or 2 change, by this process or
    // another, where the system tells of it; an empty subscription where it does not (their state
    // must then be looked at).
    virtual Subscription observeChanges(std::function<void()> changed) {
        (void)changed;
        return {};
    }
};

} // namespace corvella::host
