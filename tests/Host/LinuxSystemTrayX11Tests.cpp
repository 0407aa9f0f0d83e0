// The X11 system tray as the status icon sees it, on a private Xvfb (skipped without Xvfb): the
// test's own client plays the tray, owning its selection and publishing (or not) its colours.
#include "Host/Linux/X11/LinuxSystemTray.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

using namespace corvella;
using corvella::test::PrivateXServer;
using corvella::test::ScopedEnvironment;

namespace {

// Each test plays the tray through `client` and questions `tray`, which is not given that
// connection and has to find the server through the environment. `tray` is constructed before
// SetUp sets DISPLAY, so the tests count on it reading that variable no earlier than its first
// question.
class LinuxSystemTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (server.name().empty())
            GTEST_SKIP() << "no Xvfb";
        display.emplace("DISPLAY", server.name());
        client = XOpenDisplay(server.name().c_str());
        ASSERT_NE(client, nullptr);
        root = DefaultRootWindow(client);
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped or failed SetUp too, when no connection was
        // opened. Closing it also removes the windows a test left behind.
        if (client)
            XCloseDisplay(client);
    }

    // A window of the test's client that owns the tray's selection.
    Window becomeTheTray() {
        const Window tray = XCreateSimpleWindow(client, root, 0, 456, 640, 24, 0, 0, 0xd8d8d8);
        // A selection has one owner at a time, so a second call takes the role from the first
        // window, which stays in existence.
        XSetSelectionOwner(client, XInternAtom(client, "_NET_SYSTEM_TRAY_S0", False), tray, CurrentTime);
        // Xlib buffers requests; without the round trip the tray could ask the server before the
        // new owner is in place.
        XSync(client, False);
        return tray;
    }
    void publish(Window tray, const std::vector<long>& values) {
        // Format 32 data is handed to Xlib as an array of long, even where a long has 64 bits, and
        // the count is in values, not bytes.
        XChangeProperty(client, tray, XInternAtom(client, "_NET_SYSTEM_TRAY_COLORS", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
        XSync(client, False);
    }

    // Declared first and so destroyed last: the server outlives the tray that may still be
    // connected to it.
    PrivateXServer server;
    std::optional<ScopedEnvironment> display;
    // Together with the session type below, keeps a Wayland session the tests are run from out of
    // the answers.
    const ScopedEnvironment wayland{"WAYLAND_DISPLAY", std::nullopt};
    const ScopedEnvironment sessionType{"XDG_SESSION_TYPE", std::string("x11")};
    Display* client = nullptr;
    Window root = 0;
    host::LinuxSystemTray tray;
};

} // namespace

TEST_F(LinuxSystemTrayTest, TheColoursAreTheTraysTwelveNumbersOrNone) {
    EXPECT_EQ(tray.colors(), std::nullopt) << "no tray at all";

    const Window manager = becomeTheTray();
    EXPECT_EQ(tray.colors(), std::nullopt) << "a tray that publishes no colours";

    // Four colours of red, green and blue, in the order foreground, error, warning, success: the
    // seventh to ninth numbers, 0xffff, 0x8000 and 0, are the warning. The four differ, so a
    // mixed-up order fails.
    publish(manager, {0x1111, 0x2222, 0x3333, 0xffff, 0, 0, 0xffff, 0x8000, 0, 0, 0xc000, 0x4000});
    const std::optional<host::TrayColors> colors = tray.colors();
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->foreground, (host::TrayColor{0x1111, 0x2222, 0x3333}));
    EXPECT_EQ(colors->error, (host::TrayColor{0xffff, 0, 0}));
    EXPECT_EQ(colors->warning, (host::TrayColor{0xffff, 0x8000, 0}));
    EXPECT_EQ(colors->success, (host::TrayColor{0, 0xc000, 0x4000}));

    // Replaces the twelve numbers on the same window; a short list gives no colours at all, not
    // just a foreground.
    publish(manager, {0x1111, 0x2222, 0x3333});
    EXPECT_EQ(tray.colors(), std::nullopt) << "fewer than twelve numbers";

    // Another tray takes over: its colours, not the first one's.
    const Window successor = becomeTheTray();
    // The first window still carries its three numbers, so the answer must come from the
    // selection's present owner, not a remembered one.
    publish(successor, {0xffff, 0xffff, 0xffff, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(tray.colors());
    EXPECT_EQ(tray.colors()->foreground, (host::TrayColor{0xffff, 0xffff, 0xffff}));
}

TEST_F(LinuxSystemTrayTest, TheSlotIsTheSizeOfTheWindowTheIconWasEmbeddedIn) {
    // Differs from the 22 by 22 icon in both directions, so the icon's own size cannot pass for
    // the slot's.
    const Window slot = XCreateSimpleWindow(client, root, 0, 456, 1, 24, 0, 0, 0);
    const Window icon = XCreateSimpleWindow(client, root, 0, 0, 22, 22, 0, 0, 0);
    XSync(client, False);
    EXPECT_EQ(tray.slotOf(icon), std::nullopt) << "not embedded yet";

    XReparentWindow(client, icon, slot, 0, 0);
    XSync(client, False);
    EXPECT_EQ(tray.slotOf(icon), (host::TraySlot{1, 24}));

    // The identifier now names nothing and the server answers requests about it with an error,
    // which Xlib's default handler would end the process on.
    XDestroyWindow(client, icon);
    XSync(client, False);
    EXPECT_EQ(tray.slotOf(icon), std::nullopt) << "gone";
    EXPECT_EQ(tray.slotOf(0), std::nullopt);
}

TEST_F(LinuxSystemTrayTest, TheTrayRunsOnceItOwnsItsSelection) {
    EXPECT_FALSE(tray.hasTray());
    becomeTheTray();
    // The same object said no a moment ago, so an absent tray must not be remembered.
    EXPECT_TRUE(tray.hasTray());
}

TEST_F(LinuxSystemTrayTest, TheBackgroundIsWhatTheScreenShowsAtTheIconsEdgesWhateverItDraws) {
    // A dark bar, and an icon in it that draws a light stroke across its middle rows.
    const Window bar = XCreateSimpleWindow(client, root, 0, 456, 640, 24, 0, 0, 0x202830);
    XMapWindow(client, bar);
    const Window icon = XCreateSimpleWindow(client, bar, 10, 1, 22, 22, 0, 0, 0x202830);
    XMapWindow(client, icon);
    XSync(client, False);
    GC gc = XCreateGC(client, icon, 0, nullptr);
    XSetForeground(client, gc, 0xffffff);
    // Covers columns 2 to 19 and rows 6 to 15 of the 22 by 22 icon, leaving two columns at each
    // side and six rows above and below in the bar's colour.
    XFillRectangle(client, icon, gc, 2, 6, 18, 10);
    XFreeGC(client, gc);
    XSync(client, False);

    const std::optional<host::TrayColor> background = tray.backgroundBehind(icon);
    ASSERT_TRUE(background);
    // Eight-bit channels widened to sixteen by repeating the byte: 0x28 becomes 0x2828.
    EXPECT_EQ(*background, (host::TrayColor{0x2020, 0x2828, 0x3030}));

    // Off the screen there is nothing to read; nor of a window that is gone.
    XMoveWindow(client, bar, 0, 2000);
    XSync(client, False);
    // The icon moved along with its parent and is still mapped; only its place on the screen is
    // gone.
    EXPECT_EQ(tray.backgroundBehind(icon), std::nullopt);
    XDestroyWindow(client, icon);
    XSync(client, False);
    EXPECT_EQ(tray.backgroundBehind(icon), std::nullopt);
}

TEST(LinuxSystemTrayPlaceTest, TheDesktopNamedInTheSessionNamesThePlaceOfStatusIcons) {
    using Place = host::StatusAreaPlace;
    // The value is a colon-separated list in which one whole name has to match: "ubuntu:GNOME"
    // counts, "GNOMEish" does not. A null pointer stands for an unset variable.
    const std::pair<const char*, Place> cases[] = {
        {"GNOME", Place::topBar},         {"ubuntu:GNOME", Place::topBar},
        {"GNOME-Classic:GNOME", Place::topBar}, {"KDE", Place::systemTray},
        {"XFCE", Place::other},           {"GNOMEish", Place::other},
        {"", Place::other},               {nullptr, Place::other},
    };
    for (const auto& [desktop, place] : cases)
        EXPECT_EQ(host::LinuxSystemTray::statusAreaPlaceOf(desktop), place) << (desktop ? desktop : "(unset)");
}
