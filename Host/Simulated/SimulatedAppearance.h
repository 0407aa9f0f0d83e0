#pragma once

#include "Host/Appearance.h"
#include "Host/ObserverList.h"

#include <optional>
#include <vector>

namespace corvella::host {

// The desktop's appearance as the test sets it: a preference to read (none by default, as on a
// desktop that does not say) and changes told to the observers when the test makes them.
class SimulatedAppearance final : public Appearance {
public:
    std::optional<ColorScheme> colorScheme() override {
        ++readCount;
        return scheme;
    }
    // Answers at once, or, with `answersLater`, when `answer` is called.
    void readColorScheme(std::function<void(std::optional<ColorScheme>)> answered) override {
        if (!answersLater) {
            answered(colorScheme());
            return;
        }
        ++readCount;
        pendingReads_.push_back(std::move(answered));
    }
    // Answers the reads held so far with the preference now.
    void answer() {
        std::vector<std::function<void(std::optional<ColorScheme>)>> reads;
        reads.swap(pendingReads_);
        for (auto& answered : reads)
            answered(scheme);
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
    bool answersLater = false;

private:
    ObserverList<ColorScheme> observers_;
    std::vector<std::function<void(std::optional<ColorScheme>)>> pendingReads_;
};

} // namespace corvella::host
