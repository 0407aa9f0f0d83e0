/*
 * Follows window pictures through the cache: a refresh marks the windows as in flight and queues
 * their captures, a worker takes them, and the main queue stores the results and clears the marks.
 * Most steps are released by hand, so the state between them can be checked. The last test runs
 * the same path on real threads.
 */
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "tests/support/HeldLane.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

using namespace corvella;

namespace {

using Ids = std::set<std::uint32_t>;

Ids keys(const std::map<std::uint32_t, QImage>& images) {
    Ids result;
    for (const auto& entry : images)
        result.insert(entry.first);
    return result;
}

class ThumbnailCacheTest : public ::testing::Test {
protected:
    host::SimulatedHost& host = test::simulatedHost();
    // Capture work waits here until the test runs it.
    test::HeldLane held;
    // Declared after the lane it queues work on, so the cache is destroyed first.
    ThumbnailCache cache{{held, host.executor, host.screenCapture, host.mainQueue}};

    void SetUp() override {
        host.screenCapture.granted = true;
        host.screenCapture.setWindowSizes({{1, {1440, 900}}, {2, {2000, 1}}, {3, {800, 600}}});
    }
};

} // namespace

TEST_F(ThumbnailCacheTest, WithoutScreenRecordingNothingIsAskedOrStored) {
    host.screenCapture.granted = false;
    cache.refresh({1, 2});
    EXPECT_TRUE(held.empty());
    // A refused window must not be marked either, since no capture would follow to clear the mark.
    EXPECT_TRUE(cache.inFlight().empty());
    EXPECT_TRUE(cache.images().empty());
}

TEST_F(ThumbnailCacheTest, PicturesAre360WideAndArriveOnTheMainQueue) {
    QSignalSpy changed(&cache, &ThumbnailCache::imagesChanged);
    cache.refresh({1, 2});
    EXPECT_EQ(cache.inFlight(), (Ids{1, 2}));
    held.runAll();
    EXPECT_TRUE(cache.images().empty()); // not stored before the main queue runs
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(cache.inFlight().empty());
    ASSERT_EQ(keys(cache.images()), (Ids{1, 2}));
    // The height follows the window's proportions: 360 * 900 / 1440 = 225.
    EXPECT_EQ(cache.images().at(1).size(), QSize(360, 225));
    // Here 360 * 1 / 2000 is 0.18, which would round to an image without rows, so the height is
    // held at 1 or more.
    EXPECT_EQ(cache.images().at(2).size(), QSize(360, 1));
    EXPECT_EQ(qBlue(cache.images().at(1).pixel(0, 0)), 1);
    // Opaque as the window shows on screen, whatever the picture's fourth byte holds (here 1).
    EXPECT_EQ(qAlpha(cache.images().at(1).pixel(0, 0)), 255);
    // The signal comes once for each stored picture, not once for the refresh.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ThumbnailCacheTest, WindowsInFlightAreNotTakenTwice) {
    cache.refresh({2});
    // Window 2 is already in flight and 1 is named twice, so this call adds a single capture.
    cache.refresh({1, 2, 1});
    ASSERT_EQ(held.size(), 2u);
    held.runAll();
    EXPECT_EQ(host.screenCapture.captureCount.load(), 2); // 2 once, 1 once
    cache.refresh({});
    // The captures have run but their pictures still wait for the main queue. The windows count as
    // in flight until then, so nothing new is queued.
    cache.refresh({1, 2});
    EXPECT_EQ(held.size(), 0u);
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(cache.inFlight().empty());
}

TEST_F(ThumbnailCacheTest, WindowsThatAreGoneOrHaveNoUsableSizeGetNoPictureButLeaveInFlight) {
    host.screenCapture.setWindowSizes({{1, {1440, 900}},
                                       {4, {std::numeric_limits<double>::quiet_NaN(), 300}},
                                       {5, {std::numeric_limits<double>::infinity(), 300}}});
    // Window 9 is not in the list at all, while 4 and 5 have widths that cannot be scaled. A mark
    // left behind on one of them would block its later refreshes.
    cache.refresh({1, 4, 5, 9});
    held.runAll();
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(keys(cache.images()), (Ids{1}));
    EXPECT_TRUE(cache.inFlight().empty());
}

TEST_F(ThumbnailCacheTest, KeepOnlyDropsOtherPicturesButNotWorkUnderWay) {
    cache.refresh({1, 2});
    held.runAll();
    host.mainQueue.runUntilIdle();
    cache.refresh({3});
    cache.keepOnly({2});
    EXPECT_EQ(keys(cache.images()), (Ids{2}));
    EXPECT_EQ(cache.inFlight(), (Ids{3}));
    held.runAll();
    host.mainQueue.runUntilIdle();
    // Window 3 was not in the set to keep, yet its picture is stored, because keepOnly acts on the
    // pictures held at the time of the call.
    EXPECT_EQ(keys(cache.images()), (Ids{2, 3}));
}

TEST_F(ThumbnailCacheTest, ACacheGoneBeforeItsPicturesArriveStoresNothing) {
    {
        ThumbnailCache shortLived({held, host.executor, host.screenCapture, host.mainQueue});
        shortLived.refresh({1});
    }
    // The capture outlives the cache that asked for it, so its delivery must cope with a receiver
    // that no longer exists.
    held.runAll();
    EXPECT_NO_FATAL_FAILURE(host.mainQueue.runUntilIdle());
}

TEST_F(ThumbnailCacheTest, CapturesRunOnWorkerThreads) {
    host.executor.runOnThreads();
    ThumbnailCache threaded{{host.executor.pool(), host.executor, host.screenCapture, host.mainQueue}};
    threaded.refresh({1, 2, 3});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Pictures are stored only when this queue runs, so the wait has to keep running it;
            // waiting alone would never empty the set in flight.
            host.mainQueue.runUntilIdle();
            return threaded.inFlight().empty();
        },
        10000));
    EXPECT_EQ(keys(threaded.images()), (Ids{1, 2, 3}));
}
