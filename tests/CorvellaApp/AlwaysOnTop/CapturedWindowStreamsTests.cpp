/*
 * Checks the life of a window stream from lookup to stop, with window 7 of a simulated application
 * as the subject. Capture work goes to a worker lane, and frames, errors and answers return
 * through the main queue. Simulated time moves only when a test advances that queue, so frame
 * counts are exact. Being listed on the desktop and having a size to capture are set separately,
 * which lets a failed picture be told from a closed window.
 */
#include "CorvellaApp/AlwaysOnTop/CapturedWindowStreams.h"
#include "tests/support/HeldLane.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

class CapturedWindowStreamsTest : public ::testing::Test {
protected:
    CapturedWindowStreamsTest() {
        sim.screenCapture.granted = true;
        sim.desktop.addApplication(300, "org.example.Editor", "Editor");
        sim.desktop.addWindow(7, 300, "Notes");
        sim.screenCapture.setWindowSizes({{7, {800, 600}}});
    }

    // Starts a stream of window 7 that counts its frames and errors; returns it.
    std::optional<WindowStreams::StreamId> startCounting(WindowPixels::PixelSize pixels = {80, 60}) {
        std::optional<WindowStreams::StreamId> made;
        bool answered = false;
        streams.start(
            7, pixels,
            {.frame = [this](const QImage& picture) { frames.push_back(picture.size()); },
             .stoppedWithError = [this](WindowStreams::StreamId) { ++errors; }},
            [&](std::optional<WindowStreams::StreamId> stream) {
                answered = true;
                made = stream;
            });
        // The answer callback writes to locals of this function by reference, so the queue is
        // drained before they go out of scope.
        sim.mainQueue.runUntilIdle();
        EXPECT_TRUE(answered);
        return made;
    }

    host::SimulatedHost& sim = test::simulatedHost();
    // Capture work runs at once, as a worker would.
    CapturedWindowStreams streams{{sim.screenCapture, sim.windowServer, sim.mainQueue}, sim.executor.pool()};
    std::vector<QSize> frames;
    int errors = 0;
};

} // namespace

TEST_F(CapturedWindowStreamsTest, AWindowIsFoundOnlyWhenListedAndPermitted) {
    std::vector<bool> answers;
    const auto find = [&](std::uint32_t id) {
        streams.findWindow(id, [&](bool found) { answers.push_back(found); });
        sim.mainQueue.runUntilIdle();
    };
    find(7);
    find(8);
    sim.screenCapture.granted = false;
    find(7);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
}

TEST_F(CapturedWindowStreamsTest, FramesComeAtMostThirtyTimesASecondAtTheAskedSize) {
    const auto stream = startCounting({80, 60});
    ASSERT_TRUE(stream);
    // At thirty frames a second, 0.1 seconds gives 0.1 * 30 = 3 frames.
    sim.mainQueue.advance(0.1);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames.front(), QSize(80, 60));

    streams.stop(*stream);
    sim.mainQueue.advance(0.5);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(streams.streamCount(), 0u);
}

TEST_F(CapturedWindowStreamsTest, ANewPictureWaitsForTheLastOne) {
    test::HeldLane held;
    CapturedWindowStreams slow{{sim.screenCapture, sim.windowServer, sim.mainQueue}, held};
    slow.start(7, {8, 6}, {.frame = [this](const QImage& picture) { frames.push_back(picture.size()); },
                           .stoppedWithError = {}},
               [](std::optional<WindowStreams::StreamId>) {});
    // Half a second spans about 15 frame intervals, but the held lane has not run the first
    // picture, so no second one is handed over.
    sim.mainQueue.advance(0.5);
    EXPECT_EQ(held.handedOver(), 1u);
    held.runNext();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(frames.size(), 1u);
    // Just over one interval (1/30 is about 0.033 seconds), enough for the next picture to fall
    // due.
    sim.mainQueue.advance(0.04);
    EXPECT_EQ(held.handedOver(), 2u);
}

TEST_F(CapturedWindowStreamsTest, AStreamStopsWithAnErrorOnlyOnceItsWindowIsGone) {
    const auto stream = startCounting();
    ASSERT_TRUE(stream);
    // A picture that cannot be taken while the window is still listed is skipped.
    sim.screenCapture.setWindowSizes({});
    sim.mainQueue.advance(0.1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(streams.streamCount(), 1u);

    // Now the window is off the list as well, so the next failed picture ends the stream, with one
    // error though several intervals pass.
    sim.desktop.windows.clear();
    sim.mainQueue.advance(0.1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(streams.streamCount(), 0u);
    EXPECT_TRUE(frames.empty());
}

TEST_F(CapturedWindowStreamsTest, NothingStartsWithoutPermissionAndNothingRunsAfterTheStreamsAreGone) {
    sim.screenCapture.granted = false;
    EXPECT_FALSE(startCounting());
    sim.screenCapture.granted = true;
    {
        // Destroyed before the queue runs, with its start still unanswered. The answer callback
        // also raises errors, so a count of 0 below shows that neither an answer nor a frame
        // arrived late.
        CapturedWindowStreams shortLived{{sim.screenCapture, sim.windowServer, sim.mainQueue},
                                         sim.executor.pool()};
        shortLived.start(7, {8, 6}, {.frame = [this](const QImage& p) { frames.push_back(p.size()); },
                                     .stoppedWithError = {}},
                         [this](std::optional<WindowStreams::StreamId>) { ++errors; });
    }
    sim.mainQueue.advance(0.5);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(errors, 0);
}
