/*
 * Stores the focused window's number and empties it before handing the keyboard back, so a failed
 * attempt is not repeated.
 */
#include "CorvellaApp/Platform/KeyboardReturn.h"

#include "Host/KeyboardEvents.h"

#include <utility>

namespace corvella {

void KeyboardReturn::remember() {
    window_ = keyboardEvents_->focusedWindow();
}

void KeyboardReturn::giveBack() {
    if (const std::optional<std::uint64_t> window = std::exchange(window_, std::nullopt))
        (void)keyboardEvents_->giveKeyboardTo(*window);
}

} // namespace corvella
