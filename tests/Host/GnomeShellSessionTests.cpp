// The GNOME Shell sessions the GNOME tests run in: each kind comes up on buses and displays of its
// own, takes input, gives screenshots and extensions, and leaves nothing behind.
#include "Host/Linux/Files/KernelFile.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/GnomeShellSession.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SessionLeftovers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella::test {
namespace {

namespace fs = std::filesystem;
using Kind = GnomeShellSession::Kind;

// A file that does not exist yet gives an empty list, so callers can poll a log before its program
// has written anything. A last line without its newline is returned too.
std::vector<std::string> linesOf(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using GnomeShellSessionTest = DesktopSessionTest<GnomeShellSession>;

TEST_P(GnomeShellSessionTest, ShellAnswersOnTheSessionsOwnBusesInAFreshHome) {
    // Nothing of the test program's own: the buses, the home and the display are the session's.
    EXPECT_NE(session_->sessionBusAddress().toStdString(), std::getenv("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_NE(session_->systemBusAddress().toStdString(), std::getenv("DBUS_SYSTEM_BUS_ADDRESS"));
    EXPECT_NE(session_->sessionBusAddress(), session_->systemBusAddress());
    EXPECT_NE(session_->home(), fs::path(std::getenv("HOME")));
    EXPECT_TRUE(fs::is_directory(session_->home()));

    // Qt keeps its connections in a process-wide table under such names; the same name opens the
    // connection and later closes it.
    const QString name = QStringLiteral("corvella-gnome-session-test");
    {
        // The enclosing block destroys this object before disconnectFromBus runs. Qt keeps a
        // connection open for as long as a QDBusConnection still refers to it.
        QDBusConnection bus = QDBusConnection::connectToBus(session_->sessionBusAddress(), name);
        ASSERT_TRUE(bus.isConnected());
        EXPECT_TRUE(bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")).value());
        EXPECT_TRUE(bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.SessionManager")).value());
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({QStringLiteral("org.gnome.Shell"), QStringLiteral("ShellVersion")});
        // The call blocks until the answer comes. An error reply arrives as a message of another
        // type, so the type is checked before the arguments are read.
        const QDBusMessage version = bus.call(get);
        ASSERT_EQ(version.type(), QDBusMessage::ReplyMessage) << version.errorMessage().toStdString();
        // Properties.Get returns its value inside a D-Bus variant, so the string is unwrapped
        // twice: first the QDBusVariant, then the QVariant it holds.
        EXPECT_FALSE(version.arguments().first().value<QDBusVariant>().variant().toString().isEmpty());
    }
    QDBusConnection::disconnectFromBus(name);

    // The environment a client gets names exactly these.
    std::map<std::string, std::string> environment;
    // Copied into a map for lookup by name. If a variable were listed twice, the later value would
    // stand.
    for (const auto& [variable, value] : session_->clientEnvironment())
        environment[variable] = value;
    // A variable the session does not name reads as an empty string here, and operator[] adds it
    // to the map. Checks that a variable is absent therefore use count().
    EXPECT_EQ(environment["DBUS_SESSION_BUS_ADDRESS"], session_->sessionBusAddress().toStdString());
    EXPECT_EQ(environment["DBUS_SYSTEM_BUS_ADDRESS"], session_->systemBusAddress().toStdString());
    EXPECT_EQ(environment["HOME"], session_->home().string());
    EXPECT_EQ(environment["DISPLAY"], session_->xDisplay());
    EXPECT_EQ(environment["XDG_CURRENT_DESKTOP"], "GNOME");
    EXPECT_EQ(environment["XDG_SESSION_TYPE"], GetParam() == Kind::x11 ? "x11" : "wayland");
    EXPECT_EQ(environment.count("QT_QPA_PLATFORM"), 0u);
    if (GetParam() == Kind::wayland) {
        EXPECT_TRUE(session_->waylandDisplay().starts_with("wayland-"));
        // Wayland clients look for a display name such as "wayland-0" as a socket inside
        // XDG_RUNTIME_DIR, so the two values have to fit together.
        EXPECT_TRUE(fs::exists(fs::path(environment["XDG_RUNTIME_DIR"]) / session_->waylandDisplay()));
    } else {
        EXPECT_TRUE(session_->waylandDisplay().empty());
        EXPECT_EQ(environment.count("WAYLAND_DISPLAY"), 0u);
    }
}

TEST_P(GnomeShellSessionTest, RunsProgramsInTheSessionWithItsSettings) {
    // The settings the session was started with are read back through its own settings store.
    const auto hotCorners =
        session_->run("gsettings", {"get", "org.gnome.desktop.interface", "enable-hot-corners"});
    EXPECT_EQ(hotCorners.exitCode, 0);
    EXPECT_EQ(hotCorners.output, "false\n");
    // The session's sh expands $HOME, not the test program. printf %s adds no newline, so the
    // output can be compared with the path as it is, unlike the gsettings output above.
    const auto home = session_->run("sh", {"-c", "printf %s \"$HOME\""});
    EXPECT_EQ(home.exitCode, 0);
    EXPECT_EQ(home.output, session_->home().string());
    EXPECT_EQ(session_->run("sh", {"-c", "exit 3"}).exitCode, 3);
    // 127 is the shell's usual code for a command that was not found; the xdpyinfo check in the
    // next test relies on it.
    EXPECT_EQ(session_->run("corvella-no-such-program", {}).exitCode, 127);
}

TEST_P(GnomeShellSessionTest, AnXClientConnectsToTheSessionsDisplay) {
    ASSERT_FALSE(session_->xDisplay().empty());
    // Xlib reads XAUTHORITY from this process's own environment, so it has to be in place before
    // XOpenDisplay. A session without an authority file passes nullopt instead of an empty path.
    const ScopedEnvironment authority("XAUTHORITY", session_->xAuthority().empty()
                                                        ? std::nullopt
                                                        : std::optional<std::string>(session_->xAuthority()));
    Display* display = XOpenDisplay(session_->xDisplay().c_str());
    ASSERT_NE(display, nullptr) << "cannot open " << session_->xDisplay();
    EXPECT_EQ(DisplayWidth(display, DefaultScreen(display)), session_->screenWidth());
    EXPECT_EQ(DisplayHeight(display, DefaultScreen(display)), session_->screenHeight());
    XCloseDisplay(display);

    // A program launched in the session reaches it too, with nothing more given.
    const auto probe = session_->run("xdpyinfo", {});
    // 127 means xdpyinfo is not installed; this part is then passed over without failing the test.
    if (probe.exitCode != 127) {
        EXPECT_EQ(probe.exitCode, 0);
        // The text follows xdpyinfo's own layout, spaces included, and fixes the screen size at
        // 1440x900.
        EXPECT_NE(probe.output.find("dimensions:    1440x900"), std::string::npos) << probe.output;
    }
}

TEST_P(GnomeShellSessionTest, NativeWindowTakesTheFocusAndReceivesKeysAndClicks) {
    const auto window = session_->openNativeWindow("Corvella key log");
    ASSERT_TRUE(window) << "the native window did not get the focus";
    ASSERT_TRUE(window->process->isRunning());

    // A chord is pressed in order and released in reverse; a plain key after it.
    ASSERT_TRUE(session_->pressKeys({"Shift_L", "Control_L", "a"}));
    ASSERT_TRUE(session_->pressKeys({"b"}));
    // Ten lines: two for the window coming up, six for the chord, two for the plain key. The
    // letter is logged as "A" both times because Shift goes down before it and comes up after it.
    const std::vector<std::string> expected = {
        "shown",     "focused",           "press Shift_L",   "press Control_L", "press A",
        "release A", "release Control_L", "release Shift_L", "press b",         "release b",
    };
    // The wait ends at ten lines or more, and the comparison after it is exact, so an extra or
    // reordered event still fails the test.
    EXPECT_TRUE(waitFor([&] { return linesOf(window->keyLog).size() >= expected.size(); }, 10000, 100))
        << host::KernelFile::read(window->keyLog).value_or("");
    EXPECT_EQ(linesOf(window->keyLog), expected);

    // The window is maximized: the middle of the screen is in it.
    ASSERT_TRUE(session_->click(session_->screenWidth() / 2, session_->screenHeight() / 2, 3));
    const auto clicked = [&] {
        // The newline belongs to the search, so only a completely written line counts.
        return host::KernelFile::read(window->keyLog).value_or("").find("click 3\n") != std::string::npos;
    };
    EXPECT_TRUE(waitFor(clicked, 10000, 100)) << host::KernelFile::read(window->keyLog).value_or("");

    // Names that are no key, and points off the screen, are refused.
    EXPECT_FALSE(session_->pressKeys({"Shift_L", "corvella-no-such-key"}));
    EXPECT_FALSE(session_->click(-1, 10));
    // Rows run from 0 to the height less one, so the height itself is the first row off the
    // screen.
    EXPECT_FALSE(session_->click(10, session_->screenHeight()));
    // The point is a valid one here, which leaves button 4 as the reason for the refusal.
    EXPECT_FALSE(session_->click(10, 10, 4));

    window->process->terminate();
    // Waiting for the exit means the window's process has ended before the test returns.
    window->process->waitForExit();
}

TEST_P(GnomeShellSessionTest, ScreenshotShowsTheComposedScreen) {
    expectScreenshotShowsTheComposedScreen(*session_);
}

TEST_P(GnomeShellSessionTest, AppIndicatorExtensionBecomesActive) {
    ASSERT_TRUE(session_->enableExtension("ubuntu-appindicators@ubuntu.com"));
    // Active means it serves the status-notifier watcher on the session bus.
    const QString name = QStringLiteral("corvella-gnome-session-watcher");
    // Declared outside the block so that the result outlives the connection, which is closed
    // before the check.
    bool watcher = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(session_->sessionBusAddress(), name);
        // The name is polled because it may appear on the bus some time after enableExtension has
        // returned.
        watcher = waitFor(
            [&] {
                return bus.interface()
                    ->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"))
                    .value();
            },
            15000, 100);
    }
    QDBusConnection::disconnectFromBus(name);
    EXPECT_TRUE(watcher);
    EXPECT_FALSE(session_->enableExtension("corvella-no-such-extension@example.org"));
}

// Each TEST_P above runs once per kind, on X11 and on Wayland.
INSTANTIATE_TEST_SUITE_P(Kinds, GnomeShellSessionTest, ::testing::Values(Kind::x11, Kind::wayland),
                         kindTestName);

TEST(GnomeShellSessionEnd, AKilledTestProgramLeavesNoProcessOfItsSessionBehind) {
    // The string repeats this test's suite and name, so a rename has to change both.
    expectNoLeftoversOfAKilledSession(
        "GnomeShellSessionEnd.AKilledTestProgramLeavesNoProcessOfItsSessionBehind", [](std::string* whyNot) {
            // A null session means it could not be started; the callback then returns no home.
            GnomeShellSession* session = GnomeShellSession::shared(Kind::x11, whyNot);
            // The window adds a client process to the session, one more that must not outlive it.
            // Its result is not needed.
            if (session)
                (void)session->openNativeWindow("Corvella left behind");
            return session ? std::optional<fs::path>(session->home()) : std::nullopt;
        });
}

} // namespace
} // namespace corvella::test
