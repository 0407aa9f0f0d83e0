#include "CorvellaApp/AlwaysOnTop/MirrorPanel.h"
#include "CorvellaApp/AlwaysOnTop/WindowMirror.h"
#include "tests/CorvellaApp/AlwaysOnTop/FakeWindowStreams.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

using namespace corvella;

namespace {

class WindowMirrorTest : public ::testing::Test {
protected:
    WindowMirrorTest() { streams.capturable = {42}; }

    // The pixels a stream of `size` points is asked for on the panel's screen.
    WindowPixels::PixelSize pixelsFor(WindowSize size) const {
        const QScreen* screen = mirror.panel().screen();
        return *WindowPixels::streamSize(size, screen ? screen->devicePixelRatio() : WindowMirror::defaultScale);
    }

    test::FakeWindowStreams streams;
    int clicks = 0;
    int gone = 0;
    WindowMirror mirror{42, streams, [this] { ++clicks; }, [this] { ++gone; }};
};

} // namespace

TEST_F(WindowMirrorTest, ComesOnScreenOnlyWithItsFirstFrame) {
    mirror.show({100, 50, 400, 300});
    EXPECT_EQ(mirror.panel().geometry(), QRect(100, 50, 400, 300));
    EXPECT_TRUE(mirror.wantsVisible());
    EXPECT_TRUE(mirror.isStarting());
    streams.finishAll();
    ASSERT_TRUE(mirror.isStreaming());
    EXPECT_FALSE(mirror.isStarting());
    EXPECT_FALSE(mirror.panel().isVisible());

    streams.sendFrame(1);
    EXPECT_TRUE(mirror.hasFrame());
    EXPECT_TRUE(mirror.panel().isVisible());
    EXPECT_FALSE(mirror.panel().picture().isNull());

    // Once a picture exists, showing again puts the copy on screen at once.
    mirror.hide();
    EXPECT_FALSE(mirror.panel().isVisible());
    mirror.show({100, 50, 400, 300});
    EXPECT_TRUE(mirror.panel().isVisible());
    EXPECT_EQ(streams.started.size(), 1u);
}

TEST_F(WindowMirrorTest, ACopyHiddenBeforeItsFirstFrameStaysHidden) {
    mirror.show({0, 0, 400, 300});
    streams.finishAll();
    mirror.hide();
    streams.sendFrame(1);
    EXPECT_TRUE(mirror.hasFrame());
    EXPECT_FALSE(mirror.panel().isVisible());
}

TEST_F(WindowMirrorTest, OnlyASizeChangeRestartsTheStreamAtTheNewSize) {
    mirror.show({0, 0, 400, 300});
    streams.finishAll();
    EXPECT_EQ(streams.started.back().second, pixelsFor({400, 300}));

    mirror.show({20, 30, 400, 300});
    EXPECT_TRUE(streams.pendingStarts.empty());
    EXPECT_TRUE(streams.stopped.empty());
    EXPECT_EQ(mirror.panel().geometry(), QRect(20, 30, 400, 300));

    mirror.show({20, 30, 400.5, 300});
    EXPECT_EQ(streams.stopped, (std::vector<WindowStreams::StreamId>{1}));
    streams.finishStarts();
    EXPECT_EQ(streams.started.back().second, pixelsFor({400.5, 300}));
    EXPECT_EQ(streams.running, (std::set<WindowStreams::StreamId>{2}));
    // The window was looked up once, for the first start.
    EXPECT_EQ(streams.findCount, 1);
}

TEST_F(WindowMirrorTest, AWindowThatCannotBeCapturedIsReportedGone) {
    streams.capturable.clear();
    mirror.show({0, 0, 400, 300});
    streams.finishFinds();
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(mirror.isStarting());
    EXPECT_TRUE(streams.pendingStarts.empty());
}

TEST_F(WindowMirrorTest, AHeldStreamThatFailsReportsTheWindowGoneOnceAndAStaleOneIsIgnored) {
    mirror.show({0, 0, 400, 300});
    streams.finishAll();
    const WindowStreams::Handlers first = streams.handlers.at(1);
    mirror.show({0, 0, 500, 300});
    streams.finishStarts();
    // The first stream was stopped by the size change; its late error changes nothing.
    streams.failStream(1, first);
    EXPECT_EQ(gone, 0);
    EXPECT_TRUE(mirror.isStreaming());

    streams.failStream(2);
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(mirror.isStreaming());
}

TEST_F(WindowMirrorTest, AStartThatFinishesAfterStreamingWasTurnedOffStopsWhatItStarted) {
    mirror.setStreaming(true, {400, 300});
    streams.finishFinds();
    mirror.setStreaming(false, {400, 300});
    EXPECT_FALSE(mirror.wantsStream());
    streams.finishStarts();
    EXPECT_FALSE(mirror.isStreaming());
    EXPECT_EQ(streams.stopped, (std::vector<WindowStreams::StreamId>{1}));
    EXPECT_TRUE(streams.running.empty());

    // A start that could not start leaves no stream; the next request tries again.
    mirror.setStreaming(true, {400, 300});
    streams.finishStarts(false);
    EXPECT_FALSE(mirror.isStreaming());
    mirror.setStreaming(true, {400, 300});
    EXPECT_EQ(streams.pendingStarts.size(), 1u);
}

TEST_F(WindowMirrorTest, TurningStreamingOffWithoutAStreamOnlyChangesTheWish) {
    mirror.setStreaming(false, {10, 10});
    EXPECT_FALSE(mirror.wantsStream());
    EXPECT_EQ(mirror.size(), (WindowSize{0, 0}));
    EXPECT_EQ(streams.findCount, 0);
}

TEST_F(WindowMirrorTest, NonsenseSizesNeverReachTheStream) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    mirror.show({nan, 0, 400, 300});
    mirror.show({0, 0, inf, 300});
    EXPECT_FALSE(mirror.wantsVisible());
    EXPECT_EQ(streams.findCount, 0);

    // Streaming at a size that is not a number starts nothing; a tiny window streams one pixel.
    mirror.setStreaming(true, {nan, 300});
    streams.finishAll();
    EXPECT_TRUE(streams.started.empty());
    EXPECT_FALSE(mirror.isStarting());
    mirror.setStreaming(true, {0.4, 1e300});
    streams.finishAll();
    ASSERT_EQ(streams.started.size(), 1u);
    EXPECT_EQ(streams.started[0].second.width, 1);
    EXPECT_EQ(streams.started[0].second.height, WindowPixels::maximumSide);
}

TEST_F(WindowMirrorTest, AClickAnywhereOnTheCopyCallsTheHandlerAndTheCopyNeverTakesTheFocus) {
    mirror.show({0, 0, 200, 100});
    streams.finishAll();
    streams.sendFrame(1);
    MirrorPanel& panel = mirror.panel();
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
    // The badge's corner too.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(200 - 12, 12));
    EXPECT_EQ(clicks, 2);
}

TEST_F(WindowMirrorTest, ClosingHidesStopsAndEndsTheCopy) {
    mirror.show({0, 0, 200, 100});
    streams.finishAll();
    streams.sendFrame(1);
    mirror.close();
    EXPECT_FALSE(mirror.panel().isVisible());
    EXPECT_FALSE(mirror.isStreaming());
    EXPECT_TRUE(streams.running.empty());
    mirror.show({0, 0, 200, 100});
    EXPECT_FALSE(mirror.panel().isVisible());
    EXPECT_TRUE(streams.pendingFinds.empty() && streams.pendingStarts.empty());
}

TEST_F(WindowMirrorTest, KeepsTheWindowsWholePictureFromItsMakingUntilItCloses) {
    EXPECT_EQ(streams.kept, (std::map<std::uint32_t, int>{{42, 1}}));
    // Hidden or not streaming, the copy still stands for the window: its picture stays kept.
    mirror.show({0, 0, 200, 100});
    streams.finishAll();
    mirror.hide();
    mirror.setStreaming(false, {200, 100});
    EXPECT_EQ(streams.kept, (std::map<std::uint32_t, int>{{42, 1}}));
    mirror.close();
    EXPECT_TRUE(streams.kept.empty());
    {
        WindowMirror dropped{7, streams, {}, {}};
        EXPECT_EQ(streams.kept.count(7), 1u);
    }
    EXPECT_TRUE(streams.kept.empty()) << "a copy dropped without closing lets go too";
}

// The badge stands clear of the window's title bar, whose buttons (the close button first of all)
// sit at its top, at either side; the picture's see-through corners stay see-through on the copy.
TEST_F(WindowMirrorTest, TheBadgeLeavesTheTitleBarsButtonsFreeAndSeeThroughCornersStaySo) {
    // The tallest title bar of the desktops' own themes: GNOME's header bars.
    constexpr int titleBar = 48;
    for (const QSize size : {QSize(200, 100), QSize(640, 480), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        const QRect badge = MirrorPanel::badgeRect(size);
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(badge));
        EXPECT_FALSE(badge.intersects(QRect(0, 0, size.width(), titleBar)));
    }
    mirror.show({0, 0, 200, 100});
    streams.finishAll();
    streams.sendFrame(1);
    EXPECT_TRUE(mirror.panel().testAttribute(Qt::WA_TranslucentBackground));
}
