#include "CorvellaCore/System/NetworkRateMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {
namespace {

using Counters = std::vector<InterfaceByteCounters>;

Date at(double seconds) {
    return Date::fromSecondsSince1970(1'700'000'000 + seconds);
}

TEST(NetworkRateMeterTest, MeasuresEachIntervalAgainstThePreviousReading) {
    struct Step {
        double seconds;
        Counters counters;
        NetworkThroughput expected;
    };
    const std::vector<Step> steps = {
        // The first reading has nothing to compare with.
        {0, {{"eth0", 4'000, 1'000}}, {0, 0}},
        // 1 024 more bytes 0.05 s later: the interval counts as 0.1 s.
        {0.05, {{"eth0", 5'024, 1'000}}, {10, 0}},
        // 2 048 more bytes over exactly 2 s.
        {2.05, {{"eth0", 7'072, 1'000}}, {1, 0}},
        // A received counter that went down gives 0 while the sent one still counts.
        {4.05, {{"eth0", 1'000, 3'048}}, {0, 1}},
        // Counters beyond 32 bits keep their whole increase.
        {5.05, {{"eth0", 1'000 + (1ull << 32) + 1'024, 3'048}}, {4'194'305, 0}},
    };
    NetworkRateMeter meter;
    for (const Step& step : steps)
        EXPECT_EQ(meter.measure(step.counters, at(step.seconds)), step.expected) << step.seconds;
}

TEST(NetworkRateMeterTest, ComparesEveryInterfaceWithItsOwnPreviousCounters) {
    NetworkRateMeter meter;
    EXPECT_EQ(meter.measure({{"eth0", 10'240, 0}, {"wlan0", 1'000'000, 0}}, at(0)),
              (NetworkThroughput{0, 0}));
    // wlan0 went away and usb0 appeared with a large count: eth0's 1 KiB alone is measured, where
    // comparing sums would have answered 0 (the sum fell) or counted usb0's whole history.
    EXPECT_EQ(meter.measure({{"eth0", 11'264, 0}, {"usb0", 900'000'000, 0}}, at(1)),
              (NetworkThroughput{1, 0}));
    // From its second reading on, usb0 counts like any other.
    EXPECT_EQ(meter.measure({{"eth0", 11'264, 0}, {"usb0", 900'002'048, 2'048}}, at(2)),
              (NetworkThroughput{2, 2}));
    // An interface that was made anew under the same name starts low: nothing for it this once.
    EXPECT_EQ(meter.measure({{"eth0", 12'288, 0}, {"usb0", 1'024, 0}}, at(3)), (NetworkThroughput{1, 0}));
    EXPECT_EQ(meter.measure({{"eth0", 12'288, 0}, {"usb0", 2'048, 0}}, at(4)), (NetworkThroughput{1, 0}));
}

TEST(NetworkRateMeterTest, LeavesOutTheLoopbackInterfacesByName) {
    EXPECT_FALSE(NetworkRateMeter::countsInterface("lo0"));
    EXPECT_FALSE(NetworkRateMeter::countsInterface("Loopback1"));
    EXPECT_TRUE(NetworkRateMeter::countsInterface("lo1"));
    EXPECT_TRUE(NetworkRateMeter::countsInterface("eth0"));

    NetworkRateMeter meter;
    meter.measure({{"lo0", 0, 0}, {"Loopback1", 0, 0}, {"lo1", 0, 0}}, at(0));
    EXPECT_EQ(meter.measure({{"lo0", 1'024'000, 0}, {"Loopback1", 1'024'000, 0}, {"lo1", 1'024, 0}}, at(1)),
              (NetworkThroughput{1, 0}));
}

TEST(NetworkRateMeterTest, AnEmptyReadingIsKeptLikeAnyOther) {
    NetworkRateMeter meter;
    meter.measure({{"eth0", 1'024, 0}}, at(0));
    // The interfaces could not be read: nothing measured, and the empty reading is the new base.
    EXPECT_EQ(meter.measure({}, at(1)), (NetworkThroughput{0, 0}));
    EXPECT_EQ(meter.measure({{"eth0", 5'000'000, 0}}, at(2)), (NetworkThroughput{0, 0}));
    EXPECT_EQ(meter.measure({{"eth0", 5'001'024, 0}}, at(3)), (NetworkThroughput{1, 0}));
}

} // namespace
} // namespace corvella
