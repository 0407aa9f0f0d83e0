// Corvella on GNOME under Wayland with its shell extension loaded, as after the login that follows
// the first start: the program takes its bus name, the extension answers it alone, and a file
// dragged out of a native window to the top edge summons the shelf.
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/GnomeShellSession.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvella::test {
namespace {

namespace fs = std::filesystem;
using Kind = GnomeShellSession::Kind;

const std::string program = CORVELLA_TEST_PROGRAM;
const fs::path extensionBuilds = CORVELLA_SHELL_EXTENSION_BUILDS;
const std::string uuid = CORVELLA_SHELL_EXTENSION_UUID;

const bool installed = [] {
    GnomeShellSession::installExtensionAtStart(extensionBuilds / "legacy" / uuid);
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

using WindowToolsGnomeTest = DesktopSessionTest<GnomeShellSession>;

TEST_P(WindowToolsGnomeTest, AFileDraggedFromANativeWindowToTheTopEdgeSummonsTheShelf) {
    const char* debug = std::getenv("CORVELLA_GNOME_DEBUG");
    const fs::path pictures = debug ? fs::path(debug) : session_->logFolder();
    const TemporaryDirectory folder;
    const fs::path dragged = folder.write("report.txt", "a report");
    const auto source = session_->openDragSource("Corvella file source", dragged);
    ASSERT_TRUE(source);

    const QString look = QStringLiteral("corvella-window-tools-look");
    QDBusConnection bus = QDBusConnection::connectToBus(session_->sessionBusAddress(), look);
    const auto owned = [&](const char* name) {
        return bus.interface()->isServiceRegistered(QString::fromLatin1(name)).value();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return owned("com.morvantelsie.Corvella.Shell"); }, 20000));
    auto corvella = session_->launch(program, {});
    // The program takes its name, which the extension answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return owned("com.morvantelsie.Corvella"); }, 20000))
        << "see " << session_->logFile();
    // Anyone else is refused.
    const QDBusMessage refused = bus.call(QDBusMessage::createMethodCall(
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
        [&] { return showsWindowNamed(display, DefaultRootWindow(display), "Drop Zone"); }, 10000);
    session_->screenshot(pictures / "wayland-shelf-from-native-drag.png");
    ASSERT_TRUE(session_->releaseDrag());
    XCloseDisplay(display);
    EXPECT_TRUE(shelf) << "see " << session_->logFile() << " and "
                       << (pictures / "wayland-shelf-from-native-drag.png");
    corvella->terminate();
    source->terminate();
    QDBusConnection::disconnectFromBus(look);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowToolsGnomeTest, ::testing::Values(Kind::wayland), kindTestName);

} // namespace
} // namespace corvella::test
