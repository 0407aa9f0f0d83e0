// The switcher's keyboard on a real X server: a private Xvfb started by the test (skipped when Xvfb
// is not installed), with keys pressed through the XTEST extension by another client.
#include "Host/Linux/X11/LinuxKeyboardTap.h"
#include "tests/support/PrivateXServer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <tuple>
#include <vector>

using namespace corvella::host;
using corvella::test::PrivateXServer;
using Type = KeyboardTap::EventType;

namespace {

// Another client of the server: presses and releases keys, or holds a grab of its own.
class Keyboard {
public:
    explicit Keyboard(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~Keyboard() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }
    void key(KeySym symbol, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), down ? True : False, 0);
        XSync(display_, False);
    }
    void grab(KeySym symbol, unsigned modifiers) {
        XGrabKey(display_, XKeysymToKeycode(display_, symbol), modifiers, DefaultRootWindow(display_), False,
                 GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
    }

private:
    Display* display_;
};

using Event = std::tuple<Type, std::int64_t, std::uint64_t>;

} // namespace

TEST(LinuxKeyboardTapOnX11Test, TheTriggerOpensAndTheWholeKeyboardFollowsWhileCapturing) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    Keyboard keyboard(server.name());
    ASSERT_TRUE(keyboard.ok());

    LinuxKeyboardTap tap(server.name());
    std::vector<Event> events;
    // Command-Tab is the desktop's app-switcher key, Alt+Tab.
    const auto id = tap.install(KeyboardTap::keyEventsMask, {KeyboardTap::tabKey, KeyboardTap::commandFlag},
                                [&](Type type, std::int64_t key, std::uint64_t flags) {
                                    events.emplace_back(type, key, flags);
                                    return true;
                                });
    ASSERT_TRUE(id);
    const auto waitFor = [&](std::size_t count) {
        return QTest::qWaitFor([&] { return events.size() >= count; }, 10000);
    };

    // A key that is not the trigger never reaches the tap while it does not capture: Ctrl+Tab stays
    // with the application in front (its tabs), as does Super+Tab.
    for (const KeySym modifier : {XK_Control_L, XK_Super_L}) {
        keyboard.key(modifier, true);
        keyboard.key(XK_Tab, true);
        keyboard.key(XK_Tab, false);
        keyboard.key(modifier, false);
    }
    keyboard.key(XK_Alt_L, true);
    keyboard.key(XK_a, true);
    keyboard.key(XK_a, false);
    keyboard.key(XK_Tab, true);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(events.front(), (Event{Type::keyDown, KeyboardTap::tabKey, KeyboardTap::commandFlag}));
    EXPECT_EQ(tap.modifierFlags() & KeyboardTap::commandFlag, KeyboardTap::commandFlag);

    tap.setCapturesAllKeys(*id, true);
    EXPECT_TRUE(tap.capturesAllKeys());
    keyboard.key(XK_Tab, false);
    keyboard.key(XK_Right, true);
    keyboard.key(XK_Alt_L, false);
    ASSERT_TRUE(waitFor(4));
    EXPECT_EQ(events[1], (Event{Type::keyUp, KeyboardTap::tabKey, KeyboardTap::commandFlag}));
    EXPECT_EQ(events[2], (Event{Type::keyDown, KeyboardTap::rightArrowKey, KeyboardTap::commandFlag}));
    // The modifier's release is a modifier change to flags without it.
    EXPECT_EQ(events[3], (Event{Type::flagsChanged, 0, 0}));
    keyboard.key(XK_Right, false);
    EXPECT_EQ(tap.modifierFlags() & KeyboardTap::commandFlag, 0u);

    tap.setCapturesAllKeys(*id, false);
    EXPECT_FALSE(tap.capturesAllKeys());
    // With Shift held the trigger still reaches the tap.
    events.clear();
    keyboard.key(XK_Alt_L, true);
    keyboard.key(XK_Shift_L, true);
    keyboard.key(XK_Tab, true);
    keyboard.key(XK_Tab, false);
    keyboard.key(XK_Shift_L, false);
    keyboard.key(XK_Alt_L, false);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(events.front(),
              (Event{Type::keyDown, KeyboardTap::tabKey, KeyboardTap::commandFlag | KeyboardTap::shiftFlag}));

    // A trigger that another client holds leaves the tap unmade: Option-Tab is Super+Tab.
    tap.remove(*id);
    Keyboard other(server.name());
    other.grab(XK_Tab, Mod4Mask);
    LinuxKeyboardTap second(server.name());
    EXPECT_FALSE(second.install(KeyboardTap::keyEventsMask, {KeyboardTap::tabKey, KeyboardTap::optionFlag},
                                [](Type, std::int64_t, std::uint64_t) { return true; }));
    // Alt+Tab is free again once the first tap let go of it.
    EXPECT_TRUE(second.install(KeyboardTap::keyEventsMask, {KeyboardTap::tabKey, KeyboardTap::commandFlag},
                               [](Type, std::int64_t, std::uint64_t) { return true; }));
}

TEST(LinuxKeyboardTapOnX11Test, NoTapWithoutADisplayOrWithoutAModifier) {
    LinuxKeyboardTap nowhere(corvella::test::unreachableDisplayName);
    EXPECT_FALSE(nowhere.install(KeyboardTap::keyEventsMask, {}, [](Type, std::int64_t, std::uint64_t) { return true; }));
    EXPECT_EQ(nowhere.modifierFlags(), 0u);
    EXPECT_FALSE(nowhere.isSecureInputEnabled());

    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    LinuxKeyboardTap tap(server.name());
    // A bare Tab would take the key from every application.
    EXPECT_FALSE(tap.install(KeyboardTap::keyEventsMask, {KeyboardTap::tabKey, 0},
                             [](Type, std::int64_t, std::uint64_t) { return true; }));
}
