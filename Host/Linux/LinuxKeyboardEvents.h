#pragma once

#include "Host/KeyboardEvents.h"

#include <optional>

namespace corvella::host {

// Synthetic keystrokes through the X server's XTest extension, on the display of $DISPLAY. A
// Wayland session lets no program type into another, so there (and without an X server that
// offers XTest) nothing is available and nothing is pressed.
class LinuxKeyboardEvents final : public KeyboardEvents {
public:
    bool isAvailable() const override;
    // Ctrl+V: Control down, V down, V up, Control up, with the key codes of the current layout. The
    // keystroke carries Control alone: modifier keys the user still holds (Shift, Alt, Super, ...;
    // not the lock keys) are let go for it and held again after it.
    bool pressPaste() override;

private:
    mutable std::optional<bool> available_;
};

} // namespace corvella::host
