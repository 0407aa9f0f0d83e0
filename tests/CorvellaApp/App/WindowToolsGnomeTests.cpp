// Corvella on GNOME under Wayland with its shell extension loaded, as after the login that follows
// the first start: the program takes its bus name, the extension answers it alone, a file dragged
// out of a native window to the top edge summons the shelf, and Alt+Tab switches between native
// windows.
#include "Host/Linux/Files/KernelFile.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/GnomeShellSession.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace corvella::test {
namespace {

namespace fs = std::filesystem;
using Kind = GnomeShellSession::Kind;

const std::string program = CORVELLA_TEST_PROGRAM;
const fs::path extensionBuilds = CORVELLA_SHELL_EXTENSION_BUILDS;
const std::string uuid = CORVELLA_SHELL_EXTENSION_UUID;

const bool installed = [] {
    GnomeShellSession::installExtensionAtStart(extensionBuilds, uuid);
    return true;
}();

// Whether a viewable window named `name` is anywhere below `window` on the X display.
bool showsWindowNamed(Display* display, Window window, const std::string& name) {
    XWindowAttributes attributes{};
    char* title = nullptr;
    bool shown = false;
    if (XFetchName(display, window, &title) && title) {
        shown = name == title && XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable;
        XFree(title);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!shown && XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !shown; ++i)
            shown = showsWindowNamed(display, children[i], name);
    }
    if (children)
        XFree(children);
    return shown;
}

// A test of the program started in the session with its extension answering it, watched through a
// connection of the test's own to the session's bus that only looks.
class WindowToolsGnomeTest : public DesktopSessionTest<GnomeShellSession> {
protected:
    void TearDown() override {
        if (!look_.isEmpty())
            QDBusConnection::disconnectFromBus(look_);
        corvella_.reset();
        bus_ = QDBusConnection(QString());
        DesktopSessionTest::TearDown();
    }

    // Where the screenshots go: the folder CORVELLA_GNOME_DEBUG names, else the session's log folder.
    fs::path picturesFolder() const {
        const char* debug = std::getenv("CORVELLA_GNOME_DEBUG");
        return debug ? fs::path(debug) : session_->logFolder();
    }

    // Connects `bus_` as `look`, waits for the extension's name, then launches the program
    // (`corvella_`) and waits for its name.
    void launchProgram(const char* look) {
        look_ = QString::fromLatin1(look);
        bus_ = QDBusConnection::connectToBus(session_->sessionBusAddress(), look_);
        ASSERT_TRUE(QTest::qWaitFor([&] { return owned("com.morvantelsie.Corvella.Shell"); }, 20000));
        corvella_ = session_->launch(program, {});
        // The program takes its name, which the extension answers.
        ASSERT_TRUE(QTest::qWaitFor([&] { return owned("com.morvantelsie.Corvella"); }, 20000));
    }

    bool owned(const char* name) const {
        return bus_.interface()->isServiceRegistered(QString::fromLatin1(name)).value();
    }

    QDBusConnection bus_{QString()};
    std::shared_ptr<host::ChildProcess> corvella_;

private:
    QString look_;
};

TEST_P(WindowToolsGnomeTest, AFileDraggedFromANativeWindowToTheTopEdgeSummonsTheShelf) {
    const fs::path pictures = picturesFolder();
    const TemporaryDirectory folder;
    const fs::path dragged = folder.write("report.txt", "a report");
    const auto source = session_->openDragSource("Corvella file source", dragged);
    ASSERT_TRUE(source);

    ASSERT_NO_FATAL_FAILURE(launchProgram("corvella-window-tools-look")) << "see " << session_->logFile();
    // Anyone else is refused.
    const QDBusMessage refused = bus_.call(QDBusMessage::createMethodCall(
        QStringLiteral("com.morvantelsie.Corvella.Shell"), QStringLiteral("/com/morvantelsie/Corvella/Shell"),
        QStringLiteral("com.morvantelsie.Corvella.Shell1"), QStringLiteral("GetWindows")));
    EXPECT_EQ(refused.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
    // The program's launch settles (its drop zone follows the settings once they are read).
    QTest::qWait(3000);

    // Pushed against the middle of the screen's top edge, the drag brings the shelf.
    const int width = session_->screenWidth();
    ASSERT_TRUE(session_->drag(width / 2 - 300, 500, width / 2, 0, 30, false));
    const ScopedEnvironment authority("XAUTHORITY", session_->xAuthority());
    Display* display = XOpenDisplay(session_->xDisplay().c_str());
    ASSERT_TRUE(display);
    const bool shelf = QTest::qWaitFor(
        [&] { return showsWindowNamed(display, DefaultRootWindow(display), "Drop Zone"); }, 20000);
    session_->screenshot(pictures / "wayland-shelf-from-native-drag.png");
    ASSERT_TRUE(session_->releaseDrag());
    XCloseDisplay(display);
    EXPECT_TRUE(shelf) << "see " << session_->logFile() << " and "
                       << (pictures / "wayland-shelf-from-native-drag.png");
    corvella_->terminate();
    source->terminate();
}

// A part of the screen in a screenshot where the window placed first on an empty desktop shows
// (the shell places it at the top left, below the bar).
QImage middleOf(const fs::path& png) {
    const QImage shot(QString::fromStdString(png.string()));
    return shot.isNull() ? shot : shot.copy(100, 200, 200, 100);
}

TEST_P(WindowToolsGnomeTest, APinnedNativeWindowStaysAboveAndIsLetGoWhenCorvellaIsKilled) {
    const fs::path pictures = picturesFolder();
    ASSERT_NO_FATAL_FAILURE(launchProgram("corvella-window-tools-pin"));
    QTest::qWait(3000);

    // The text editor (a native window of an application) in front, at its own size (the shell
    // keeps no maximized window above the others), pinned by the shortcut's command.
    const TemporaryDirectory folder;
    auto editor = session_->launch("gnome-text-editor", {folder.write("notes.txt", "").string()},
                                   {{"GDK_BACKEND", "wayland"}});
    QTest::qWait(4000);
    ASSERT_EQ(session_->run(program, {"--hot-key", "pinWindow"}).exitCode, 0);
    QTest::qWait(1500);
    ASSERT_TRUE(session_->screenshot(pictures / "wayland-pin-before.png"));

    // Another native window opens and is switched to with GNOME's own Alt+Tab, then clicked: the
    // pinned one stays above it.
    const auto other = session_->openDragSource("Corvella other window", folder.write("x.txt", "x"));
    ASSERT_TRUE(other);
    QTest::qWait(2000);
    ASSERT_TRUE(session_->pressKeys({"Alt_L", "Tab"}));
    QTest::qWait(1000);
    ASSERT_TRUE(session_->click(session_->screenWidth() / 2, session_->screenHeight() - 100));
    QTest::qWait(1000);
    ASSERT_TRUE(session_->screenshot(pictures / "wayland-pin-after-click.png"));
    EXPECT_EQ(middleOf(pictures / "wayland-pin-before.png"),
              middleOf(pictures / "wayland-pin-after-click.png"))
        << "the pinned window did not stay above; see " << pictures << " and " << [&] {
               std::string logs;
               for (const auto& entry : fs::directory_iterator(session_->logFolder()))
                   if (entry.path().filename().string().ends_with("-corvella.log"))
                       logs += host::KernelFile::read(entry.path()).value_or("");
               return logs;
           }();

    // Killed without a word: the extension lets the window go.
    const QDBusReply<uint> programPid =
        bus_.interface()->servicePid(QStringLiteral("com.morvantelsie.Corvella"));
    ASSERT_TRUE(programPid.isValid());
    ASSERT_EQ(::kill(pid_t(programPid.value()), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owned("com.morvantelsie.Corvella"); }, 5000));
    ASSERT_TRUE(bus_.registerService(QStringLiteral("com.morvantelsie.Corvella")));
    QDBusMessage list = QDBusMessage::createMethodCall(
        QStringLiteral("com.morvantelsie.Corvella.Shell"), QStringLiteral("/com/morvantelsie/Corvella/Shell"),
        QStringLiteral("com.morvantelsie.Corvella.Shell1"), QStringLiteral("GetWindows"));
    std::string above;
    int found = 0;
    qulonglong otherId = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QDBusMessage reply = bus_.call(list);
            if (reply.type() != QDBusMessage::ReplyMessage)
                return false;
            above.clear();
            found = 0;
            const QDBusArgument windows = reply.arguments().first().value<QDBusArgument>();
            windows.beginArray();
            while (!windows.atEnd()) {
                QVariantMap window;
                windows >> window;
                ++found;
                const auto value = [&](const char* key) {
                    QVariant entry = window.value(QString::fromLatin1(key));
                    return entry.canConvert<QDBusVariant>() ? entry.value<QDBusVariant>().variant() : entry;
                };
                if (value("title").toString() == QLatin1String("Corvella other window"))
                    otherId = value("id").toULongLong();
                if (value("above").toBool())
                    above += value("title").toString().toStdString();
            }
            windows.endArray();
            return true;
        },
        5000));
    EXPECT_GE(found, 2);
    EXPECT_EQ(above, "") << "still above after the kill";
    // And now the other window comes over it when brought to the front: the picture changes.
    ASSERT_NE(otherId, 0u);
    QDBusMessage activate = QDBusMessage::createMethodCall(
        QStringLiteral("com.morvantelsie.Corvella.Shell"), QStringLiteral("/com/morvantelsie/Corvella/Shell"),
        QStringLiteral("com.morvantelsie.Corvella.Shell1"), QStringLiteral("Activate"));
    activate.setArguments({QVariant::fromValue(otherId)});
    ASSERT_EQ(bus_.call(activate).type(), QDBusMessage::ReplyMessage);
    QTest::qWait(1500);
    ASSERT_TRUE(session_->screenshot(pictures / "wayland-pin-let-go.png"));
    EXPECT_NE(middleOf(pictures / "wayland-pin-before.png"), middleOf(pictures / "wayland-pin-let-go.png"));
    bus_.unregisterService(QStringLiteral("com.morvantelsie.Corvella"));
    editor->terminate();
    other->terminate();
}

// What the program's logs say so far.
std::string programLogs(GnomeShellSession& session) {
    std::string logs;
    for (const auto& entry : fs::directory_iterator(session.logFolder()))
        if (entry.path().filename().string().ends_with("-corvella.log"))
            logs += host::KernelFile::read(entry.path()).value_or("");
    return logs;
}

// Alt+Tab, taken from the shell's own switcher: Corvella's switcher opens over native windows with
// their pictures, the one used before the front one chosen, and letting go of Alt gives it the
// keyboard. When the program ends GNOME's own switcher gets its Alt+Tab back, and it works again.
TEST_P(WindowToolsGnomeTest, TheSwitcherListsAndFocusesANativeWindowWithItsPicture) {
    const fs::path pictures = picturesFolder();
    ASSERT_NO_FATAL_FAILURE(launchProgram("corvella-window-tools-switch"));
    // The shortcut is taken from the shell's own switcher once the launch has settled.
    const auto switcherKeys = [&] {
        return session_->run("gsettings", {"get", "org.gnome.desktop.wm.keybindings", "switch-applications"})
            .output;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return switcherKeys().find("<Alt>Tab") == std::string::npos; }, 15000))
        << switcherKeys() << programLogs(*session_);
    // Two applications' native windows open over the program's own, one after the other.
    const auto earlier = session_->openNativeWindow("Corvella switch earlier", "com.example.Earlier");
    ASSERT_TRUE(earlier);
    const auto front = session_->openNativeWindow("Corvella switch front", "com.example.Front");
    ASSERT_TRUE(front);
    QTest::qWait(1000);

    ASSERT_TRUE(session_->sendKey("Alt_L", true));
    ASSERT_TRUE(session_->pressKeys({"Tab"}));
    QTest::qWait(2000);
    const fs::path shot = pictures / "wayland-switcher-native-windows.png";
    ASSERT_TRUE(session_->screenshot(shot));
    ASSERT_TRUE(session_->sendKey("Alt_L", false));

    // The earlier window has the keyboard now: a key typed goes there.
    QTest::qWait(1500);
    ASSERT_TRUE(session_->pressKeys({"x"}));
    const auto typed = [](const GnomeShellSession::NativeWindow& window, const std::string& line) {
        return host::KernelFile::read(window.keyLog).value_or("").find(line) != std::string::npos;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return typed(*earlier, "press x"); }, 5000)) << "see " << shot << "\n"
                                                                                   << programLogs(*session_);
    EXPECT_FALSE(typed(*front, "press x"));
    // Two tiles, the one used before the front one chosen.
    EXPECT_NE(programLogs(*session_).find("switcher: focus tile 1 of 2"), std::string::npos)
        << programLogs(*session_);
    // The switcher's keys reached no application.
    EXPECT_FALSE(typed(*front, "press Tab"));
    EXPECT_FALSE(typed(*earlier, "press Tab"));

    // Ended (its own process only: the watchdog it started gives the shortcut back).
    const QDBusReply<uint> programPid =
        bus_.interface()->servicePid(QStringLiteral("com.morvantelsie.Corvella"));
    ASSERT_TRUE(programPid.isValid());
    ASSERT_EQ(::kill(pid_t(programPid.value()), SIGTERM), 0);
    ASSERT_TRUE(corvella_->waitForEnd(20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return switcherKeys().find("<Alt>Tab") != std::string::npos; }, 10000))
        << switcherKeys() << programLogs(*session_);
    // And GNOME's own switcher has it again: Alt+Tab goes back to the front window.
    QTest::qWait(1000);
    ASSERT_TRUE(session_->pressKeys({"Alt_L", "Tab"}));
    QTest::qWait(1500);
    ASSERT_TRUE(session_->pressKeys({"y"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return typed(*front, "press y"); }, 5000))
        << "GNOME's Alt+Tab does not work";
    earlier->process->terminate();
    front->process->terminate();
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowToolsGnomeTest, ::testing::Values(Kind::wayland), kindTestName);

} // namespace
} // namespace corvella::test
