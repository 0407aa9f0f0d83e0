/*
 * Feeds the memory monitor a made-up proc/pressure/memory under a temporary root and counts how
 * often its observer is called. The tests subscribe first, then rewrite the file and run the event
 * loop, waiting for a call they expect or settling for a while where none should come.
 */
#include "Host/Linux/LinuxMemoryMonitor.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>

using namespace corvella;

namespace {

// Only the two avg10 figures vary. std::to_string prints six decimals, so pressure(12, 0) begins
// with "some avg10=12.000000".
std::string pressure(double some, double full) {
    return "some avg10=" + std::to_string(some) +
           " avg60=0.00 avg300=0.00 total=1\nfull avg10=" + std::to_string(full) +
           " avg60=0.00 avg300=0.00 total=1\n";
}

// For checks that nothing happened, where there is no condition to wait for: ten passes over
// pending events, each of at most 20 ms.
void settle() {
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(LinuxMemoryMonitorTest, ReportsEachRiseOnceWhileObserved) {
    test::TemporaryDirectory root;
    root.write("proc/pressure/memory", pressure(0, 0));
    host::LinuxMemoryMonitor monitor(root.path(), 0.01);
    int rises = 0;
    host::Subscription subscription = monitor.observePressure([&] { ++rises; });

    root.write("proc/pressure/memory", pressure(12, 0));
    EXPECT_TRUE(test::waitFor([&] { return rises == 1; })) << "normal to warning";
    settle();
    EXPECT_EQ(rises, 1) << "a warning that lasts is told once";
    root.write("proc/pressure/memory", pressure(40, 11));
    EXPECT_TRUE(test::waitFor([&] { return rises == 2; })) << "warning to critical";
    root.write("proc/pressure/memory", pressure(12, 0));
    settle();
    EXPECT_EQ(rises, 2) << "a fall is no news";

    // Ends the observation before the file drops to zero and climbs again, a climb that would
    // count as a rise if still observed.
    subscription.reset();
    root.write("proc/pressure/memory", pressure(0, 0));
    settle();
    root.write("proc/pressure/memory", pressure(40, 11));
    settle();
    EXPECT_EQ(rises, 2) << "nobody observing, nothing told";
}

TEST(LinuxMemoryMonitorTest, TheLevelAtTheStartIsNoNews) {
    test::TemporaryDirectory root;
    root.write("proc/pressure/memory", pressure(20, 0));
    host::LinuxMemoryMonitor monitor(root.path(), 0.01);
    int rises = 0;
    host::Subscription subscription = monitor.observePressure([&] { ++rises; });
    settle();
    EXPECT_EQ(rises, 0);
    // The "some" figure stays at 20, so the rise comes from "full" alone.
    root.write("proc/pressure/memory", pressure(20, 20));
    EXPECT_TRUE(test::waitFor([&] { return rises == 1; }));
}

// On the running system, with pressure triggers or without them, observing reads the real file
// and stays quiet while nothing runs short.
TEST(LinuxMemoryMonitorTest, ObservesTheRunningSystem) {
    host::LinuxMemoryMonitor monitor;
    int rises = 0;
    {
        host::Subscription subscription = monitor.observePressure([&] { ++rises; });
        settle();
    }
    host::Subscription again = monitor.observePressure([&] { ++rises; });
    settle();
    // One rise is tolerated because the real machine may come under pressure during the test.
    EXPECT_LE(rises, 1);
}
