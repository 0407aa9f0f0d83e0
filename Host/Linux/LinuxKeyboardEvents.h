#pragma once

#include "Host/KeyboardEvents.h"

#include <cstdint>
#include <optional>

namespace corvella::host {

// Synthetic keystrokes through the X server's XTest extension, over the program's shared
// connection to the display (`LinuxX11Connection`). A Wayland session lets no program type into
// another, so there (`isX11Session`), and without a reachable X server that offers XTest, nothing is
// available and nothing is pressed.
class LinuxKeyboardEvents final : public KeyboardEvents {
public:
    bool isAvailable() const override;
    // Ctrl+V: Control down, V down, V up, Control up, with the key codes of the current layout. The
    // keystroke carries Control alone: modifier keys the user still holds (Shift, Alt, Super, ...;
    // not the lock keys) are let go for it and held again after it.
    bool pressPaste() override;
    // The root window's _NET_ACTIVE_WINDOW, as the window manager keeps it.
    std::optional<std::uint64_t> focusedWindow() const override;
    // A _NET_ACTIVE_WINDOW request to the window manager, on behalf of the user.
    bool giveFocusBack(std::uint64_t window) override;

private:
    mutable std::optional<bool> available_;
};

} // namespace corvella::host
