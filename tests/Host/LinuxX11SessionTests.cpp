// The one X11 session check and the one shared connection of the X11 bindings, on private Xvfb
// servers started by the tests (skipped when Xvfb is not installed).
#include "Host/Linux/LinuxGlobalHotKeys.h"
#include "Host/Linux/X11/LinuxActiveWindow.h"
#include "Host/Linux/X11/LinuxDragMonitor.h"
#include "Host/Linux/X11/LinuxEwmhWindows.h"
#include "Host/Linux/X11/LinuxKeyboardEvents.h"
#include "Host/Linux/X11/LinuxKeyboardTap.h"
#include "Host/Linux/X11/LinuxWindowPictures.h"
#include "Host/Linux/X11/LinuxX11Connection.h"
#include "Host/Linux/X11/LinuxX11Session.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// After the X headers, which must come after Qt's.
#include "tests/support/WindowManagerStandIn.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace corvella;

namespace {

using Session = test::ScopedSession;

// The root property changes of `property` among the events.
int changesOf(const host::LinuxX11Connection::Events& events, std::uint32_t root, std::uint32_t property) {
    int count = 0;
    for (const xcb_generic_event_t* event : events) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        count += change->window == root && change->atom == property;
    }
    return count;
}

} // namespace

TEST(LinuxX11SessionTest, TheSessionIsToldByItsEnvironment) {
    const struct {
        std::optional<std::string> display, wayland, type;
        std::optional<std::string> displayName;
        bool isWayland, isX11;
    } cases[] = {
        {":5", std::nullopt, std::nullopt, ":5", false, true},
        {":5", std::nullopt, "x11", ":5", false, true},
        {":5", std::nullopt, "tty", ":5", false, true},
        {":5", "", std::nullopt, ":5", false, true}, // an empty name names no Wayland display
        {":5", "wayland-0", std::nullopt, ":5", true, false},
        {":5", std::nullopt, "wayland", ":5", true, false},
        {":5", "wayland-0", "wayland", ":5", true, false},
        {"", std::nullopt, std::nullopt, std::nullopt, false, false},
        {std::nullopt, std::nullopt, "x11", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display.value_or("<unset>") + " " + c.wayland.value_or("<unset>") + " " +
                     c.type.value_or("<unset>"));
        const Session session(c.display, c.wayland, c.type);
        EXPECT_EQ(host::x11DisplayName(), c.displayName);
        EXPECT_EQ(host::isWaylandSession(), c.isWayland);
        EXPECT_EQ(host::isX11Session(), c.isX11);
    }
}

// Every X11 binding takes the same session for an X11 one: all answer on an X11 session, none under
// Wayland, whichever variable tells it. The global shortcuts alone ask only for a display: under
// Wayland they still work while an X11 window has the keyboard.
TEST(LinuxX11SessionTest, EveryBindingGoesByTheOneSessionCheck) {
    test::PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    test::WindowManagerStandIn manager(server.name());
    ASSERT_TRUE(manager.ok());
    const Window window = manager.window(4242, true);
    manager.manage({window}, true);
    manager.activate(window);
    const auto pictureSize = [](WindowSize) {
        return std::optional<WindowPixels::PixelSize>(WindowPixels::PixelSize{8, 6});
    };

    struct Answers {
        bool reachable, activeWindow, windows, keystrokes, focusedWindow, pictures, dragWatch, keyboardTap,
            shortcuts;
        bool operator==(const Answers&) const = default;
    };
    const auto answers = [&] {
        host::LinuxActiveWindow activeWindow;
        host::LinuxEwmhWindows windows;
        host::LinuxKeyboardEvents keystrokes;
        host::LinuxDragMonitor dragWatch;
        host::LinuxKeyboardTap keyboardTap;
        host::LinuxGlobalHotKeys shortcuts;
        const auto tap = keyboardTap.install(host::KeyboardTap::keyEventsMask,
                                             {host::KeyboardTap::tabKey, host::KeyboardTap::commandFlag},
                                             [](auto, auto, auto) { return true; });
        return Answers{
            host::isReachableX11Session(),
            activeWindow.window() == std::optional<std::uint32_t>(window),
            windows.isAvailable(),
            keystrokes.isAvailable(),
            keystrokes.focusedWindow() == std::optional<std::uint64_t>(window),
            host::LinuxWindowPictures::capture(static_cast<std::uint32_t>(window), pictureSize).has_value(),
            dragWatch.isAvailable(),
            tap.has_value(),
            shortcuts.isAvailable()};
    };
    const Answers all{true, true, true, true, true, true, true, true, true};
    const Answers onlyShortcuts{false, false, false, false, false, false, false, false, true};
    const struct {
        std::optional<std::string> wayland, type;
        Answers expected;
    } cases[] = {
        {std::nullopt, std::nullopt, all},
        {std::nullopt, "x11", all},
        {"", std::nullopt, all},
        {"wayland-0", std::nullopt, onlyShortcuts},
        {std::nullopt, "wayland", onlyShortcuts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wayland.value_or("<unset>") + " " + c.type.value_or("<unset>"));
        const Session session(server.name(), c.wayland, c.type);
        EXPECT_EQ(answers(), c.expected);
    }
}

// One connection serves every thread at once, and the events of the root window reach every watcher
// in full, also those that came in with the reply another thread was waiting for.
TEST(LinuxX11ConnectionTest, OneConnectionServesEveryThreadAndEveryWatcher) {
    test::PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    const Session session(server.name(), std::nullopt, std::nullopt);
    test::WindowManagerStandIn manager(server.name());
    ASSERT_TRUE(manager.ok());
    const std::shared_ptr<host::LinuxX11Connection> shared = host::LinuxX11Connection::current();
    ASSERT_TRUE(shared);
    const std::uint32_t property = shared->atom("CORVELLA_TEST_COUNTER");
    ASSERT_NE(property, std::uint32_t(XCB_ATOM_NONE));

    int first = 0;
    int second = 0;
    host::Subscription firstWatch = shared->watchEvents([&](const host::LinuxX11Connection::Events& events) {
        first += changesOf(events, shared->root(), property);
    });
    host::Subscription secondWatch = shared->watchEvents([&](const host::LinuxX11Connection::Events& events) {
        second += changesOf(events, shared->root(), property);
    });
    ASSERT_TRUE(shared->selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE));

    // Other threads ask over the connection while the root changes.
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> askers;
    for (int i = 0; i < 4; ++i) {
        askers.emplace_back([&] {
            while (!done) {
                if (host::LinuxX11Connection::current() != shared)
                    ++wrong;
                xcb_connection_t* connection = shared->get();
                xcb_get_geometry_reply_t* geometry =
                    xcb_get_geometry_reply(connection, xcb_get_geometry(connection, shared->root()), nullptr);
                if (!geometry || geometry->width != 640)
                    ++wrong;
                std::free(geometry);
            }
        });
    }
    constexpr int changes = 50;
    for (int i = 0; i < changes; ++i)
        manager.set(manager.root(), "CORVELLA_TEST_COUNTER", XA_CARDINAL, i);
    EXPECT_TRUE(test::waitFor([&] { return first == changes && second == changes; }));
    done = true;
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(first, changes);
    EXPECT_EQ(second, changes);

    // A watcher that ended hears no more.
    secondWatch.reset();
    manager.set(manager.root(), "CORVELLA_TEST_COUNTER", XA_CARDINAL, -1);
    EXPECT_TRUE(test::waitFor([&] { return first == changes + 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(second, changes);
}

// A connection to a display the session no longer names is replaced, and ends (its reader thread
// with it) once the last binding lets go of it.
TEST(LinuxX11ConnectionTest, AConnectionToADisplayNoLongerNamedEndsWhenLetGo) {
    test::PrivateXServer one;
    test::PrivateXServer two;
    if (one.name().empty() || two.name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    std::weak_ptr<host::LinuxX11Connection> first;
    {
        const Session session(one.name(), std::nullopt, std::nullopt);
        std::shared_ptr<host::LinuxX11Connection> held = host::LinuxX11Connection::current();
        ASSERT_TRUE(held);
        first = held;
        EXPECT_EQ(host::LinuxX11Connection::current(), held);
    }
    const Session session(two.name(), std::nullopt, std::nullopt);
    const std::shared_ptr<host::LinuxX11Connection> second = host::LinuxX11Connection::current();
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(host::LinuxX11Connection::current(), second);
}

TEST(LinuxX11SessionTest, ReachableWhileTheServerIsThereAndNotAfter) {
    auto server = std::make_unique<test::PrivateXServer>();
    if (server->name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    const std::string name = server->name();
    test::ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    test::ScopedEnvironment sessionType("XDG_SESSION_TYPE", std::nullopt);
    {
        test::ScopedEnvironment display("DISPLAY", name);
        EXPECT_TRUE(host::isReachableX11Session());
        EXPECT_TRUE(host::isReachableX11Session()) << "asked again over the connection kept";

        // A Wayland session, or no display named: not reachable, whatever is kept.
        for (const auto& [variable, value] :
             std::vector<std::pair<const char*, std::optional<std::string>>>{{"WAYLAND_DISPLAY", "wayland-0"},
                                                                             {"XDG_SESSION_TYPE", "wayland"},
                                                                             {"DISPLAY", std::nullopt}}) {
            test::ScopedEnvironment changed(variable, value);
            EXPECT_FALSE(host::isReachableX11Session()) << variable;
        }
        EXPECT_TRUE(host::isReachableX11Session());

        // Another display named: that one is asked.
        test::ScopedEnvironment other("DISPLAY", std::string(test::unreachableDisplayName));
        EXPECT_FALSE(host::isReachableX11Session());
    }

    // The server ends: the connection kept breaks and no new one can be made.
    test::ScopedEnvironment display("DISPLAY", name);
    EXPECT_TRUE(host::isReachableX11Session());
    server.reset();
    EXPECT_TRUE(test::waitFor([] { return !host::isReachableX11Session(); }, 5000));
    EXPECT_FALSE(host::isReachableX11Session());
}

// A window that draws its own frame keeps margins around itself for its shadow, and names them
// (_GTK_FRAME_EXTENTS): its picture is the window inside them, never the empty margins, which the
// picture would otherwise show as a thick black frame. Margins that would leave nothing are no
// margins.
TEST(LinuxWindowPicturesTest, APictureLeavesOutTheMarginsAWindowKeepsForItsShadow) {
    test::PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    const Session session(server.name(), std::nullopt, std::nullopt);
    test::WindowManagerStandIn manager(server.name());
    ASSERT_TRUE(manager.ok());
    Display* display = manager.display();
    const int screen = DefaultScreen(display);
    const unsigned long red = 0xFF0000;
    std::optional<WindowSize> asked;
    const auto pictureSize = [&asked](WindowSize size) {
        asked = size;
        return std::optional<WindowPixels::PixelSize>(
            WindowPixels::PixelSize{static_cast<int>(size.width), static_cast<int>(size.height)});
    };
    const struct {
        std::vector<long> extents; // none: the property is not set
        int x, y, width, height;   // the part of the 120x100 window the picture shows
    } cases[] = {
        {{}, 0, 0, 120, 100},
        {{10, 14, 6, 20}, 10, 6, 96, 74},
        {{60, 60, 0, 0}, 0, 0, 120, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extents.size());
        // Black margins around a red inside, as a shadow that is not drawn shows.
        const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 120, 100, 0, 0,
                                                  BlackPixel(display, screen));
        const Window inside = XCreateSimpleWindow(display, window, c.x, c.y, static_cast<unsigned>(c.width),
                                                  static_cast<unsigned>(c.height), 0, 0, red);
        if (!c.extents.empty())
            XChangeProperty(display, window, XInternAtom(display, "_GTK_FRAME_EXTENTS", False), XA_CARDINAL,
                            32, PropModeReplace, reinterpret_cast<const unsigned char*>(c.extents.data()), 4);
        XMapWindow(display, inside);
        XMapWindow(display, window);
        XSync(display, False);
        asked.reset();
        std::optional<host::WindowPicture> picture;
        ASSERT_TRUE(test::waitFor([&] {
            picture = host::LinuxWindowPictures::capture(static_cast<std::uint32_t>(window), pictureSize);
            return picture && !picture->bgra.empty() && picture->bgra[2] == 0xFF;
        })) << "the picture does not start inside the margins";
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->width, c.width);
        EXPECT_EQ(asked->height, c.height);
        ASSERT_EQ(picture->width, c.width);
        ASSERT_EQ(picture->height, c.height);
        int notRed = 0;
        for (std::size_t i = 0; i + 3 < picture->bgra.size(); i += 4)
            notRed += picture->bgra[i] != 0 || picture->bgra[i + 1] != 0 || picture->bgra[i + 2] != 0xFF;
        EXPECT_EQ(notRed, 0);
        XDestroyWindow(display, window);
        XSync(display, False);
    }
}
