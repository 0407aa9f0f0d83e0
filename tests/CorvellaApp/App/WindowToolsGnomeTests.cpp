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
#include <QRect>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

// The logs of the program's launches in the session, by name.
std::set<std::string> programLogNames(GnomeShellSession& session) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(session.logFolder()))
        if (entry.path().filename().string().ends_with("-corvella.log"))
            names.insert(entry.path().filename().string());
    return names;
}

// What the program's logs say so far, leaving out those of launches before `earlier` (the shared
// session's earlier tests).
std::string programLogs(GnomeShellSession& session, const std::set<std::string>& earlier = {}) {
    std::string logs;
    for (const std::string& name : programLogNames(session))
        if (!earlier.contains(name))
            logs += host::KernelFile::read(session.logFolder() / name).value_or("");
    return logs;
}

// How often `text` stands in `logs`.
int countOf(const std::string& logs, const std::string& text) {
    int count = 0;
    for (std::size_t at = logs.find(text); at != std::string::npos; at = logs.find(text, at + text.size()))
        ++count;
    return count;
}

// A part of the screen in a screenshot where the window placed first on an empty desktop shows
// (the shell places it at the top left, below the bar).
QImage middleOf(const fs::path& png) {
    const QImage shot(QString::fromStdString(png.string()));
    return shot.isNull() ? shot : shot.copy(100, 200, 200, 100);
}

// A test of the program started in the session with its extension answering it, watched through a
// connection of the test's own to the session's bus that only looks.
class WindowToolsGnomeTest : public DesktopSessionTest<GnomeShellSession> {
protected:
    void SetUp() override {
        DesktopSessionTest::SetUp();
        if (session_)
            earlierLogs_ = programLogNames(*session_);
    }
    void TearDown() override {
        // Whatever the test got to, what it started ends here: a program or a window kept above
        // left running would take the next test's shortcut, name or focus in the shared session.
        if (corvella_) {
            corvella_->terminate();
            (void)corvella_->waitForEnd(20);
        }
        for (const auto& process : started_)
            process->terminate();
        for (const auto& process : started_)
            (void)process->waitForEnd(10);
        started_.clear();
        if (!look_.isEmpty()) {
            bus_.unregisterService(QStringLiteral("com.morvantelsie.Corvella"));
            QDBusConnection::disconnectFromBus(look_);
        }
        corvella_.reset();
        bus_ = QDBusConnection(QString());
        DesktopSessionTest::TearDown();
    }

    // What this test's launches of the program logged so far.
    std::string logs() const { return programLogs(*session_, earlierLogs_); }

    // `process`, ended when the test ends, however it ends.
    std::shared_ptr<host::ChildProcess> ended(std::shared_ptr<host::ChildProcess> process) {
        if (process)
            started_.push_back(process);
        return process;
    }
    std::optional<GnomeShellSession::NativeWindow> ended(std::optional<GnomeShellSession::NativeWindow> window) {
        if (window)
            started_.push_back(window->process);
        return window;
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

    // Waits until this test's program logs hold `text` `times` times.
    bool waitForLog(const std::string& text, int times = 1, int timeoutMs = 30000) const {
        return QTest::qWaitFor([&] { return countOf(logs(), text) >= times; }, timeoutMs);
    }

    // The program has started its features: it watches drags (the drop zone follows the settings
    // once they are read), the last of what these tests use to be set up.
    void waitForLaunch() const {
        ASSERT_TRUE(waitForLog("watching drags to summon the shelf")) << logs();
    }

    // The switcher has Alt+Tab: the shell holds it for the program, once the shell's own switcher
    // has let go of it.
    void waitForSwitcher() const {
        ASSERT_TRUE(waitForLog("switcher: listening to Alt+Tab")) << logs();
    }

    // Asks the running program to pin the window in front (the shortcut's command) until its log
    // says `pinned`: a window that has only just shown may not have the focus yet.
    bool pinFrontWindow(const std::string& pinned) const {
        return QTest::qWaitFor(
            [&] {
                if (countOf(logs(), pinned) > 0)
                    return true;
                return session_->run(program, {"--hot-key", "pinWindow"}).exitCode == 0 &&
                       QTest::qWaitFor([&] { return countOf(logs(), pinned) > 0; }, 3000);
            },
            30000);
    }

    // Takes screenshots into `png` until `shows` holds of one; false when none does in time.
    bool screenshotUntil(const fs::path& png, const std::function<bool(const fs::path&)>& shows) const {
        return QTest::qWaitFor([&] { return session_->screenshot(png) && shows(png); }, 20000);
    }

    QDBusConnection bus_{QString()};
    std::shared_ptr<host::ChildProcess> corvella_;

private:
    QString look_;
    std::set<std::string> earlierLogs_;
    std::vector<std::shared_ptr<host::ChildProcess>> started_;
};

TEST_P(WindowToolsGnomeTest, AFileDraggedFromANativeWindowToTheTopEdgeSummonsTheShelf) {
    const fs::path pictures = picturesFolder();
    const TemporaryDirectory folder;
    const fs::path dragged = folder.write("report.txt", "a report");

    ASSERT_NO_FATAL_FAILURE(launchProgram("corvella-window-tools-look")) << "see " << session_->logFile();
    // Anyone else is refused.
    const QDBusMessage refused = bus_.call(QDBusMessage::createMethodCall(
        QStringLiteral("com.morvantelsie.Corvella.Shell"), QStringLiteral("/com/morvantelsie/Corvella/Shell"),
        QStringLiteral("com.morvantelsie.Corvella.Shell1"), QStringLiteral("GetWindows")));
    EXPECT_EQ(refused.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
    ASSERT_NO_FATAL_FAILURE(waitForLaunch());
    // The file's window in front, over the window the program shows at its launch.
    const ScopedEnvironment authority("XAUTHORITY", session_->xAuthority());
    Display* display = XOpenDisplay(session_->xDisplay().c_str());
    ASSERT_TRUE(display);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return showsWindowNamed(display, DefaultRootWindow(display), "Corvella"); }, 20000))
        << "the program's window did not show";
    const auto source = ended(session_->openDragSource("Corvella file source", dragged));
    ASSERT_TRUE(source);

    // Pushed against the middle of the screen's top edge, the drag brings the shelf.
    const int width = session_->screenWidth();
    ASSERT_TRUE(session_->drag(width / 2 - 300, 500, width / 2, 0, 30, false));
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

TEST_P(WindowToolsGnomeTest, APinnedNativeWindowStaysAboveAndIsLetGoWhenCorvellaIsKilled) {
    const fs::path pictures = picturesFolder();
    ASSERT_NO_FATAL_FAILURE(launchProgram("corvella-window-tools-pin"));
    ASSERT_NO_FATAL_FAILURE(waitForLaunch());
    // Alt+Tab is the program's once it has taken it from the shell's own switcher.
    const auto switcherKeys = [&] {
        return session_->run("gsettings", {"get", "org.gnome.desktop.wm.keybindings", "switch-applications"})
            .output;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return switcherKeys().find("<Alt>Tab") == std::string::npos; }, 15000))
        << switcherKeys() << logs();
    const fs::path empty = pictures / "wayland-pin-empty.png";
    ASSERT_TRUE(session_->screenshot(empty));

    // The text editor (a native window of an application) in front, at its own size (the shell
    // keeps no maximized window above the others), pinned by the shortcut's command once it shows.
    const TemporaryDirectory folder;
    auto editor = ended(session_->launch("gnome-text-editor", {folder.write("notes.txt", "").string()},
                                         {{"GDK_BACKEND", "wayland"}}));
    ASSERT_TRUE(screenshotUntil(pictures / "wayland-pin-editor.png",
                                [&](const fs::path& shot) { return middleOf(shot) != middleOf(empty); }))
        << "the editor did not show";
    ASSERT_TRUE(pinFrontWindow("kept above by the window manager")) << logs();
    ASSERT_TRUE(session_->screenshot(pictures / "wayland-pin-before.png"));

    // Another native window opens, maximized: the editor kept above covers it, so the shell gives
    // it no focus. Alt+Tab switches between the two, and a click into the other window gives it
    // the focus: the pinned one stays above it all along.
    const auto other =
        ended(session_->openNativeWindow("Corvella other window", "com.example.Other", /*focused=*/false));
    ASSERT_TRUE(other);
    ASSERT_NO_FATAL_FAILURE(waitForSwitcher());
    ASSERT_TRUE(session_->pressKeys({"Alt_L", "Tab"}));
    ASSERT_TRUE(waitForLog("switcher: brought tile")) << logs();
    // The switch holds the pointer until it ends: the click is made again until the window has it.
    const auto clicked = [&] {
        return host::KernelFile::read(other->keyLog).value_or("").find("click 1") != std::string::npos;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return session_->click(session_->screenWidth() / 2, session_->screenHeight() - 100) &&
                   QTest::qWaitFor(clicked, 3000);
        },
        20000))
        << "the click did not reach the other window";
    ASSERT_TRUE(session_->screenshot(pictures / "wayland-pin-after-click.png"));
    EXPECT_EQ(middleOf(pictures / "wayland-pin-before.png"),
              middleOf(pictures / "wayland-pin-after-click.png"))
        << "the pinned window did not stay above; see " << pictures << " and " << logs();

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
    EXPECT_TRUE(screenshotUntil(pictures / "wayland-pin-let-go.png", [&](const fs::path& shot) {
        return middleOf(pictures / "wayland-pin-before.png") != middleOf(shot);
    }));
    bus_.unregisterService(QStringLiteral("com.morvantelsie.Corvella"));
    editor->terminate();
    other->process->terminate();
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
        << switcherKeys() << logs();
    ASSERT_NO_FATAL_FAILURE(waitForSwitcher());
    // Two applications' native windows open over the program's own, one after the other.
    const auto earlier = ended(session_->openNativeWindow("Corvella switch earlier", "com.example.Earlier"));
    ASSERT_TRUE(earlier);
    const auto front = ended(session_->openNativeWindow("Corvella switch front", "com.example.Front"));
    ASSERT_TRUE(front);
    const fs::path before = pictures / "wayland-switcher-before.png";
    ASSERT_TRUE(session_->screenshot(before));

    ASSERT_TRUE(session_->sendKey("Alt_L", true));
    ASSERT_TRUE(session_->pressKeys({"Tab"}));
    ASSERT_TRUE(waitForLog(" tiles in ")) << logs();
    // The panel shows once Alt has been held a moment: the screen changes.
    const fs::path shot = pictures / "wayland-switcher-native-windows.png";
    // It stands in the middle of the screen.
    const auto middle = [&](const fs::path& png) {
        const QImage taken(QString::fromStdString(png.string()));
        return taken.isNull() ? taken
                              : taken.copy(taken.width() / 2 - 100, taken.height() / 2 - 50, 200, 100);
    };
    EXPECT_TRUE(screenshotUntil(shot, [&](const fs::path& taken) { return middle(taken) != middle(before); }))
        << "the panel did not show";
    ASSERT_TRUE(session_->sendKey("Alt_L", false));

    // The earlier window has the keyboard now: a key typed goes there.
    ASSERT_TRUE(waitForLog("switcher: brought tile")) << logs();
    ASSERT_TRUE(session_->pressKeys({"x"}));
    const auto typed = [](const GnomeShellSession::NativeWindow& window, const std::string& line) {
        return host::KernelFile::read(window.keyLog).value_or("").find(line) != std::string::npos;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return typed(*earlier, "press x"); }, 5000)) << "see " << shot << "\n"
                                                                                   << logs();
    EXPECT_FALSE(typed(*front, "press x"));
    // The one used before the front one chosen (a window an earlier test of the shared session
    // closed may still be on the way out, a tile after them).
    EXPECT_NE(logs().find("switcher: focus tile 1 of "), std::string::npos)
        << logs();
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
        << switcherKeys() << logs();
    // And GNOME's own switcher has it again: Alt+Tab goes back to the front window. The shell
    // binds the key again once it has heard of the setting: until then a y typed after Alt+Tab
    // lands in the earlier window, and both are tried again.
    const auto ys = [&] {
        const auto count = [](const GnomeShellSession::NativeWindow& window) {
            return countOf(host::KernelFile::read(window.keyLog).value_or(""), "press y");
        };
        return count(*earlier) + count(*front);
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const int typedBefore = ys();
            if (!session_->pressKeys({"Alt_L", "Tab"}) || !session_->pressKeys({"y"}) ||
                !QTest::qWaitFor([&] { return ys() > typedBefore; }, 5000))
                return false;
            return typed(*front, "press y");
        },
        20000))
        << "GNOME's Alt+Tab does not work";
    earlier->process->terminate();
    front->process->terminate();
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowToolsGnomeTest, ::testing::Values(Kind::wayland), kindTestName);

// A top-level window of the X display, where it stands on the root.
struct TopLevel {
    Window id = 0;
    std::string className;
    QRect frame;
    // _GTK_FRAME_EXTENTS: left, right, top, bottom; empty when it names none.
    std::vector<long> extents;
};

std::vector<TopLevel> viewableTopLevels(Display* display) {
    std::vector<TopLevel> found;
    const Window root = DefaultRootWindow(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), 0, 4096,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) != Success || !data)
        return found;
    const std::vector<Window> clients(reinterpret_cast<Window*>(data), reinterpret_cast<Window*>(data) + count);
    XFree(data);
    for (const Window client : clients) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, client, &attributes) || attributes.map_state != IsViewable)
            continue;
        TopLevel window{.id = client, .className = {}, .frame = {}, .extents = {}};
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child);
        window.frame = QRect(x, y, attributes.width, attributes.height);
        XClassHint hint{};
        if (XGetClassHint(display, client, &hint)) {
            window.className = hint.res_class ? hint.res_class : "";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        unsigned char* extents = nullptr;
        if (XGetWindowProperty(display, client, XInternAtom(display, "_GTK_FRAME_EXTENTS", False), 0, 4, False,
                               XA_CARDINAL, &type, &format, &count, &after, &extents) == Success &&
            extents) {
            if (format == 32 && count == 4)
                window.extents.assign(reinterpret_cast<long*>(extents), reinterpret_cast<long*>(extents) + 4);
            XFree(extents);
        }
        found.push_back(std::move(window));
    }
    return found;
}

using WindowToolsGnomeX11Test = WindowToolsGnomeTest;

// GNOME on X11 keeps no other application's window above for the program: a pinned window gets a
// live copy over it. The copy of a window that draws its own frame and shadow (a GTK 4 one, whose
// margins _GTK_FRAME_EXTENTS names) stands exactly where the window the user sees is, without the
// shadow around it, once another window is in front.
TEST_P(WindowToolsGnomeX11Test, APinnedWindowsCopyStandsOnTheWindowItselfWithoutItsShadow) {
    const fs::path pictures = picturesFolder();
    corvella_ = session_->launch(program, {});
    ASSERT_NO_FATAL_FAILURE(waitForLaunch());
    const ScopedEnvironment authority("XAUTHORITY", session_->xAuthority());
    Display* display = XOpenDisplay(session_->xDisplay().c_str());
    ASSERT_TRUE(display);
    const auto editorWindow = [&]() -> std::optional<TopLevel> {
        for (const TopLevel& window : viewableTopLevels(display))
            if (window.className.find("TextEditor") != std::string::npos ||
                window.className.find("text-editor") != std::string::npos)
                return window;
        return std::nullopt;
    };

    const TemporaryDirectory folder;
    auto editor = ended(session_->launch("gnome-text-editor", {folder.write("notes.txt", "").string()},
                                         {{"GDK_BACKEND", "x11"}}));
    std::optional<TopLevel> pinned;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pinned = editorWindow();
            return pinned && !pinned->extents.empty();
        },
        30000))
        << "the editor did not show, or names no frame extents";
    ASSERT_TRUE(pinFrontWindow("pinned a window of")) << logs();

    // Another window in front: the copy shows over it.
    const auto other = ended(session_->openNativeWindow("Corvella other window", "com.example.Other"));
    ASSERT_TRUE(other);
    pinned = editorWindow();
    ASSERT_TRUE(pinned);
    const QRect own = pinned->frame.adjusted(int(pinned->extents[0]), int(pinned->extents[2]),
                                             -int(pinned->extents[1]), -int(pinned->extents[3]));
    std::vector<QRect> copies;
    const bool copyShown = QTest::qWaitFor(
        [&] {
            copies.clear();
            for (const TopLevel& window : viewableTopLevels(display))
                if (window.className == "corvella" || window.className == "Corvella")
                    copies.push_back(window.frame);
            return std::ranges::find(copies, own) != copies.end();
        },
        20000);
    // And it shows the window: where the editor stands, the screen is not the other window's.
    const fs::path shot = pictures / "x11-pinned-copy.png";
    const bool copyDrawn = copyShown && screenshotUntil(shot, [&](const fs::path& png) {
        const QImage taken(QString::fromStdString(png.string()));
        return !taken.isNull() && taken.valid(own.center()) &&
               taken.pixel(own.center()) != taken.pixel(taken.width() - 20, taken.height() - 20);
    });
    XCloseDisplay(display);
    EXPECT_TRUE(copyDrawn) << "the copy draws nothing of the window; see " << shot;
    EXPECT_TRUE(copyShown) << "the editor stands at " << pinned->frame.x() << "," << pinned->frame.y() << " "
                           << pinned->frame.width() << "x" << pinned->frame.height() << ", itself at " << own.x()
                           << "," << own.y() << " " << own.width() << "x" << own.height() << "; "
                           << copies.size() << " windows of the program; see " << shot << "\n"
                           << logs();
    corvella_->terminate();
    editor->terminate();
    other->process->terminate();
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowToolsGnomeX11Test, ::testing::Values(Kind::x11), kindTestName);

} // namespace
} // namespace corvella::test
