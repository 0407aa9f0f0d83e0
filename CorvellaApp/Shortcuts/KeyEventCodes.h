#pragma once

#include <QKeyEvent>

#include <cstdint>
#include <optional>

namespace corvella::KeyEventCodes {

// The virtual key code of a key event: from the physical key when the platform reports it, else from
// the key Qt names; absent for modifier keys and keys the program has no code for.
std::optional<std::uint32_t> virtualKeyCode(const QKeyEvent& event);
// The modifier mask of the held modifiers: Meta (the Super key) gives command, Alt option, Control
// control and Shift shift; the keypad flag and anything else are ignored.
std::uint32_t carbonModifiers(Qt::KeyboardModifiers modifiers);
// Whether Command, Option or Control is held (Shift alone does not count).
bool hasCommandOptionOrControl(Qt::KeyboardModifiers modifiers);

} // namespace corvella::KeyEventCodes
