// Which way a global shortcut is registered: among the desktop's own shortcuts where it keeps them
// (a recording stand-in for the desktop's list here; the real list in GnomeCustomShortcutsTests and
// in a real GNOME Shell), else grabbed on a private X server, and how a press handed over by name
// comes back.
#include "Host/Linux/DBus/DesktopShortcuts.h"
#include "Host/Linux/LinuxGlobalHotKeys.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvella::host;
using corvella::test::PrivateXServer;

namespace {

constexpr std::uint32_t cmd = 0x0100;
constexpr std::uint32_t shift = 0x0200;
constexpr std::uint32_t option = 0x0800;
constexpr std::uint32_t control = 0x1000;
constexpr std::uint32_t signature = 0x4356484B;

// The desktop's list as a record of what was asked of it.
class RecordedShortcuts final : public DesktopShortcuts {
public:
    bool available = true;
    Outcome outcome = Outcome::stored;
    std::vector<Entry> stored;
    std::vector<std::string> removed;
    std::vector<std::optional<std::int64_t>> removedAll;

    bool isAvailable() override { return available; }
    Outcome store(const Entry& entry) override {
        if (outcome == Outcome::stored)
            stored.push_back(entry);
        return outcome;
    }
    bool remove(const std::string& name) override {
        removed.push_back(name);
        return true;
    }
    bool removeAll(std::optional<std::int64_t> owner) override {
        removedAll.push_back(owner);
        return true;
    }
};

} // namespace

TEST(LinuxGlobalHotKeysDesktopTest, TheDesktopKeepsDescribedShortcutsAndHandsTheirPressesBackByName) {
    RecordedShortcuts desktop;
    std::vector<std::uint32_t> pressed;
    {
        LinuxGlobalHotKeys hotKeys(corvella::test::unreachableDisplayName, &desktop, "/opt/Ann's apps/corvella");
        hotKeys.installHandler([&pressed](const HotKeyIdentifier& identifier) {
            pressed.push_back(identifier.id);
            return true;
        });
        hotKeys.describe({signature, 2}, "clipboardPanel", "Corvella: Open the clipboard history");
        hotKeys.describe({signature, 1}, "togglePanel", "Corvella: Open or close the menu bar panel");

        const auto clipboard = hotKeys.registerHotKey(9, shift | cmd, {signature, 2});
        ASSERT_EQ(clipboard.status, 0);
        EXPECT_EQ(clipboard.place, HotKeyPlace::desktopShortcuts);
        // What an earlier run left is taken out before the first entry is written.
        EXPECT_EQ(desktop.removedAll, std::vector<std::optional<std::int64_t>>{std::nullopt});
        ASSERT_EQ(desktop.stored.size(), 1u);
        EXPECT_EQ(desktop.stored[0],
                  (DesktopShortcuts::Entry{"clipboardPanel", "Corvella: Open the clipboard history", "<Shift><Super>v",
                                           "'/opt/Ann'\\''s apps/corvella' --hot-key clipboardPanel"}));

        EXPECT_TRUE(hotKeys.deliverPress("clipboardPanel"));
        EXPECT_FALSE(hotKeys.deliverPress("togglePanel")) << "described, but not registered";
        EXPECT_EQ(pressed, std::vector<std::uint32_t>{2});

        // Keys another shortcut of the desktop holds are refused, and not grabbed instead.
        desktop.outcome = DesktopShortcuts::Outcome::taken;
        const auto panel = hotKeys.registerHotKey(2, control | option, {signature, 1});
        EXPECT_EQ(panel.status, GlobalHotKeys::registrationRefused);
        EXPECT_EQ(panel.place, HotKeyPlace::refused);
        // A shortcut without a name cannot be handed over: it is grabbed on X11, here absent.
        desktop.outcome = DesktopShortcuts::Outcome::stored;
        EXPECT_EQ(hotKeys.registerHotKey(6, control | option, {signature, 6}).status,
                  GlobalHotKeys::registrationRefused);
        EXPECT_EQ(desktop.stored.size(), 1u);

        hotKeys.unregisterHotKey(clipboard.reference);
        EXPECT_EQ(desktop.removed, std::vector<std::string>{"clipboardPanel"});
        EXPECT_FALSE(hotKeys.deliverPress("clipboardPanel"));
        EXPECT_EQ(pressed.size(), 1u);
    }
    // When the program ends, the entries it wrote go with it.
    EXPECT_EQ(desktop.removedAll,
              (std::vector<std::optional<std::int64_t>>{std::nullopt, static_cast<std::int64_t>(::getpid())}));
}

TEST(LinuxGlobalHotKeysDesktopTest, WithoutTheDesktopsListTheShortcutIsGrabbedAndSaysWhereItIsHeard) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    struct Case {
        const char* what;
        bool available;
        DesktopShortcuts::Outcome outcome;
        const char* waylandDisplay;
        HotKeyPlace place;
    };
    const Case cases[] = {
        {"no list on an X11 desktop", false, DesktopShortcuts::Outcome::stored, "", HotKeyPlace::displayGrab},
        {"a list that cannot be written", true, DesktopShortcuts::Outcome::failed, "", HotKeyPlace::displayGrab},
        {"no list under Wayland", false, DesktopShortcuts::Outcome::stored, "wayland-9", HotKeyPlace::ownWindowsOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const corvella::test::ScopedEnvironment wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        const corvella::test::ScopedEnvironment session("XDG_SESSION_TYPE", *c.waylandDisplay ? "wayland" : "x11");
        RecordedShortcuts desktop;
        desktop.available = c.available;
        desktop.outcome = c.outcome;
        std::vector<std::uint32_t> pressed;
        LinuxGlobalHotKeys hotKeys(server.name(), &desktop);
        hotKeys.installHandler([&pressed](const HotKeyIdentifier& identifier) {
            pressed.push_back(identifier.id);
            return true;
        });
        hotKeys.describe({signature, 3}, "keepAwake", "Corvella: Turn keep awake on or off");
        const auto registration = hotKeys.registerHotKey(0, control | option, {signature, 3});
        ASSERT_EQ(registration.status, 0);
        EXPECT_EQ(registration.place, c.place);
        // A press handed over by name reaches a grabbed shortcut too.
        EXPECT_TRUE(hotKeys.deliverPress("keepAwake"));
        EXPECT_EQ(pressed, std::vector<std::uint32_t>{3});
        hotKeys.unregisterHotKey(registration.reference);
        EXPECT_TRUE(desktop.removed.empty());
    }
}

TEST(LinuxGlobalHotKeysDesktopTest, KeysInTheDesktopsSpelling) {
    struct Case {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        std::optional<std::string> accelerator;
    };
    const Case cases[] = {
        {9, shift | cmd, "<Shift><Super>v"},
        {2, control | option, "<Control><Alt>d"},
        {49, control | option | shift | cmd, "<Shift><Control><Alt><Super>space"},
        {36, cmd, "<Super>Return"},
        {122, control, "<Control>F1"},
        {18, option, "<Alt>1"},
        {9, 0, std::nullopt},          // a key alone is no global shortcut
        {0xFFFF, control, std::nullopt}, // no such key
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinuxGlobalHotKeys::desktopAccelerator(c.keyCode, c.modifiers), c.accelerator)
            << c.keyCode << " " << c.modifiers;
}
