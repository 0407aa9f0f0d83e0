#pragma once

#include "CorvellaApp/Shortcuts/HotKeyAction.h"

#include <cstdint>
#include <string>

namespace corvella {

namespace host {
class GlobalHotKeys;
class UserDefaults;
} // namespace host

// One shortcut: a virtual key code and a modifier mask.
struct HotKey {
    static constexpr std::uint32_t cmdKey = 0x0100;
    static constexpr std::uint32_t shiftKey = 0x0200;
    static constexpr std::uint32_t optionKey = 0x0800;
    static constexpr std::uint32_t controlKey = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t carbonModifiers = 0;

    bool operator==(const HotKey&) const = default;

    // The action's default shortcut.
    static HotKey defaultFor(HotKeyAction action);
    // The shortcut stored for `action`, or its default when either number is missing or is not a
    // number that converts exactly to an unsigned 32-bit integer.
    static HotKey load(HotKeyAction action, const host::UserDefaults& defaults);
    // As a Linux desktop writes the shortcut: the modifiers in the order Ctrl, Alt, Shift, Super,
    // then the key's name, joined by "+" (Ctrl+Alt+D, Shift+Super+V, Ctrl+Shift+F5), in every
    // language.
    std::string displayString(host::GlobalHotKeys& layout) const;
    // The key's name: a fixed name for special keys, else the keyboard layout's character in upper
    // case, else "Key " and the code.
    static std::string keyName(std::uint32_t keyCode, host::GlobalHotKeys& layout);
};

} // namespace corvella
