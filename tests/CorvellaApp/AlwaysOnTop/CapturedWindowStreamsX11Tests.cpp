// Live pictures of a real window on a private Xvfb started by the test (skipped when Xvfb is not
// installed). The test's own client stands in for the window manager and keeps its client list.
#include "CorvellaApp/AlwaysOnTop/CapturedWindowStreams.h"
#include "Host/Linux/X11/LinuxScreenCapture.h"
#include "Host/Linux/X11/LinuxWindowServer.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace corvella;
using corvella::test::PrivateXDisplay;
using corvella::test::ScopedEnvironment;

TEST(CapturedWindowStreamsX11Test, AListedWindowStreamsItsPicturesUntilItGoes) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "no Xvfb";
    ScopedEnvironment session("XDG_SESSION_TYPE", std::nullopt);
    Display* client = XOpenDisplay(server.name().c_str());
    ASSERT_NE(client, nullptr);
    const Window root = DefaultRootWindow(client);
    // A window painted in one color by the server itself.
    const unsigned long color = 0x3366CC;
    const Window window = XCreateSimpleWindow(client, root, 20, 30, 200, 100, 0, 0, color);
    XMapWindow(client, window);
    const Atom stacking = XInternAtom(client, "_NET_CLIENT_LIST_STACKING", False);
    long listed = long(window);
    XChangeProperty(client, root, stacking, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&listed), 1);
    XSync(client, False);

    host::SimulatedHost& sim = test::simulatedHost();
    host::LinuxWindowServer windowServer;
    host::LinuxScreenCapture screenCapture(sim.mainQueue);
    CapturedWindowStreams streams({screenCapture, windowServer, sim.mainQueue}, sim.executor.pool());

    std::vector<bool> found;
    streams.findWindow(std::uint32_t(window), [&](bool answer) { found.push_back(answer); });
    streams.findWindow(std::uint32_t(window) + 99, [&](bool answer) { found.push_back(answer); });
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(found, (std::vector<bool>{true, false}));

    std::vector<QImage> frames;
    int errors = 0;
    streams.start(std::uint32_t(window), {100, 50},
                  {.frame = [&](const QImage& picture) { frames.push_back(picture); },
                   .stoppedWithError = [&](WindowStreams::StreamId) { ++errors; }},
                  [](std::optional<WindowStreams::StreamId>) {});
    sim.mainQueue.advance(0.1);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().size(), QSize(100, 50));
    // Opaque, as on screen, though the server leaves the fourth byte empty.
    EXPECT_EQ(frames.back().pixel(50, 25), 0xFF000000 | color);

    // The window closes and leaves the client list: the stream stops with an error, once.
    XDestroyWindow(client, window);
    XDeleteProperty(client, root, stacking);
    long none = 0;
    XChangeProperty(client, root, stacking, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&none), 0);
    XSync(client, False);
    sim.mainQueue.advance(0.2);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(streams.streamCount(), 0u);
    XCloseDisplay(client);
}

// Without a compositing manager the server keeps no picture of a covered window: the copy of a
// pinned window would show no pixels of the window where anything covers it (the copy itself, once
// it stands over the window), black here. Kept, the window's pictures are its own pixels; let go,
// the server draws it to the screen alone again.
TEST(CapturedWindowStreamsX11Test, AKeptWindowShowsItsOwnPixelsWhereAnotherWindowCoversIt) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "no Xvfb";
    ScopedEnvironment session("XDG_SESSION_TYPE", std::nullopt);
    Display* client = XOpenDisplay(server.name().c_str());
    ASSERT_NE(client, nullptr);
    const Window root = DefaultRootWindow(client);
    const unsigned own = 0xCC2233;
    const unsigned cover = 0x22AA44;
    const Window window = XCreateSimpleWindow(client, root, 40, 40, 160, 120, 0, 0, own);
    XMapWindow(client, window);
    // Covers all of the window but its top-left corner.
    const Window covering = XCreateSimpleWindow(client, root, 60, 60, 200, 160, 0, 0, cover);
    XMapWindow(client, covering);
    const Atom stacking = XInternAtom(client, "_NET_CLIENT_LIST_STACKING", False);
    const long listed[] = {long(window), long(covering)};
    XChangeProperty(client, root, stacking, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(listed), 2);
    XSync(client, False);

    host::SimulatedHost& sim = test::simulatedHost();
    host::LinuxWindowServer windowServer;
    host::LinuxScreenCapture screenCapture(sim.mainQueue);
    CapturedWindowStreams streams({screenCapture, windowServer, sim.mainQueue}, sim.executor.pool());
    // One picture of the whole window, pixel for pixel.
    const auto picture = [&] {
        QImage last;
        std::optional<WindowStreams::StreamId> stream;
        streams.start(std::uint32_t(window), {160, 120},
                      {.frame = [&](const QImage& frame) { last = frame; }, .stoppedWithError = {}},
                      [&](std::optional<WindowStreams::StreamId> made) { stream = made; });
        sim.mainQueue.advance(0.1);
        if (stream)
            streams.stop(*stream);
        return last;
    };
    const auto colors = [](const QImage& image) {
        return std::pair{image.pixel(5, 5) & 0xFFFFFF, image.pixel(120, 90) & 0xFFFFFF};
    };

    const QImage before = picture();
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(colors(before).first, own);
    EXPECT_NE(colors(before).second, own) << "a covered part has none of the window's pixels";

    host::Subscription kept = streams.keepPicture(std::uint32_t(window));
    ASSERT_TRUE(kept.isActive()) << "Xvfb has the Composite extension";
    // The second keeper shares the first one's redirection.
    host::Subscription alsoKept = streams.keepPicture(std::uint32_t(window));
    XSync(client, False);
    const QImage whole = picture();
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(colors(whole), std::pair(own, own));
    // The screen still shows the windows as they stand.
    XImage* screen = XGetImage(client, root, 160, 130, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(XGetPixel(screen, 0, 0) & 0xFFFFFF, (unsigned long)cover);
    XDestroyImage(screen);

    kept.reset();
    EXPECT_EQ(colors(picture()), std::pair(own, own)) << "kept while another keeper holds it";
    alsoKept.reset();
    XSync(client, False);
    EXPECT_NE(colors(picture()).second, own);

    // A window that is not there cannot be kept.
    EXPECT_FALSE(streams.keepPicture(std::uint32_t(window) + 999).isActive());
    XCloseDisplay(client);
}
