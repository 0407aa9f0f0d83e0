#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace corvella::host {

// A color chosen on screen, as sRGB components on the 0...1 scale.
struct SampledColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const SampledColor&) const = default;
};

// How a run of the screen color sampler ended.
struct ColorSample {
    enum class Outcome {
        picked,      // `color` holds the chosen color
        cancelled,   // the user dismissed the sampler (Esc)
        unavailable, // this desktop offers no way to pick a color; `detail` says why
    };
    Outcome outcome = Outcome::cancelled;
    std::optional<SampledColor> color;
    // Whether Shift was held when the color was chosen (the user wants to go on picking).
    bool shiftHeld = false;
    std::string detail;

    static ColorSample picked(SampledColor color, bool shiftHeld) {
        ColorSample sample;
        sample.outcome = Outcome::picked;
        sample.color = color;
        sample.shiftHeld = shiftHeld;
        return sample;
    }
    static ColorSample cancelled(std::string detail = {}) {
        ColorSample sample;
        sample.detail = std::move(detail);
        return sample;
    }
    static ColorSample unavailable(std::string detail) {
        ColorSample sample;
        sample.outcome = Outcome::unavailable;
        sample.detail = std::move(detail);
        return sample;
    }

    bool operator==(const ColorSample&) const = default;
};

// The system's screen color sampler: a magnifier over the screen in which the user clicks a
// pixel or presses Esc.
class ScreenColorSampler {
public:
    using Completion = std::function<void(const ColorSample&)>;

    virtual ~ScreenColorSampler() = default;
    // Shows a new sampler. `completion` runs exactly once, possibly on another thread or before
    // `show` returns (when the sampler is unavailable).
    virtual void show(Completion completion) = 0;
};

} // namespace corvella::host
