// Global hot keys on a real X server: a private Xvfb started by the test (skipped when Xvfb is not
// installed), with key presses made through the XTEST extension.
#include "Host/Linux/LinuxGlobalHotKeys.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "tests/support/ChildLaunch.h"
#include "tests/support/PrivateXServer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <thread>
#include <vector>

using namespace corvella::host;
using corvella::test::PrivateXServer;

namespace {

constexpr std::uint32_t control = 0x1000;
constexpr std::uint32_t option = 0x0800;
constexpr std::uint32_t signature = 0x4356484B;

// Another client of the server: presses keys, or holds a grab of its own.
class Keyboard {
public:
    explicit Keyboard(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~Keyboard() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }
    // Plays one chord: the modifiers go down in the given order, then the key, and the modifiers
    // come up in reverse. With release false the key itself stays down after the call, so a second
    // call for the same key looks like a key repeating.
    void press(std::vector<KeySym> held, KeySym key, bool release = true) {
        for (KeySym modifier : held)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, 0);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, 0);
        if (release)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, 0);
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *modifier), False, 0);
        // Xlib buffers requests; the sync sends them and returns once the server has handled them,
        // so what another connection asks afterwards comes after these events.
        XSync(display_, False);
    }
    void grab(KeySym key, unsigned modifiers) {
        XGrabKey(display_, XKeysymToKeycode(display_, key), modifiers, DefaultRootWindow(display_), False,
                 GrabModeAsync, GrabModeAsync);
        // Requests on two connections have no order between them, so the grab must be settled in
        // the server before the program's own connection asks for the same keys.
        XSync(display_, False);
    }

private:
    Display* display_;
};

} // namespace

TEST(LinuxGlobalHotKeysOnX11Test, GrabbedShortcutsReachTheNewestHandlerOncePerPress) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    Keyboard keyboard(server.name());
    ASSERT_TRUE(keyboard.ok());

    LinuxGlobalHotKeys hotKeys(server.name());
    ASSERT_TRUE(hotKeys.isAvailable());
    // X keycodes start at 8, so 2 cannot be one: the program's key code is first translated to a
    // key of the server, and the layout then gives its text.
    EXPECT_EQ(hotKeys.layoutText(2), "d");
    EXPECT_EQ(hotKeys.layoutText(18), "1");
    EXPECT_FALSE(hotKeys.layoutText(36)); // Return is no character

    std::vector<std::uint32_t> older;
    std::vector<std::uint32_t> newer;
    hotKeys.installHandler([&older](const HotKeyIdentifier& identifier) {
        older.push_back(identifier.id);
        return true;
    });
    // Both handlers return true, so older being empty further down shows that the handler
    // installed last gets the press alone.
    hotKeys.installHandler([&newer](const HotKeyIdentifier& identifier) {
        EXPECT_EQ(identifier.signature, signature);
        newer.push_back(identifier.id);
        return true;
    });
    const auto togglePanel = hotKeys.registerHotKey(2, control | option, {signature, 1}); // Ctrl+Alt+D
    ASSERT_EQ(togglePanel.status, 0);
    const auto pickColor = hotKeys.registerHotKey(8, control | option, {signature, 4}); // Ctrl+Alt+C
    ASSERT_EQ(pickColor.status, 0);
    // The same combination twice is refused.
    EXPECT_NE(hotKeys.registerHotKey(2, control | option, {signature, 9}).status, 0);

    keyboard.press({XK_Control_L, XK_Alt_L}, XK_d);
    // The presses come in through the Qt event loop, which this wait keeps running for up to ten
    // seconds; a plain sleep would deliver nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newer.empty(); }, 10000));
    EXPECT_EQ(newer, std::vector<std::uint32_t>{1});

    // Held down, the key repeats; that is still one press. Ctrl+Alt+C afterwards marks the end.
    keyboard.press({XK_Control_L, XK_Alt_L}, XK_d, false);
    // The d key is still down from the call before, so this press adds nothing: the list goes from
    // {1} to {1, 1} with the first press and to {1, 1, 4} with c.
    keyboard.press({XK_Control_L, XK_Alt_L}, XK_d, false);
    keyboard.press({XK_Control_L, XK_Alt_L}, XK_c);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newer.size() >= 3; }, 10000));
    EXPECT_EQ(newer, (std::vector<std::uint32_t>{1, 1, 4}));
    EXPECT_TRUE(older.empty());

    // Without its modifiers the key is not the shortcut; with Caps Lock on it still is.
    hotKeys.unregisterHotKey(togglePanel.reference);
    // Of these three presses only the last may count: Ctrl+Alt+D is no longer registered and
    // Ctrl+C lacks Alt. A wrong entry would stand before the second 4, so waiting for that one is
    // enough.
    keyboard.press({XK_Control_L, XK_Alt_L}, XK_d);
    keyboard.press({XK_Control_L}, XK_c);
    keyboard.press({XK_Control_L, XK_Alt_L}, XK_c);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newer.size() >= 4; }, 10000));
    EXPECT_EQ(newer, (std::vector<std::uint32_t>{1, 1, 4, 4}));
    // This tap locks Caps Lock, which adds LockMask to the state of the following key events; a
    // grab on Control and Alt alone would not match them. The tap after the chord unlocks it
    // again.
    keyboard.press({}, XK_Caps_Lock);
    keyboard.press({XK_Control_L, XK_Alt_L}, XK_c);
    keyboard.press({}, XK_Caps_Lock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newer.size() >= 5; }, 10000));
    EXPECT_EQ(newer, (std::vector<std::uint32_t>{1, 1, 4, 4, 4}));
}

TEST(LinuxGlobalHotKeysOnX11Test, ACombinationAnotherClientHoldsIsRefused) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    Keyboard other(server.name());
    ASSERT_TRUE(other.ok());
    // X grants a key with given modifiers to one client at a time, so this grab has to be made
    // before the registration that is to fail.
    other.grab(XK_t, ControlMask | Mod1Mask);

    LinuxGlobalHotKeys hotKeys(server.name());
    EXPECT_NE(hotKeys.registerHotKey(17, control | option, {signature, 5}).status, 0); // Ctrl+Alt+T
    EXPECT_EQ(hotKeys.registerHotKey(6, control | option, {signature, 6}).status, 0);  // Ctrl+Alt+Z
    // An unknown key code is refused without asking the server.
    EXPECT_NE(hotKeys.registerHotKey(0xFFFF, control, {signature, 1}).status, 0);
}

TEST(LinuxGlobalHotKeysOnX11Test, KeyNamesFollowTheLayoutInUseNow) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    // A client stays connected throughout: the server resets, layouts included, when its last
    // client leaves.
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    LinuxChildProcesses children;
    const auto setxkbmap = children.findExecutable("setxkbmap");
    if (!setxkbmap) {
        XCloseDisplay(display);
        GTEST_SKIP() << "setxkbmap is not installed";
    }
    // The order of the list sets the group numbers: us is group 0 and ru group 1. The wait below
    // makes sure both are loaded before hotKeys first asks for a text.
    const auto layouts =
        children.start(corvella::test::launchOf(*setxkbmap, {"-display", server.name(), "-layout", "us,ru"}))
            .value();
    ASSERT_EQ(layouts->waitForExit(), 0);

    LinuxGlobalHotKeys hotKeys(server.name());
    ASSERT_TRUE(hotKeys.isAvailable());
    EXPECT_EQ(hotKeys.layoutText(12), "q");

    // Group 1 is ru. The same hotKeys instance is asked again afterwards, so a text remembered
    // from the us layout would show up as q.
    XkbLockGroup(display, XkbUseCoreKbd, 1);
    XSync(display, False);
    EXPECT_EQ(hotKeys.layoutText(12), "й");
    XCloseDisplay(display);
}

TEST(LinuxGlobalHotKeysOnX11Test, AConnectionOpenedAheadOnAnotherThreadServesTheShortcuts) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    Keyboard keyboard(server.name());
    ASSERT_TRUE(keyboard.ok());

    LinuxGlobalHotKeys hotKeys(server.name());
    // The join ends the opening thread before hotKeys is used here, so the two never touch it at
    // once, and the connection has to outlive the thread that opened it.
    std::thread(hotKeys.openAhead()).join();
    std::vector<std::uint32_t> pressed;
    hotKeys.installHandler([&pressed](const HotKeyIdentifier& identifier) {
        pressed.push_back(identifier.id);
        return true;
    });
    ASSERT_EQ(hotKeys.registerHotKey(2, control | option, {signature, 3}).status, 0); // Ctrl+Alt+D
    keyboard.press({XK_Control_L, XK_Alt_L}, XK_d);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pressed.empty(); }, 10000));
    EXPECT_EQ(pressed, std::vector<std::uint32_t>{3});

    // Opened ahead where no display answers: refused, as when opened on first use.
    LinuxGlobalHotKeys nowhere(corvella::test::unreachableDisplayName);
    // An exception leaving a thread's function ends the whole program, so the failed opening has
    // to stay inside and show only in the answers below.
    std::thread(nowhere.openAhead()).join();
    EXPECT_FALSE(nowhere.isAvailable());
    EXPECT_NE(nowhere.registerHotKey(2, control | option, {signature, 3}).status, 0);
}
