#pragma once

#include "Host/KeyboardEvents.h"

#include <vector>

namespace corvella::host {

// Keystrokes that are only counted. A test can make them unavailable, as on a desktop that lets
// no program type into another.
class SimulatedKeyboardEvents final : public KeyboardEvents {
public:
    bool isAvailable() const override { return available; }
    bool reachesOnlyX11Windows() const override { return onlyX11Windows; }
    Done<std::error_code> pressPaste(PasteKey key) override {
        if (!available)
            return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                           "no synthetic keystrokes here"};
        ++pastes;
        pasteKeys.push_back(key);
        return done;
    }
    PasteKey pasteKeyOfFocusedWindow() const override { return focusedPasteKey; }
    std::optional<std::uint64_t> focusedWindow() const override { return focused; }
    Done<std::error_code> giveKeyboardTo(std::uint64_t window) override {
        if (!givesKeyboard)
            return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                           "the keyboard cannot be given to a window here"};
        keyboardGivenTo.push_back(window);
        focused = window;
        return done;
    }
    bool announcesToolkitActivation() const override { return announcesActivation; }

    bool available = true;
    bool onlyX11Windows = false;
    // Whether the keyboard can be given to a window, and whether the toolkit's own activation is
    // announced instead of done (as under Wayland), as a test sets them.
    bool givesKeyboard = true;
    bool announcesActivation = false;
    // How many paste keystrokes were sent, and which.
    int pastes = 0;
    std::vector<PasteKey> pasteKeys;
    // The paste keystroke of the focused window, as a test sets it.
    PasteKey focusedPasteKey = PasteKey::controlV;
    // The window that has the keyboard, as a test sets it; absent as where it cannot be told.
    std::optional<std::uint64_t> focused;
    // Every window the keyboard was given back to, in order.
    std::vector<std::uint64_t> keyboardGivenTo;
};

} // namespace corvella::host
