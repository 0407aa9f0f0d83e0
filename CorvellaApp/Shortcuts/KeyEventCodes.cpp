/*
 * Turns Qt key events into the key codes and modifier mask that the program's hot keys are written
 * in. A key goes through virtualKeyCode, which refuses modifier keys, tries the physical key and
 * then falls back on two fixed tables keyed by Qt's key names. The held modifiers are translated
 * separately, bit by bit. Nothing here keeps state, so the calls can come in any order.
 */
#include "CorvellaApp/Shortcuts/KeyEventCodes.h"

#include "CorvellaApp/Shortcuts/HotKey.h"
#include "CorvellaCore/Domain/KeyCodes.h"

#include <array>
#include <utility>

namespace corvella::KeyEventCodes {

namespace {

// Two Qt keys may share a code: Return and Enter both give 36, and Tab and Backtab both give 48,
// as Qt names the key Backtab when Shift is held. The array size must equal the number of entries:
// a larger one would add zero pairs that turn key 0 into code 0, which is A.
constexpr std::array<std::pair<int, std::uint32_t>, 66> byQtKey{{
    {Qt::Key_A, 0},           {Qt::Key_S, 1},          {Qt::Key_D, 2},
    {Qt::Key_F, 3},           {Qt::Key_H, 4},          {Qt::Key_G, 5},
    {Qt::Key_Z, 6},           {Qt::Key_X, 7},          {Qt::Key_C, 8},
    {Qt::Key_V, 9},           {Qt::Key_B, 11},         {Qt::Key_Q, 12},
    {Qt::Key_W, 13},          {Qt::Key_E, 14},         {Qt::Key_R, 15},
    {Qt::Key_Y, 16},          {Qt::Key_T, 17},         {Qt::Key_1, 18},
    {Qt::Key_2, 19},          {Qt::Key_3, 20},         {Qt::Key_4, 21},
    {Qt::Key_6, 22},          {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
    {Qt::Key_9, 25},          {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
    {Qt::Key_8, 28},          {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
    {Qt::Key_O, 31},          {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
    {Qt::Key_I, 34},          {Qt::Key_P, 35},         {Qt::Key_Return, 36},
    {Qt::Key_Enter, 36},      {Qt::Key_L, 37},         {Qt::Key_J, 38},
    {Qt::Key_Apostrophe, 39}, {Qt::Key_K, 40},         {Qt::Key_Semicolon, 41},
    {Qt::Key_Backslash, 42},  {Qt::Key_Comma, 43},     {Qt::Key_Slash, 44},
    {Qt::Key_N, 45},          {Qt::Key_M, 46},         {Qt::Key_Period, 47},
    {Qt::Key_Tab, 48},        {Qt::Key_Backtab, 48},   {Qt::Key_Space, 49},
    {Qt::Key_QuoteLeft, 50},  {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},
    {Qt::Key_Delete, 117},    {Qt::Key_F1, 122},       {Qt::Key_F2, 120},
    {Qt::Key_F3, 99},         {Qt::Key_F4, 118},       {Qt::Key_F5, 96},
    {Qt::Key_F6, 97},         {Qt::Key_F7, 98},        {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},     {Qt::Key_Down, 125},     {Qt::Key_Up, 126},
}};

constexpr std::array<std::pair<int, std::uint32_t>, 5> moreFunctionKeys{{
    {Qt::Key_F8, 100},
    {Qt::Key_F9, 101},
    {Qt::Key_F10, 109},
    {Qt::Key_F11, 103},
    {Qt::Key_F12, 111},
}};

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<std::uint32_t> virtualKeyCode(const QKeyEvent& event) {
    // Tested before the scan code, so a modifier is refused even if its physical key has a code.
    if (isModifierKey(event.key()))
        return std::nullopt;
    // X11 and Wayland report the input layer's key code shifted by 8: the physical key, whatever
    // the layout makes of it, as the program's key codes are.
    if (event.nativeScanCode() > 8)
        if (const auto code = KeyCodes::fromEvdevCode(static_cast<int>(event.nativeScanCode()) - 8))
            return code;
    // Qt's key name depends on the layout and on Shift, so this fallback finds less: Shift+1 on a
    // US layout arrives as Key_Exclam, which is in neither table, and gives no code.
    for (const auto& [key, code] : byQtKey)
        if (key == event.key())
            return code;
    for (const auto& [key, code] : moreFunctionKeys)
        if (key == event.key())
            return code;
    return std::nullopt;
}

// The bits add up: Meta with Shift gives cmdKey and shiftKey together, no modifier gives 0.
std::uint32_t carbonModifiers(Qt::KeyboardModifiers modifiers) {
    std::uint32_t mask = 0;
    if (modifiers & Qt::MetaModifier)
        mask |= HotKey::cmdKey;
    if (modifiers & Qt::AltModifier)
        mask |= HotKey::optionKey;
    if (modifiers & Qt::ControlModifier)
        mask |= HotKey::controlKey;
    if (modifiers & Qt::ShiftModifier)
        mask |= HotKey::shiftKey;
    return mask;
}

bool hasCommandOptionOrControl(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier);
}

} // namespace corvella::KeyEventCodes
