#pragma once

#include "Host/ScreenColorSampler.h"

#include <cstddef>
#include <mutex>
#include <string>

namespace corvella::host {

// A sampler that the test drives: `show` records the request and waits until the test picks a
// color or cancels. With `available` false every `show` completes at once as unavailable.
class SimulatedScreenColorSampler final : public ScreenColorSampler {
public:
    void show(Completion completion) override;
    bool keepsPickingWithShift() override { return shiftKeepsPicking; }

    // Completes the sampler on screen; false when none is shown.
    bool pick(SampledColor color, bool shiftHeld = false);
    bool cancel();

    bool isShown() const;
    // How many samplers were shown so far.
    std::size_t showCount() const;

    bool available = true;
    // Whether the picker tells Shift, as the program's own X11 picker does.
    bool shiftKeepsPicking = true;

private:
    bool complete(const ColorSample& sample);

    mutable std::mutex mutex_;
    Completion pending_;
    std::size_t showCount_ = 0;
};

} // namespace corvella::host
