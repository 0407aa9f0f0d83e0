#pragma once

#include "Host/Subscription.h"

#include <functional>
#include <optional>

namespace corvella::host {

// The light or dark look the desktop asks applications to take.
enum class ColorScheme { noPreference, dark, light };

// The desktop's appearance preferences. Main thread only; every observer is called on the main
// thread.
class Appearance {
public:
    using ColorSchemeObserver = std::function<void(ColorScheme scheme)>;

    virtual ~Appearance() = default;

    // The color scheme the desktop prefers now; absent when the desktop does not say.
    virtual std::optional<ColorScheme> colorScheme() = 0;
    // Calls `answered` once, on the main thread, with what `colorScheme` would return, without
    // holding up the caller where the desktop answers over a bus; here, at once.
    virtual void readColorScheme(std::function<void(std::optional<ColorScheme>)> answered) {
        answered(colorScheme());
    }
    // Calls `changed` with the new preference each time the desktop's color scheme changes. Empty
    // when changes cannot be heard.
    virtual Subscription observeColorScheme(ColorSchemeObserver changed) = 0;
};

} // namespace corvella::host
