#pragma once

#include "Host/KeyboardEvents.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"

#include <cstdint>
#include <optional>

namespace corvella::host {

// Synthetic keystrokes through the X server's XTest extension, over the program's shared
// connection to the display (`LinuxX11Connection`). A Wayland session lets no program type into
// another, so there (`isX11Session`), and without a reachable X server that offers XTest, nothing is
// available and nothing is pressed. Where Corvella's GNOME Shell extension runs (GNOME under
// Wayland, see GnomeShellWindows), the shell's own virtual keyboard presses the keys, into native
// Wayland windows too, and the focus is the shell's.
class LinuxKeyboardEvents final : public KeyboardEvents {
public:
    explicit LinuxKeyboardEvents(GnomeShellWindows shell = {}) : shell_(shell) {}

    bool isAvailable() const override;
    bool reachesOnlyX11Windows() const override;
    // Ctrl+V: Control down, V down, V up, Control up, with the key codes of the current layout (and
    // so Ctrl+Shift+V and Shift+Insert). The keystroke carries its own modifiers alone: other
    // modifier keys the user still holds (Alt, Super, ...; not the lock keys) are let go for it and
    // held again after it.
    Done<std::error_code> pressPaste(PasteKey key) override;
    // By the focused window's WM_CLASS: a terminal emulator we know by name, or one whose desktop
    // entry (matched by StartupWMClass or desktop id) lists the TerminalEmulator category, takes
    // Ctrl+Shift+V, or Shift+Insert for xterm and the rxvt family; everything else Ctrl+V.
    PasteKey pasteKeyOfFocusedWindow() const override;
    // The root window's _NET_ACTIVE_WINDOW, as the window manager keeps it.
    std::optional<std::uint64_t> focusedWindow() const override;
    // A _NET_ACTIVE_WINDOW request to the window manager, on behalf of the user.
    Done<std::error_code> giveKeyboardTo(std::uint64_t window) override;
    // Under Wayland: the program's windows are Xwayland's, and a toolkit's activation request
    // carries the time of the program's last X input, long past when a global shortcut opened it.
    bool announcesToolkitActivation() const override;

private:
    GnomeShellWindows shell_;
    mutable std::optional<bool> available_;
};

} // namespace corvella::host
