// The window list and desktops of an X11 desktop, on a private Xvfb started by the test (skipped
// when Xvfb is not installed). The test's own client stands in for the window manager: it keeps
// the EWMH properties on the root window and receives the requests sent to it.
#include "CorvellaCore/Domain/WindowProperties.h"
#include "CorvellaCore/Switcher/DisplaySpaces.h"
#include "Host/Linux/X11/LinuxEwmhWindows.h"
#include "Host/Linux/X11/LinuxWindowServer.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <string>
#include <vector>

using namespace corvella;
using namespace corvella::host;
using corvella::test::PrivateXDisplay;
using corvella::test::ScopedEnvironment;

namespace {

// A client of the server that makes windows and, when asked, keeps the window manager's lists.
class Desktop {
public:
    explicit Desktop(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~Desktop() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }
    Window root() { return DefaultRootWindow(display_); }

    Window makeWindow(int x, int y, unsigned width, unsigned height, bool mapped = true) {
        const Window window = XCreateSimpleWindow(display_, root(), x, y, width, height, 0, 0, 0);
        if (mapped)
            XMapWindow(display_, window);
        XSync(display_, False);
        return window;
    }
    // The 32-bit values of `property` of `window`; empty when it has none of that type.
    std::vector<unsigned long> readCardinals(Window window, const char* property, Atom type) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(display_, window, atom(property), 0, 64, False, type, &actualType, &format,
                               &count, &after, &data) == Success &&
            actualType == type && format == 32)
            // Xlib hands 32-bit values as longs, widened with their sign.
            for (unsigned long i = 0; i < count; ++i)
                values.push_back(static_cast<std::uint32_t>(reinterpret_cast<long*>(data)[i]));
        if (data)
            XFree(data);
        return values;
    }
    // The client messages that reached the root window since the last call: type, window and the
    // first two values.
    std::vector<std::array<unsigned long, 4>> requests() {
        std::vector<std::array<unsigned long, 4>> found;
        XEvent event;
        while (XPending(display_) > 0) {
            XNextEvent(display_, &event);
            if (event.type == ClientMessage)
                // Xlib widens the 32-bit values with their sign.
                found.push_back({event.xclient.message_type, event.xclient.window,
                                 static_cast<std::uint32_t>(event.xclient.data.l[0]),
                                 static_cast<std::uint32_t>(event.xclient.data.l[1])});
        }
        return found;
    }
    void setCardinals(Window window, const char* property, Atom type, std::vector<long> values) {
        XChangeProperty(display_, window, atom(property), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
        XSync(display_, False);
    }
    void setText(Window window, const char* property, Atom type, const std::string& text) {
        XChangeProperty(display_, window, atom(property), type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(display_, False);
    }
    void destroy(Window window) {
        XDestroyWindow(display_, window);
        XSync(display_, False);
    }
    // Takes the requests a window manager receives.
    void manage() {
        XSelectInput(display_, root(), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display_, False);
    }
    // The window of the first activation request that arrived, if any.
    std::optional<Window> activationRequest() {
        XEvent event;
        while (XPending(display_) > 0) {
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == atom("_NET_ACTIVE_WINDOW"))
                return event.xclient.window;
        }
        return std::nullopt;
    }

private:
    Display* display_;
};

std::vector<std::int64_t> numbers(const PropertyValue& list) {
    std::vector<std::int64_t> result;
    for (const PropertyValue& description : *list.array())
        result.push_back(*(*description.dictionary()).at(WindowProperty::number).integerValue());
    return result;
}

std::vector<std::uint64_t> spaces(LinuxWindowServer& server, Window window) {
    const auto answer =
        server.copySpacesForWindows(1, 7, PropertyValue::Array{PropertyValue(std::int64_t(window))});
    std::vector<std::uint64_t> result;
    for (const PropertyValue& space : *answer->array())
        result.push_back(*space.unsignedValue());
    return result;
}

} // namespace

TEST(LinuxWindowServerOnX11Test, WithoutAWindowManagerThereIsNoListAndNoDesktops) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "Xvfb is not installed";
    Desktop desktop(server.name());
    ASSERT_TRUE(desktop.ok());
    desktop.makeWindow(0, 0, 200, 100);

    LinuxWindowServer windowServer;
    EXPECT_FALSE(windowServer.windowList(0, 0));
    EXPECT_FALSE(windowServer.has(WindowServer::Function::getActiveSpace));
    EXPECT_FALSE(windowServer.has(WindowServer::Function::copyManagedDisplaySpaces));
    EXPECT_FALSE(windowServer.copyManagedDisplaySpaces(1));
}

TEST(LinuxWindowServerOnX11Test, ClientListBecomesTheWindowListFrontToBackWithDesktopsAsSpaces) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "Xvfb is not installed";
    Desktop desktop(server.name());
    ASSERT_TRUE(desktop.ok());

    const Window editor = desktop.makeWindow(10, 20, 300, 200);
    desktop.setCardinals(editor, "_NET_WM_PID", XA_CARDINAL, {100});
    desktop.setText(editor, "_NET_WM_NAME", desktop.atom("UTF8_STRING"), "Trình soạn — notes.txt");
    desktop.setCardinals(editor, "_NET_WM_DESKTOP", XA_CARDINAL, {0});
    const Window elsewhere = desktop.makeWindow(0, 0, 120, 80);
    desktop.setCardinals(elsewhere, "_NET_WM_PID", XA_CARDINAL, {200});
    desktop.setText(elsewhere, "WM_NAME", XA_STRING, "plain");
    desktop.setCardinals(elsewhere, "_NET_WM_DESKTOP", XA_CARDINAL, {1});
    const Window sticky = desktop.makeWindow(5, 5, 60, 40);
    desktop.setCardinals(sticky, "_NET_WM_PID", XA_CARDINAL, {300});
    desktop.setCardinals(sticky, "_NET_WM_DESKTOP", XA_CARDINAL, {0xFFFFFFFF});
    desktop.setCardinals(sticky, "_NET_WM_STATE", XA_ATOM, {long(desktop.atom("_NET_WM_STATE_ABOVE"))});
    const Window hidden = desktop.makeWindow(0, 0, 100, 100);
    desktop.setCardinals(hidden, "_NET_WM_DESKTOP", XA_CARDINAL, {0});
    desktop.setCardinals(hidden, "_NET_WM_STATE", XA_ATOM, {long(desktop.atom("_NET_WM_STATE_HIDDEN"))});
    const Window panel = desktop.makeWindow(0, 0, 640, 30);
    desktop.setCardinals(panel, "_NET_WM_WINDOW_TYPE", XA_ATOM,
                         {long(desktop.atom("_NET_WM_WINDOW_TYPE_DOCK"))});
    // A wrong type or a window that is gone by the time it is read is no harm.
    desktop.setText(elsewhere, "_NET_WM_PID", XA_STRING, "200");
    const Window gone = desktop.makeWindow(0, 0, 100, 100);
    desktop.destroy(gone);

    desktop.setCardinals(
        desktop.root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW,
        {long(editor), long(elsewhere), long(gone), long(sticky), long(hidden), long(panel)});
    desktop.setCardinals(desktop.root(), "_NET_CURRENT_DESKTOP", XA_CARDINAL, {0});
    desktop.setCardinals(desktop.root(), "_NET_NUMBER_OF_DESKTOPS", XA_CARDINAL, {2});

    LinuxWindowServer windowServer;
    ASSERT_TRUE(windowServer.has(WindowServer::Function::getActiveSpace));
    const auto all = windowServer.windowList(0, 0);
    ASSERT_TRUE(all);
    EXPECT_EQ(numbers(*all),
              (std::vector<std::int64_t>{std::int64_t(panel), std::int64_t(hidden), std::int64_t(sticky),
                                         std::int64_t(elsewhere), std::int64_t(editor)}));
    const PropertyValue::Dictionary& first = *all->array()->back().dictionary();
    EXPECT_EQ(first.at(WindowProperty::ownerPid).integerValue(), 100);
    EXPECT_EQ(*first.at(WindowProperty::name).text(), std::string("Trình soạn — notes.txt"));
    EXPECT_EQ(first.at(WindowProperty::layer).integerValue(), 0);
    const PropertyValue::Dictionary& bounds = *first.at(WindowProperty::bounds).dictionary();
    EXPECT_EQ(bounds.at(WindowProperty::boundsX).doubleValue(), 10);
    EXPECT_EQ(bounds.at(WindowProperty::boundsY).doubleValue(), 20);
    EXPECT_EQ(bounds.at(WindowProperty::boundsWidth).doubleValue(), 300);
    EXPECT_EQ(bounds.at(WindowProperty::boundsHeight).doubleValue(), 200);
    const PropertyValue::Dictionary& second = *(*all->array())[3].dictionary();
    EXPECT_EQ(*second.at(WindowProperty::name).text(), std::string("plain"));
    // A window that names no process (of the right type) is its X client's, as the X server
    // knows it: this test's own process made it.
    EXPECT_EQ(second.at(WindowProperty::ownerPid).integerValue(), ::getpid());
    EXPECT_EQ((*(*all->array())[2].dictionary()).at(WindowProperty::layer).integerValue(),
              LinuxWindowServer::aboveLayer);

    const auto onScreen =
        windowServer.windowList(WindowServer::optionOnScreenOnly | WindowServer::excludeDesktopElements, 0);
    EXPECT_EQ(numbers(*onScreen), (std::vector<std::int64_t>{std::int64_t(sticky), std::int64_t(editor)}));
    const auto one = windowServer.windowList(WindowServer::optionIncludingWindow, std::uint32_t(elsewhere));
    EXPECT_EQ(numbers(*one), (std::vector<std::int64_t>{std::int64_t(elsewhere)}));

    EXPECT_EQ(spaces(windowServer, editor), (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(spaces(windowServer, elsewhere), (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(spaces(windowServer, sticky), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(spaces(windowServer, gone), (std::vector<std::uint64_t>{}));
    EXPECT_EQ(windowServer.activeSpace(1), 1u);
    const auto displays = DisplaySpaces::parse(*windowServer.copyManagedDisplaySpaces(1));
    ASSERT_TRUE(displays);
    EXPECT_EQ(*displays, (std::vector<DisplaySpaces>{{"Main", 1, {{1, false}, {2, false}}}}));

    // Switching desktops moves what is on screen.
    desktop.setCardinals(desktop.root(), "_NET_CURRENT_DESKTOP", XA_CARDINAL, {1});
    EXPECT_EQ(windowServer.activeSpace(1), 2u);
    EXPECT_EQ(numbers(*windowServer.windowList(
                  WindowServer::optionOnScreenOnly | WindowServer::excludeDesktopElements, 0)),
              (std::vector<std::int64_t>{std::int64_t(sticky), std::int64_t(elsewhere)}));
}

// A window that draws its own frame (GTK's client-side decorations) keeps margins for its shadow
// around it and names them in _GTK_FRAME_EXTENTS: the window list gives the window the user sees,
// without them, as its pictures do. Margins that are malformed or leave nothing are not taken.
TEST(LinuxWindowServerOnX11Test, AWindowsBoundsLeaveOutTheShadowItDrawsAroundItself) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "Xvfb is not installed";
    Desktop desktop(server.name());
    ASSERT_TRUE(desktop.ok());
    const struct {
        const char* name;
        std::vector<long> extents; // empty: none named
        std::array<double, 4> bounds;
    } cases[] = {
        {"GTK's shadow", {26, 26, 23, 29}, {126, 123, 348, 248}},
        {"no margins named", {}, {100, 100, 400, 300}},
        {"margins that leave no width", {200, 200, 0, 0}, {100, 100, 400, 300}},
        {"too few values", {26, 26}, {100, 100, 400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Window window = desktop.makeWindow(100, 100, 400, 300);
        if (!c.extents.empty())
            desktop.setCardinals(window, "_GTK_FRAME_EXTENTS", XA_CARDINAL, c.extents);
        desktop.setCardinals(desktop.root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, {long(window)});
        LinuxWindowServer windowServer;
        const auto list = windowServer.windowList(0, 0);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->array()->size(), 1u);
        const auto& bounds =
            *(*list->array()->front().dictionary()).at(WindowProperty::bounds).dictionary();
        EXPECT_EQ((std::array<double, 4>{*bounds.at(WindowProperty::boundsX).doubleValue(),
                                         *bounds.at(WindowProperty::boundsY).doubleValue(),
                                         *bounds.at(WindowProperty::boundsWidth).doubleValue(),
                                         *bounds.at(WindowProperty::boundsHeight).doubleValue()}),
                  c.bounds);
        desktop.destroy(window);
    }
}

TEST(LinuxWindowServerOnX11Test, ActivationIsAskedOfTheWindowManager) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "Xvfb is not installed";
    Desktop desktop(server.name());
    ASSERT_TRUE(desktop.ok());
    const Window window = desktop.makeWindow(0, 0, 200, 100);
    desktop.setCardinals(desktop.root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, {long(window)});
    desktop.setCardinals(desktop.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, {long(window)});
    desktop.manage();

    LinuxEwmhWindows windows;
    const auto snapshot = windows.snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->activeWindow, std::uint32_t(window));
    // A window manager without desktops: the window stands on the one desktop there is.
    EXPECT_EQ(LinuxWindowServer::spacesOf(snapshot->windows.at(0), *snapshot),
              (std::vector<std::uint64_t>{1}));

    ASSERT_TRUE(windows.activate(std::uint32_t(window)));
    std::optional<Window> asked;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (asked = desktop.activationRequest()).has_value(); }, 10000));
    EXPECT_EQ(*asked, window);
}

TEST(LinuxWindowServerOnX11Test, BringingAWindowToTheFrontIsAnActivationRequest) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "Xvfb is not installed";
    Desktop desktop(server.name());
    ASSERT_TRUE(desktop.ok());
    const Window window = desktop.makeWindow(0, 0, 200, 100);

    LinuxWindowServer windowServer;
    ProcessSerialNumber serial;
    // Without a window manager nothing can be asked.
    EXPECT_FALSE(windowServer.has(WindowServer::Function::setFrontProcessWithOptions));
    EXPECT_NE(windowServer.processForPid(42, serial), 0);

    desktop.setCardinals(desktop.root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, {long(window)});
    desktop.manage();
    LinuxWindowServer managed;
    EXPECT_TRUE(managed.has(WindowServer::Function::getProcessForPID));
    EXPECT_TRUE(managed.has(WindowServer::Function::setFrontProcessWithOptions));
    EXPECT_TRUE(managed.has(WindowServer::Function::postEventRecord));
    ASSERT_EQ(managed.processForPid(42, serial), 0);
    EXPECT_EQ(serial.low, 42u);
    EXPECT_NE(managed.processForPid(0, serial), 0);
    ASSERT_EQ(managed.setFrontProcessWithOptions(serial, std::uint32_t(window), 0x200), 0);
    EXPECT_EQ(managed.postEventRecord(serial, {}), 0);
    std::optional<Window> asked;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (asked = desktop.activationRequest()).has_value(); }, 10000));
    EXPECT_EQ(*asked, window);
}

TEST(LinuxWindowServerOnX11Test, AnOwnWindowIsPutOnEveryDesktopBeforeItIsShownAndWhileItIsShown) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "Xvfb is not installed";
    Desktop desktop(server.name());
    ASSERT_TRUE(desktop.ok());
    LinuxWindowServer windowServer;

    // Not shown yet: the window carries it for the window manager to read when it maps the window,
    // beside the states it has already, and asking again (at the next showing) adds nothing twice.
    const Window panel = desktop.makeWindow(0, 0, 200, 100, false);
    const auto above = static_cast<unsigned long>(desktop.atom("_NET_WM_STATE_ABOVE"));
    const auto sticky = static_cast<unsigned long>(desktop.atom("_NET_WM_STATE_STICKY"));
    desktop.setCardinals(panel, "_NET_WM_STATE", XA_ATOM, {long(above)});
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(windowServer.showOnAllDesktops(panel));
        // Already handled by the server: a client reading now sees it.
        EXPECT_EQ(desktop.readCardinals(panel, "_NET_WM_DESKTOP", XA_CARDINAL),
                  (std::vector<unsigned long>{0xFFFFFFFF}));
        EXPECT_EQ(desktop.readCardinals(panel, "_NET_WM_STATE", XA_ATOM),
                  (std::vector<unsigned long>{above, sticky}));
    }
    // A window manager drops both when the window is hidden; the next showing puts them back.
    desktop.setCardinals(panel, "_NET_WM_STATE", XA_ATOM, {});
    desktop.setCardinals(panel, "_NET_WM_DESKTOP", XA_CARDINAL, {0});
    ASSERT_TRUE(windowServer.showOnAllDesktops(panel));
    EXPECT_EQ(desktop.readCardinals(panel, "_NET_WM_DESKTOP", XA_CARDINAL),
              (std::vector<unsigned long>{0xFFFFFFFF}));
    EXPECT_EQ(desktop.readCardinals(panel, "_NET_WM_STATE", XA_ATOM), (std::vector<unsigned long>{sticky}));

    // On screen: the window manager owns both properties, so it is asked.
    desktop.manage();
    const Window shown = desktop.makeWindow(0, 0, 200, 100);
    ASSERT_TRUE(windowServer.showOnAllDesktops(shown));
    std::vector<std::array<unsigned long, 4>> asked;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto more = desktop.requests();
            asked.insert(asked.end(), more.begin(), more.end());
            return asked.size() >= 2;
        },
        10000));
    EXPECT_EQ(asked, (std::vector<std::array<unsigned long, 4>>{
                         {desktop.atom("_NET_WM_DESKTOP"), shown, 0xFFFFFFFF, 1}, // 1: from an application
                         {desktop.atom("_NET_WM_STATE"), shown, 1, sticky},       // 1: add
                     }));
    EXPECT_TRUE(desktop.readCardinals(shown, "_NET_WM_DESKTOP", XA_CARDINAL).empty()); // not written over

    // A window that is gone, or none at all.
    desktop.destroy(panel);
    EXPECT_FALSE(windowServer.showOnAllDesktops(panel));
    EXPECT_FALSE(windowServer.showOnAllDesktops(0));
}

TEST(LinuxWindowServerOnX11Test, WithoutADisplayNoWindowIsPutOnEveryDesktop) {
    const ScopedEnvironment display("DISPLAY", std::nullopt);
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    LinuxWindowServer windowServer;
    EXPECT_FALSE(windowServer.showOnAllDesktops(0x400001));
}
