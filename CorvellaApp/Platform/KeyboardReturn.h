#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace corvella {

namespace host {
class KeyboardEvents;
} // namespace host

// The window that had the keyboard before one of our panels took it, so that the panel, going away
// after a choice, gives it back there and what the user chose (a paste keystroke) goes to that
// window, not to whichever window the desktop would pick next (often our own main window). A panel
// that lost the keyboard to another window forgets it: the user chose that window. Main thread
// only.
class KeyboardReturn {
public:
    explicit KeyboardReturn(host::KeyboardEvents& keyboardEvents) : keyboardEvents_(&keyboardEvents) {}

    // Notes the window that has the keyboard now (nothing, where the desktop cannot tell).
    void remember();
    // Gives the keyboard back to the window noted, once; nothing when none is.
    void giveBack();
    void forget() { window_.reset(); }
    // Hands the window noted over to the copy returned: a panel taken down by its own closing
    // forgets it here (it lost the keyboard), the copy still gives it back.
    KeyboardReturn take() { return std::exchange(*this, KeyboardReturn(*keyboardEvents_)); }

private:
    host::KeyboardEvents* keyboardEvents_;
    std::optional<std::uint64_t> window_;
};

} // namespace corvella
