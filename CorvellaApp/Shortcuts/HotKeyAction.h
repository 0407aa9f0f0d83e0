#pragma once

#include "CorvellaCore/Domain/EnumText.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvella {

// The six actions with a global shortcut. The position in this order, counted from 1, is the
// action's hot-key identifier.
enum class HotKeyAction { togglePanel, clipboardPanel, keepAwake, pickColor, pinWindow, dropZone };

template <> struct EnumText<HotKeyAction> {
    static constexpr std::array cases{
        std::pair{HotKeyAction::togglePanel, std::string_view("togglePanel")},
        std::pair{HotKeyAction::clipboardPanel, std::string_view("clipboardPanel")},
        std::pair{HotKeyAction::keepAwake, std::string_view("keepAwake")},
        std::pair{HotKeyAction::pickColor, std::string_view("pickColor")},
        std::pair{HotKeyAction::pinWindow, std::string_view("pinWindow")},
        std::pair{HotKeyAction::dropZone, std::string_view("dropZone")},
    };
};

namespace HotKeyActions {

// The action's hot-key identifier (1 to 6).
std::uint32_t identifier(HotKeyAction action);
// The action with that identifier, if any.
std::optional<HotKeyAction> fromIdentifier(std::uint32_t identifier);
// "hotkey.<raw value>.keyCode" and "hotkey.<raw value>.modifiers": where the shortcut is stored.
std::string keyCodeSetting(HotKeyAction action);
std::string modifiersSetting(HotKeyAction action);

} // namespace HotKeyActions

} // namespace corvella
