// The global shortcuts in real GNOME Shell sessions (X11 on Xvfb, and headless Wayland with
// Xwayland): the program is started as a client of the session, its shortcuts land among GNOME's
// custom shortcuts, and a press made while a native window of the session has the keyboard opens
// the clipboard panel; the native window never gets the key. Escape, or a click into the native
// window, closes the panel again. Killed, the program's entries are taken out again by its watchdog. Skipped
// where GNOME Shell cannot start.
#include "Host/Linux/Files/KernelFile.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/GnomeShellSession.h"
#include "tests/support/ProcessFiles.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace KernelFile = corvella::host::KernelFile;
using corvella::test::GnomeShellSession;

namespace {

const std::string program = CORVELLA_TEST_PROGRAM;
constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr int clipboardPanelWidth = 380;
constexpr int clipboardPanelHeight = 460;

std::string customShortcuts(GnomeShellSession& session) {
    return session.run("gsettings", {"get", listSchema, "custom-keybindings"}).output;
}

// The process the program's watchdog waits for: the program as the session runs it.
std::optional<int> watchedProgram() {
    for (const std::int32_t pid : corvella::test::runningProcesses()) {
        const std::vector<std::string> arguments = corvella::test::processArguments(pid);
        if (arguments.size() == 3 && arguments[0] == program && arguments[1] == "--restore-command-tab-after")
            return std::stoi(arguments[2]);
    }
    return std::nullopt;
}

// Whether the program shows the clipboard panel on the session's X display.
bool clipboardPanelShown(const GnomeShellSession& session) {
    return session.showsXWindow("corvella", clipboardPanelWidth, clipboardPanelHeight);
}

// Whether a window of the program has the keyboard, as the X display's window manager says. A panel
// is on the screen a moment before it has it; a click elsewhere in between takes nothing from it.
bool programHasTheKeyboard(GnomeShellSession& session) {
    const std::string active = session.run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).output;
    const std::size_t id = active.find("0x");
    if (id == std::string::npos)
        return false;
    const std::string window = active.substr(id, active.find_first_of(" ,\n", id) - id);
    return session.run("xprop", {"-id", window, "WM_CLASS"}).output.find("\"corvella\"") != std::string::npos;
}

void pressOpensTheClipboardPanelOverANativeWindow(GnomeShellSession::Kind kind) {
    std::string whyNot;
    GnomeShellSession* session = GnomeShellSession::shared(kind, &whyNot);
    if (!session)
        CORVELLA_END_WITHOUT_SESSION(whyNot);
    const std::string before = customShortcuts(*session);

    // The native window first: opened over Corvella's main window it would not get the keyboard.
    const auto native = session->openNativeWindow("Keys typed here");
    ASSERT_TRUE(native) << "see " << session->logFile();
    auto corvella = session->launch(program, {});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return customShortcuts(*session).find("corvella-clipboardPanel") != std::string::npos; },
        30000))
        << "the shortcuts never reached GNOME's custom shortcuts: " << customShortcuts(*session) << "\nsee "
        << session->logFile();
    const std::string entry =
        std::string("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:") +
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/corvella-clipboardPanel/";
    EXPECT_EQ(session->run("gsettings", {"get", entry, "binding"}).output, "'<Shift><Super>v'\n");
    EXPECT_NE(session->run("gsettings", {"get", entry, "command"}).output.find("--hot-key clipboardPanel"),
              std::string::npos);

    // Corvella's main window came up over it: a click at the screen's corner, away from that
    // window, gives the native one the keyboard again. The settings daemon takes a new binding up
    // within a moment.
    QTest::qWait(1000);
    ASSERT_TRUE(session->click(8, session->screenHeight() - 8));
    QTest::qWait(500);
    ASSERT_TRUE(session->pressKeys({"Shift_L", "Super_L", "v"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardPanelShown(*session); }, 15000))
        << "see " << session->logFile();
    const std::filesystem::path shot = session->home() / "clipboard-panel-over-native-window.png";
    session->screenshot(shot);
    const std::string typed = KernelFile::read(native->keyLog).value_or("");
    EXPECT_EQ(typed.find("press v"), std::string::npos) << "the native window got the key:\n" << typed;
    EXPECT_EQ(typed.find("press V"), std::string::npos) << "the native window got the key:\n" << typed;

    // The panel goes as it does on X11: with Escape, and when the user clicks into the native
    // window (at its right edge, away from the panel and from Corvella's main window).
    EXPECT_TRUE(QTest::qWaitFor([&] { return programHasTheKeyboard(*session); }, 5000));
    ASSERT_TRUE(session->pressKeys({"Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clipboardPanelShown(*session); }, 5000))
        << "Escape left the panel";
    ASSERT_TRUE(session->pressKeys({"Shift_L", "Super_L", "v"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboardPanelShown(*session); }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return programHasTheKeyboard(*session); }, 5000));
    ASSERT_TRUE(session->click(session->screenWidth() - 60, 200));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clipboardPanelShown(*session); }, 5000))
        << "a click into the native window left the panel";
    EXPECT_NE(KernelFile::read(native->keyLog).value_or("").find("click 1"), std::string::npos)
        << "the click missed the native window";

    // The menu bar panel's shortcut the same way: Ctrl+Alt+D opens it over the native window, and a
    // click into that window closes it. (The click goes to the bottom left: the panel opens at the
    // top right under Wayland, where the pointer cannot be read.)
    ASSERT_TRUE(session->pressKeys({"Control_L", "Alt_L", "d"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->showsXWindow("corvella", 360, 500); }, 15000))
        << "Ctrl+Alt+D did not open the panel";
    EXPECT_TRUE(QTest::qWaitFor([&] { return programHasTheKeyboard(*session); }, 5000));
    ASSERT_TRUE(session->click(60, session->screenHeight() - 60));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session->showsXWindow("corvella", 360, 500); }, 5000))
        << "a click into the native window left the panel";

    // Killed, the program's entries go again, and the user's list is as it was.
    const auto pid = watchedProgram();
    ASSERT_TRUE(pid) << "no watchdog waits for the program";
    ::kill(*pid, SIGKILL);
    EXPECT_TRUE(QTest::qWaitFor([&] { return customShortcuts(*session) == before; }, 15000))
        << customShortcuts(*session);
}

} // namespace

TEST(GnomeShortcutsTest, OnWaylandShiftSuperVOpensTheClipboardPanelOverANativeWindow) {
    pressOpensTheClipboardPanelOverANativeWindow(GnomeShellSession::Kind::wayland);
}

TEST(GnomeShortcutsTest, OnX11TheSameBindingWorks) {
    pressOpensTheClipboardPanelOverANativeWindow(GnomeShellSession::Kind::x11);
}
