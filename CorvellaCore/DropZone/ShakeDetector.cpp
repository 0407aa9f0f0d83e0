/*
 * Measures travel from the farthest point reached in the current direction, so small jitter
 * backwards neither counts as a turn nor moves that point.
 */
#include "CorvellaCore/DropZone/ShakeDetector.h"

#include <cmath>

namespace corvella {

bool ShakeDetector::add(double x, double t) {
    if (!extreme_) {
        extreme_ = x;
        return false;
    }
    const double d = x - *extreme_;
    if (direction_ == 0) {
        if (std::abs(d) >= minimumTravel) {
            direction_ = d > 0 ? 1 : -1;
            extreme_ = x;
        }
    } else if (d * direction_ > 0) {
        extreme_ = x;
    } else if (std::abs(d) >= minimumTravel) {
        direction_ = -direction_;
        extreme_ = x;
        // Old turns go before the new one is stored: at t = 1.0 a turn at 0.3 is dropped.
        std::erase_if(turns_, [t](double turn) { return !(t - turn < window); });
        turns_.push_back(t);
    }
    return turns_.size() >= minimumTurns;
}

} // namespace corvella
