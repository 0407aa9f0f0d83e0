/*
 * Numbers the actions and turns each one's stored settings into a key code with a modifier mask,
 * and such a pair into readable text. The identifier functions convert between an action and its
 * position in the enum's case list, while the two setting names are built from the action's text.
 * Loading reads both settings through a strict number check and falls back to a built-in default.
 * Nothing is cached: results are computed from the arguments, the defaults store and the keyboard
 * layout passed in.
 */
#include "CorvellaApp/Shortcuts/HotKey.h"

#include "Host/GlobalHotKeys.h"
#include "Host/Host.h"
#include "Host/UserDefaults.h"

#include <QString>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace corvella {

namespace HotKeyActions {

// Counting from 1 leaves 0 free to mean "not in the list": togglePanel gives 1, dropZone gives 6.
// Reordering the cases changes these numbers.
std::uint32_t identifier(HotKeyAction action) {
    const auto all = allCases<HotKeyAction>();
    for (std::size_t index = 0; index < all.size(); ++index)
        if (all[index] == action)
            return static_cast<std::uint32_t>(index + 1);
    return 0;
}

std::optional<HotKeyAction> fromIdentifier(std::uint32_t identifier) {
    const auto all = allCases<HotKeyAction>();
    // Checked before the subtraction, since 0 - 1 would wrap to a huge unsigned index.
    if (identifier < 1 || identifier > all.size())
        return std::nullopt;
    return all[identifier - 1];
}

// For togglePanel this is "hotkey.togglePanel.keyCode". Changing an action's text therefore makes
// its stored shortcut unreachable, and `load` returns the default.
std::string keyCodeSetting(HotKeyAction action) {
    return "hotkey." + std::string(toString(action)) + ".keyCode";
}

std::string modifiersSetting(HotKeyAction action) {
    return "hotkey." + std::string(toString(action)) + ".modifiers";
}

} // namespace HotKeyActions

namespace {

// A stored number that converts exactly to an unsigned 32-bit integer.
std::optional<std::uint32_t> storedUInt32(const host::UserDefaults& defaults, const std::string& key) {
    const auto value = defaults.value(key);
    if (!value)
        return std::nullopt;
    if (const auto* integer = std::get_if<std::int64_t>(&*value)) {
        if (*integer < 0 || *integer > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return static_cast<std::uint32_t>(*integer);
    }
    if (const auto* real = std::get_if<double>(&*value)) {
        // The range must be checked before the cast, as converting an out-of-range double to an
        // integer is undefined. 2.0 gives 2, while 2.5, -1.0 and NaN give nothing.
        if (!std::isfinite(*real) || *real < 0 || *real > std::numeric_limits<std::uint32_t>::max() ||
            std::trunc(*real) != *real)
            return std::nullopt;
        return static_cast<std::uint32_t>(*real);
    }
    return std::nullopt;
}

// Keys without a character of their own, named as the desktop's shortcut texts name them.
constexpr std::array<std::pair<std::uint32_t, const char*>, 21> fixedNames{{
    {49, "Space"},  {36, "Return"}, {48, "Tab"},  {53, "Esc"},  {51, "Backspace"}, {126, "Up"},
    {125, "Down"},  {123, "Left"},  {124, "Right"}, {122, "F1"}, {120, "F2"},       {99, "F3"},
    {118, "F4"},    {96, "F5"},     {97, "F6"},   {98, "F7"},   {100, "F8"},       {101, "F9"},
    {109, "F10"},   {103, "F11"},   {111, "F12"},
}};

} // namespace

HotKey HotKey::defaultFor(HotKeyAction action) {
    switch (action) {
    case HotKeyAction::togglePanel:
        return {2, controlKey | optionKey};
    case HotKeyAction::clipboardPanel:
        return {9, shiftKey | cmdKey};
    case HotKeyAction::keepAwake:
        // Key code 0 is a real key here, so it can't serve as a mark for "no key".
        return {0, controlKey | optionKey};
    case HotKeyAction::pickColor:
        return {8, controlKey | optionKey};
    case HotKeyAction::pinWindow:
        return {17, controlKey | optionKey};
    case HotKeyAction::dropZone:
        return {6, controlKey | optionKey};
    }
    return {};
}

// Both numbers count or neither does: a stored key code is never combined with the default's
// modifiers.
HotKey HotKey::load(HotKeyAction action, const host::UserDefaults& defaults) {
    const auto keyCode = storedUInt32(defaults, HotKeyActions::keyCodeSetting(action));
    if (!keyCode)
        return defaultFor(action);
    const auto modifiers = storedUInt32(defaults, HotKeyActions::modifiersSetting(action));
    if (!modifiers)
        return defaultFor(action);
    return {*keyCode, *modifiers};
}

// Bits outside the four known modifiers are ignored. With key code 2 and mask 0x1800 (0x1000 |
// 0x0800), a layout that answers "d" gives "Ctrl+Alt+D".
std::string HotKey::displayString(host::GlobalHotKeys& layout) const {
    // As the Linux desktops write a shortcut: Ctrl, Alt, Shift, Super (the key the Command modifier
    // is grabbed as), then the key, joined by "+". The names are the keys' own in every language.
    std::string text;
    if (carbonModifiers & controlKey)
        text += "Ctrl+";
    if (carbonModifiers & optionKey)
        text += "Alt+";
    if (carbonModifiers & shiftKey)
        text += "Shift+";
    if (carbonModifiers & cmdKey)
        text += "Super+";
    return text + keyName(keyCode, layout);
}

std::string HotKey::keyName(std::uint32_t keyCode, host::GlobalHotKeys& layout) {
    // The fixed table comes first, so these keys keep one name whatever the layout says.
    for (const auto& [code, name] : fixedNames)
        if (code == keyCode)
            return name;
    // The layout takes 16-bit key codes: a larger code has no character there.
    if (keyCode <= std::numeric_limits<std::uint16_t>::max())
        if (const auto text = layout.layoutText(static_cast<std::uint16_t>(keyCode)); text && !text->empty())
            return QString::fromStdString(*text).toUpper().toStdString();
    // Reached for a code above 65535 or one without layout text: 70000 becomes "Key 70000".
    return "Key " + std::to_string(keyCode);
}

} // namespace corvella
