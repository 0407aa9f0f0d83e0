#pragma once

#include "Host/KeyboardEvents.h"

namespace corvella::host {

// Keystrokes that are only counted. A test can make them unavailable, as on a desktop that lets
// no program type into another.
class SimulatedKeyboardEvents final : public KeyboardEvents {
public:
    bool isAvailable() const override { return available; }
    bool pressPaste() override {
        if (!available)
            return false;
        ++pastes;
        return true;
    }

    bool available = true;
    // How many paste keystrokes were sent.
    int pastes = 0;
};

} // namespace corvella::host
