// Live pictures of a real window on a private Xvfb started by the test (skipped when Xvfb is not
// installed). The test's own client stands in for the window manager and keeps its client list.
#include "CorvellaApp/AlwaysOnTop/CapturedWindowStreams.h"
#include "Host/Linux/LinuxScreenCapture.h"
#include "Host/Linux/LinuxWindowServer.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace corvella;
using corvella::test::PrivateXServer;
using corvella::test::ScopedEnvironment;

TEST(CapturedWindowStreamsX11Test, AListedWindowStreamsItsPicturesUntilItGoes) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "no Xvfb";
    ScopedEnvironment display("DISPLAY", server.name());
    ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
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
    CapturedWindowStreams streams({screenCapture, windowServer, sim.mainQueue},
                                  [](std::function<void()> work) { work(); });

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
