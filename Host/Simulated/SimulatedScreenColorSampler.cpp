/*
 * Holds the completion of a shown sampler until the test picks or cancels, both of which end in
 * complete(). Completions run after the mutex is released, because one that calls show() or
 * isShown() would otherwise lock the same mutex again.
 */
#include "Host/Simulated/SimulatedScreenColorSampler.h"

#include <utility>

namespace corvella::host {

void SimulatedScreenColorSampler::show(Completion completion) {
    {
        std::lock_guard lock(mutex_);
        // Counted before availability is checked, so requests that end as unavailable are
        // included.
        ++showCount_;
        if (available) {
            pending_ = std::move(completion);
            return;
        }
    }
    completion(Failed<ColorSampleFailure>{ColorSampleFailure::unavailable, "no sampler"});
}

bool SimulatedScreenColorSampler::complete(const ColorSample& sample) {
    Completion completion;
    {
        std::lock_guard lock(mutex_);
        // Taking the completion out empties the slot in the same locked step, so it runs at most
        // once and a second pick() or cancel() returns false.
        completion = std::exchange(pending_, nullptr);
    }
    if (!completion)
        return false;
    completion(sample);
    return true;
}

bool SimulatedScreenColorSampler::pick(SampledColor color, bool shiftHeld) {
    return complete(ColorSample(PickedSample{color, shiftHeld}));
}

bool SimulatedScreenColorSampler::cancel() {
    return complete(Failed<ColorSampleFailure>{ColorSampleFailure::cancelled, {}});
}

bool SimulatedScreenColorSampler::isShown() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(pending_);
}

std::size_t SimulatedScreenColorSampler::showCount() const {
    std::lock_guard lock(mutex_);
    return showCount_;
}

} // namespace corvella::host
