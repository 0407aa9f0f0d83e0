#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <cstdint>
#include <optional>
#include <system_error>

namespace corvella::host {

// The keystroke that pastes the clipboard into a window.
enum class PasteKey {
    controlV,      // applications
    controlShiftV, // terminal emulators, where Ctrl+V types a literal ^V
    shiftInsert,   // xterm and the rxvt family: it pastes the primary selection
};

// Synthetic keystrokes sent to the application in front, as if the user had typed them.
class KeyboardEvents {
public:
    virtual ~KeyboardEvents() = default;

    // Whether keystrokes can be sent here at all.
    virtual bool isAvailable() const = 0;
    // Whether keystrokes reach only some applications' windows: under Wayland they go through the
    // X server, so only its windows get them, never a native Wayland window.
    virtual bool reachesOnlyX11Windows() const { return false; }
    // Presses and releases the paste keystroke `key` once. Fails when nothing was sent.
    virtual Done<std::error_code> pressPaste(PasteKey key) = 0;
    // The keystroke that pastes into the window that keystrokes go to now: Ctrl+V where the
    // platform cannot tell.
    virtual PasteKey pasteKeyOfFocusedWindow() const { return PasteKey::controlV; }

    // The window that keystrokes go to now, so that a window of ours that takes the keyboard for a
    // moment can give it back; absent where the platform cannot tell.
    virtual std::optional<std::uint64_t> focusedWindow() const { return std::nullopt; }
    // Asks the desktop, on the user's behalf, to give the keyboard to `window` (one
    // `focusedWindow` answered, or a window of ours the user asked for). Fails when it cannot be
    // asked; the desktop may still decline.
    virtual Done<std::error_code> giveKeyboardTo(std::uint64_t window) {
        (void)window;
        return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                       "the keyboard cannot be given to a window here"};
    }
    // True where a window of this program that activates itself through the toolkit, with no
    // input of the program's own just before (a panel opened by a global shortcut), is not given
    // the keyboard but announced by the desktop as wanting attention (the program is an X client
    // of a Wayland desktop): there a window of ours takes the keyboard through `giveKeyboardTo`.
    virtual bool announcesToolkitActivation() const { return false; }
};

} // namespace corvella::host
