#include "CorvellaCore/DropZone/ShakeDetector.h"

#include <gtest/gtest.h>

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
