#pragma once

#include "Host/Appearance.h"
#include "Host/ObserverList.h"

#include <optional>

namespace corvella::host {

// The desktop's appearance as the test sets it: a preference to read (none by default, as on a
// desktop that does not say) and changes told to the observers when the test makes them.
class SimulatedAppearance final : public Appearance {
public:
    std::optional<ColorScheme> colorScheme() override {
        ++readCount;
        return scheme;
    }
    Subscription observeColorScheme(ColorSchemeObserver changed) override {
        return observers_.add(std::move(changed));
    }

    // Changes the desktop's preference and tells the observers, as the desktop does.
    void change(ColorScheme newScheme) {
        scheme = newScheme;
        observers_.notify(newScheme);
    }
    std::size_t observerCount() const { return observers_.size(); }

    std::optional<ColorScheme> scheme;
    int readCount = 0;

private:
    ObserverList<ColorScheme> observers_;
};

} // namespace corvella::host
