#include "CorvellaCore/DropZone/ShakeDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace corvella;

namespace {

// Feeds (x, t) samples and returns the answer of each.
std::vector<bool> feed(const std::vector<std::pair<double, double>>& samples) {
    ShakeDetector detector;
    std::vector<bool> answers;
    for (const auto& [x, t] : samples)
        answers.push_back(detector.add(x, t));
    return answers;
}

TEST(ShakeDetectorTest, Timelines) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> samples;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"first sample", {{500, 0}}, {false}},
        // Direction set at 30 exactly (x=30), then four turns of 30 points at 0.0 .. 0.3.
        {"four quick turns",
         {{0, -1}, {30, -0.5}, {0, 0.0}, {30, 0.1}, {0, 0.2}, {30, 0.3}, {31, 0.4}},
         {false, false, false, false, false, true, true}},
        // The oldest turn is exactly 0.6 s old at the fourth and is dropped.
        {"turns spread over the window",
         {{0, -1}, {30, -0.5}, {0, 0.0}, {30, 0.2}, {0, 0.4}, {30, 0.6}},
         {false, false, false, false, false, false}},
        // 29 points never set a direction, so nothing counts as a turn.
        {"short travel", {{0, 0}, {29, 0.1}, {0, 0.2}, {29, 0.3}, {0, 0.4}, {29, 0.5}}, std::vector<bool>(6, false)},
        // Going further the same way moves the extreme; turns count from there.
        {"extreme follows",
         {{0, 0}, {30, 0.1}, {100, 0.15}, {75, 0.2}, {71, 0.25}, {101, 0.3}, {71, 0.35}, {101, 0.4}},
         {false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(feed(c.samples), c.expected) << c.name;
}

TEST(ShakeDetectorTest, TracksDirectionAndTurns) {
    ShakeDetector detector;
    detector.add(100, 0);
    detector.add(70, 0.1);
    EXPECT_EQ(detector.direction(), -1);
    EXPECT_EQ(detector.extreme(), 70);
    EXPECT_TRUE(detector.turns().empty());
    detector.add(100, 0.2);
    EXPECT_EQ(detector.turns(), std::vector<double>{0.2});
}

} // namespace

namespace {

// A hand's shake: strokes of `leg` seconds from one side to the other, slowing at each end (a
// half cosine) over `amplitude` points, looked at every `step` seconds, as the pointer watch
// samples it (raw motion, the followed pointer, the shell's drag reports). The time at which the
// detector first answers true; absent when it never does.
std::optional<double> shaken(int strokes, double leg, double amplitude, double step) {
    ShakeDetector detector;
    const double end = strokes * leg;
    for (double t = 0; t <= end + 0.2; t += step) {
        const double x = 500 - amplitude / 2 * std::cos(3.14159265358979 * std::min(t, end) / leg);
        if (detector.add(x, t))
            return t;
    }
    return std::nullopt;
}

} // namespace

// Four reversals within 0.6 s: five strokes of up to 180 ms each (a brisk shake) are recognised
// however coarsely the pointer is sampled, from 40 points of travel up; four strokes (three
// reversals) and strokes of 250 ms (the fourth reversal 0.75 s after the first) are not.
TEST(ShakeDetectorTest, AHandsShakeOfFiveStrokesIsRecognisedWhateverTheSampling) {
    const struct {
        int strokes;
        double leg;
        bool recognised;
    } cases[] = {
        {5, 0.12, true}, {5, 0.15, true}, {5, 0.18, true}, {8, 0.18, true},
        {4, 0.12, false}, {4, 0.18, false}, {6, 0.25, false},
    };
    for (const auto& c : cases)
        for (const double amplitude : {40.0, 100.0, 400.0})
            for (const double step : {0.004, 0.01, 0.05}) {
                SCOPED_TRACE(::testing::Message() << c.strokes << " strokes of " << c.leg << " s over "
                                                  << amplitude << " points, sampled every " << step << " s");
                const auto at = shaken(c.strokes, c.leg, amplitude, step);
                EXPECT_EQ(at.has_value(), c.recognised);
                if (at) {
                    EXPECT_LE(*at, c.strokes * c.leg + step);
                }
            }
}
