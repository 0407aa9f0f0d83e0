#pragma once

#include <optional>
#include <vector>

namespace corvella {

// Recognises a shaken drag from the pointer's horizontal positions: four reversals of at least
// `minimumTravel` points, the first and the last less than `window` seconds apart. Its owner makes
// a fresh one at every press; once it answers true it keeps answering true.
class ShakeDetector {
public:
    static constexpr double minimumTravel = 30;
    static constexpr std::size_t minimumTurns = 4;
    static constexpr double window = 0.6;

    // One pointer sample: x in points, t the event's time in seconds.
    bool add(double x, double t);

    std::optional<double> extreme() const { return extreme_; }
    double direction() const { return direction_; }
    const std::vector<double>& turns() const { return turns_; }

private:
    std::optional<double> extreme_;
    double direction_ = 0;
    std::vector<double> turns_;
};

} // namespace corvella
