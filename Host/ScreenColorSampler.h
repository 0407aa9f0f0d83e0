#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <functional>
#include <string>

namespace corvella::host {

// A color chosen on screen, as sRGB components on the 0...1 scale.
struct SampledColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const SampledColor&) const = default;
};

// A color the user chose on screen.
struct PickedSample {
    SampledColor color;
    // Whether Shift was held when the color was chosen (the user wants to go on picking).
    bool shiftHeld = false;
    bool operator==(const PickedSample&) const = default;
};

// Why a run of the screen color sampler ended without a color; the failure's text says more where
// there is more to say.
enum class ColorSampleFailure {
    cancelled,   // the user dismissed the sampler (Esc), or it was stopped
    unavailable, // this desktop offers no way to pick a color
};

// How a run of the screen color sampler ended: the chosen color, or why there is none.
using ColorSample = Expected<PickedSample, ColorSampleFailure>;

// The system's screen color sampler: a magnifier over the screen in which the user clicks a
// pixel or presses Esc.
class ScreenColorSampler {
public:
    using Completion = std::function<void(const ColorSample&)>;

    virtual ~ScreenColorSampler() = default;
    // Whether a pick made with Shift held comes back with `shiftHeld`, so the user can go on picking
    // one color after another. Where the desktop's own picker takes one color and tells nothing of
    // the keys, every pick ends the run.
    virtual bool keepsPickingWithShift() { return true; }
    // Shows a new sampler. `completion` runs exactly once, possibly on another thread or before
    // `show` returns (when the sampler is unavailable).
    virtual void show(Completion completion) = 0;
};

} // namespace corvella::host
