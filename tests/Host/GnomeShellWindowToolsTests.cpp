// Corvella's GNOME Shell extension, called by the program's binding in a real GNOME Wayland
// session where it was enabled before the shell started: native windows listed, pictured, kept
// above and pasted into; the switcher's keys held by the shell; the gate that answers the owner of
// the program's name alone; and the module build checked by gjs's own module loader.
#include "CorvellaCore/Domain/WindowProperties.h"
#include "Host/Linux/Files/KernelFile.h"
#include "Host/Linux/LinuxWorkspace.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Shell/GnomeShellExtension.h"
#include "Host/Linux/Shell/GnomeShellKeyboardTap.h"
#include "Host/Linux/Shell/GnomeShellWindowTools.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/Linux/X11/LinuxAccessibility.h"
#include "Host/Linux/X11/LinuxDragMonitor.h"
#include "Host/Linux/X11/LinuxKeyboardEvents.h"
#include "Host/Linux/X11/LinuxScreenCapture.h"
#include "Host/Linux/X11/LinuxWindowServer.h"
#include "Host/Simulated/SimulatedClock.h"
#include "Host/Simulated/SimulatedMainQueue.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/GnomeShellSession.h"
#include "tests/support/TemporaryDirectory.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvella::test {
namespace {

namespace fs = std::filesystem;
using Kind = GnomeShellSession::Kind;
using Tools = host::GnomeShellWindowTools;

const fs::path extensionBuilds = CORVELLA_SHELL_EXTENSION_BUILDS;
const std::string uuid = CORVELLA_SHELL_EXTENSION_UUID;

// The shells of this program come up with the extension as a login after its install leaves it.
const bool installed = [] {
    GnomeShellSession::installExtensionAtStart(extensionBuilds, uuid);
    return true;
}();

// A connection of its own to the session's bus, as a second program has.
class Connection {
public:
    Connection(GnomeShellSession& session, const char* name)
        : name_(QString::fromLatin1(name)),
          bus_(QDBusConnection::connectToBus(session.sessionBusAddress(), name_)) {}
    ~Connection() { QDBusConnection::disconnectFromBus(name_); }
    QDBusConnection bus() const { return bus_; }

private:
    QString name_;
    QDBusConnection bus_;
};

std::uint64_t focusedOf(Tools& tools) {
    const auto focused = tools.focusedWindow();
    return focused ? *focused : 0;
}

std::optional<Tools::Window> windowTitled(Tools& tools, const std::string& title) {
    const auto listed = tools.windows();
    if (!listed)
        return std::nullopt;
    for (const auto& window : listed->windows)
        if (window.title == title)
            return window;
    return std::nullopt;
}

class GnomeShellWindowToolsTest : public DesktopSessionTest<GnomeShellSession> {
protected:
    void SetUp() override {
        DesktopSessionTest::SetUp();
        if (!session_)
            return;
        // The extension's name is on the bus once the shell has enabled it.
        const Connection look(*session_, "corvella-test-look");
        const QString service = QString::fromLatin1(Tools::serviceName);
        ASSERT_TRUE(
            waitFor([&] { return look.bus().interface()->isServiceRegistered(service).value(); }, 20000, 100))
            << "the extension did not come up";
    }
};

TEST_P(GnomeShellWindowToolsTest, ListsNativeWindowsOnlyToTheOwnerOfTheProgramsName) {
    const auto window = session_->openNativeWindow("Corvella native list");
    ASSERT_TRUE(window);

    // A process that does not own the program's name is refused, whatever it asks.
    Connection stranger(*session_, "corvella-test-stranger");
    Tools strangerTools(host::BusOnDemand(stranger.bus()));
    const auto refused = strangerTools.windows();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), Tools::Failure::refused) << refused.text();
    EXPECT_EQ(strangerTools.paste(0, "ctrl+v").kind(), Tools::Failure::refused);
    EXPECT_FALSE(strangerTools.isRunning());

    Connection program(*session_, "corvella-test-program");
    Tools tools(host::BusOnDemand(program.bus()));
    ASSERT_TRUE(tools.claimProgramName());
    // The gate follows the name's owner: it may hear of it a moment after the name is taken.
    ASSERT_TRUE(waitFor([&] { return tools.windows().ok(); }, 5000, 50));
    EXPECT_TRUE(tools.isRunning());
    // The stranger stays refused while the program runs.
    EXPECT_EQ(strangerTools.windows().kind(), Tools::Failure::refused);

    const auto listed = tools.windows();
    ASSERT_TRUE(listed.ok()) << listed.text();
    const auto native = windowTitled(tools, "Corvella native list");
    ASSERT_TRUE(native);
    EXPECT_TRUE(native->native);
    // The window's own process: the gjs that the session started for it.
    EXPECT_NE(
        host::KernelFile::read("/proc/" + std::to_string(native->pid) + "/cmdline").value_or("").find("gjs"),
        std::string::npos);
    EXPECT_TRUE(native->focused);
    EXPECT_GT(native->width, 100);
    EXPECT_GT(native->height, 100);
    // Most recently used first: the window just opened heads the list.
    EXPECT_EQ(listed->windows.front().id, native->id);
    EXPECT_EQ(tools.focusedWindow().value(), native->id);
    window->process->terminate();
}

TEST_P(GnomeShellWindowToolsTest, FocusesAndPicturesANativeWindowAndPastesIntoIt) {
    const auto first = session_->openNativeWindow("Corvella native first");
    ASSERT_TRUE(first);
    const auto second = session_->openNativeWindow("Corvella native second");
    ASSERT_TRUE(second);
    Connection program(*session_, "corvella-test-program");
    Tools tools(host::BusOnDemand(program.bus()));
    ASSERT_TRUE(tools.claimProgramName());
    ASSERT_TRUE(waitFor([&] { return tools.windows().ok(); }, 5000, 50));
    const auto target = windowTitled(tools, "Corvella native first");
    ASSERT_TRUE(target);

    QSignalSpy focus(&tools, &Tools::focusChanged);
    ASSERT_TRUE(tools.activate(target->id).ok());
    EXPECT_TRUE(waitFor([&] { return focusedOf(tools) == target->id; }, 5000, 50));
    // The signal reaches the program (and the program alone).
    EXPECT_TRUE(waitFor([&] { return !focus.isEmpty(); }, 5000));
    EXPECT_EQ(focus.last().first().toULongLong(), target->id);

    // Its picture, scaled within the size asked, as PNG through a descriptor of ours.
    const auto picture = tools.takePicture(target->id, 320, 200);
    ASSERT_TRUE(picture.ok()) << picture.text();
    EXPECT_LE(picture->width, 320);
    EXPECT_LE(picture->height, 200);
    EXPECT_TRUE(picture->width == 320 || picture->height == 200);
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(picture->png.data()),
                                   qsizetype(picture->png.size()), "PNG"));
    EXPECT_EQ(image.width(), picture->width);
    EXPECT_EQ(image.height(), picture->height);
    EXPECT_FALSE(tools.takePicture(999999, 320, 200).ok());

    // Paste into the other window: it is focused, then gets Ctrl+V from the shell's keyboard.
    const auto other = windowTitled(tools, "Corvella native second");
    ASSERT_TRUE(other);
    ASSERT_TRUE(tools.paste(other->id, "ctrl+v").ok());
    const auto pressed = [&] {
        const std::string log = host::KernelFile::read(second->keyLog).value_or("");
        const auto control = log.find("press Control_L");
        return control != std::string::npos && log.find("press v", control) != std::string::npos &&
               log.find("release v", control) != std::string::npos;
    };
    EXPECT_TRUE(waitFor(pressed, 5000, 50)) << host::KernelFile::read(second->keyLog).value_or("");
    EXPECT_EQ(focusedOf(tools), other->id);
    EXPECT_EQ(tools.paste(other->id, "alt+f4").kind(), Tools::Failure::failed);
    first->process->terminate();
    second->process->terminate();
}

TEST_P(GnomeShellWindowToolsTest, AWindowKeptAboveIsLetGoWhenTheProgramIsKilled) {
    const auto window = session_->openNativeWindow("Corvella native above");
    ASSERT_TRUE(window);
    Connection observer(*session_, "corvella-test-observer");
    // A program that keeps the window above, then is killed without a word.
    const TemporaryDirectory folder;
    const fs::path script = folder.file("keep-above.js");
    std::ofstream(script) << R"(
const {Gio, GLib} = imports.gi;
const bus = Gio.DBus.session;
const call = (method, args, type) => bus.call_sync('com.morvantelsie.Corvella.Shell',
    '/com/morvantelsie/Corvella/Shell', 'com.morvantelsie.Corvella.Shell1', method, args,
    type ? new GLib.VariantType(type) : null, Gio.DBusCallFlags.NONE, 2000, null);
const loop = new GLib.MainLoop(null, false);
Gio.bus_own_name_on_connection(bus, 'com.morvantelsie.Corvella', Gio.BusNameOwnerFlags.NONE, () => {
    GLib.timeout_add(GLib.PRIORITY_DEFAULT, 300, () => {
        const [windows] = call('GetWindows', null, '(aa{sv})').deepUnpack();
        const target = windows.find(w => w.title.deepUnpack() === ARGV[0]);
        call('MakeAbove', new GLib.Variant('(t)', [target.id.deepUnpack()]), null);
        const [after] = call('GetWindows', null, '(aa{sv})').deepUnpack();
        const above = after.find(w => w.title.deepUnpack() === ARGV[0]).above.deepUnpack();
        print(`${above ? 'above' : 'not above'} ${new Gio.Credentials().get_unix_pid()}`);
        return GLib.SOURCE_REMOVE;
    });
}, null);
loop.run();
)";
    const fs::path output = folder.file("keep-above.out");
    auto keeper = session_->launch("sh", {"-c", "exec gjs \"$0\" \"$1\" > \"$2\"", script.string(),
                                          "Corvella native above", output.string()});
    const auto said = [&] { return host::KernelFile::read(output).value_or(""); };
    ASSERT_TRUE(waitFor([&] { return said().ends_with("\n"); }, 10000, 50));
    ASSERT_TRUE(said().starts_with("above ")) << said();
    const pid_t program = std::stoi(said().substr(6));
    ASSERT_EQ(::kill(program, SIGKILL), 0);
    ASSERT_TRUE(keeper->waitForEnd(5));

    // Whoever owns the name next sees the window let go.
    Tools tools(host::BusOnDemand(observer.bus()));
    // The bus frees the name once it has seen the killed process's connection close.
    ASSERT_TRUE(waitFor([&] { return tools.claimProgramName(); }, 5000, 50));
    ASSERT_TRUE(waitFor([&] { return tools.windows().ok(); }, 5000, 50));
    const auto after = windowTitled(tools, "Corvella native above");
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->above);

    // Kept above and let go again by the program itself.
    ASSERT_TRUE(tools.makeAbove(after->id).ok());
    EXPECT_TRUE(windowTitled(tools, "Corvella native above")->above);
    ASSERT_TRUE(tools.unmakeAbove(after->id).ok());
    EXPECT_FALSE(windowTitled(tools, "Corvella native above")->above);
    window->process->terminate();
}

// The program's window bindings, with the extension running: the window list, pictures, focus and
// paste reach native windows, and the permissions they stand for are there.
TEST_P(GnomeShellWindowToolsTest, TheWindowBindingsReachNativeWindowsThroughTheExtension) {
    const auto first = session_->openNativeWindow("Corvella binding first");
    ASSERT_TRUE(first);
    const auto second = session_->openNativeWindow("Corvella binding second");
    ASSERT_TRUE(second);
    Connection program(*session_, "corvella-test-program");
    Tools tools(host::BusOnDemand(program.bus()));
    ASSERT_TRUE(waitFor([&] { return tools.claimProgramName(); }, 5000, 50));
    ASSERT_TRUE(waitFor([&] { return tools.windows().ok(); }, 5000, 50));
    host::GnomeShellExtensionSetup running(host::GnomeShellExtension::State::running);
    const host::GnomeShellWindows shell(running, tools);

    host::LinuxAccessibility accessibility(shell);
    host::SimulatedClock clock;
    host::SimulatedMainQueue queue(clock);
    host::LinuxScreenCapture capture(queue, shell);
    EXPECT_TRUE(accessibility.isProcessTrusted());
    EXPECT_TRUE(capture.preflight());

    // The window list, front to back, with native windows in it.
    host::LinuxWindowServer windowServer(shell);
    const auto list = windowServer.windowList(host::WindowServer::optionOnScreenOnly, 0);
    ASSERT_TRUE(list);
    std::optional<std::int64_t> firstNumber, secondNumber;
    std::vector<std::string> titles;
    for (const auto& entry : *list->array()) {
        const auto* description = entry.dictionary();
        ASSERT_TRUE(description);
        const auto name = description->find(WindowProperty::name);
        const std::string title =
            name != description->end() && name->second.text() ? *name->second.text() : "";
        titles.push_back(title);
        if (title == "Corvella binding first")
            firstNumber = description->at(WindowProperty::number).integerValue();
        if (title == "Corvella binding second")
            secondNumber = description->at(WindowProperty::number).integerValue();
    }
    ASSERT_TRUE(firstNumber && secondNumber);
    // The window opened last is in front.
    EXPECT_EQ(titles.front(), "Corvella binding second");

    // Its picture, at the size asked for the window's size.
    std::optional<WindowSize> askedFor;
    const auto picture = capture.captureWindow(std::uint32_t(*firstNumber), [&](WindowSize points) {
        askedFor = points;
        return std::optional<WindowPixels::PixelSize>(WindowPixels::PixelSize{240, 150});
    });
    ASSERT_TRUE(picture);
    ASSERT_TRUE(askedFor);
    EXPECT_GT(askedFor->width, 200);
    EXPECT_LE(picture->width, 240);
    EXPECT_LE(picture->height, 150);
    EXPECT_EQ(picture->bgra.size(), std::size_t(picture->width) * std::size_t(picture->height) * 4);

    // The keyboard: given to a native window, then the paste keystroke into it.
    host::LinuxKeyboardEvents keyboard(shell);
    EXPECT_TRUE(keyboard.isAvailable());
    EXPECT_FALSE(keyboard.reachesOnlyX11Windows());
    ASSERT_TRUE(keyboard.giveKeyboardTo(std::uint64_t(*firstNumber)).ok());
    EXPECT_TRUE(waitFor([&] { return keyboard.focusedWindow() == std::uint64_t(*firstNumber); }, 5000, 50));
    EXPECT_EQ(keyboard.pasteKeyOfFocusedWindow(), host::PasteKey::controlV);
    ASSERT_TRUE(keyboard.pressPaste(host::PasteKey::controlV).ok());
    const auto pasted = [&] {
        const std::string log = host::KernelFile::read(first->keyLog).value_or("");
        const auto control = log.find("press Control_L");
        return control != std::string::npos && log.find("press v", control) != std::string::npos;
    };
    EXPECT_TRUE(waitFor(pasted, 5000, 50)) << host::KernelFile::read(first->keyLog).value_or("");
    // Activation through the window server's front-process call.
    EXPECT_EQ(windowServer.setFrontProcessWithOptions({}, std::uint32_t(*secondNumber), 0), 0);
    EXPECT_TRUE(waitFor([&] { return keyboard.focusedWindow() == std::uint64_t(*secondNumber); }, 5000, 50));

    // Without the extension, none of this is there under Wayland.
    host::LinuxAccessibility withoutShell;
    host::LinuxWindowServer windowServerWithoutShell;
    EXPECT_FALSE(withoutShell.isProcessTrusted());
    EXPECT_FALSE(windowServerWithoutShell.windowList(host::WindowServer::optionOnScreenOnly, 0));
    first->process->terminate();
    second->process->terminate();
}

// A file dragged out of a native GTK 4 window: the drag watch hears the press, the drag's types
// (taken from the drag-and-drop selection), the pointer as it moves and the release.
TEST_P(GnomeShellWindowToolsTest, TheDragWatchFollowsANativeFileDrag) {
    const TemporaryDirectory folder;
    const fs::path dragged = folder.write("dragged.txt", "dragged");
    const auto source = session_->openDragSource("Corvella drag source", dragged);
    ASSERT_TRUE(source);
    Connection program(*session_, "corvella-test-program");
    Tools tools(host::BusOnDemand(program.bus()));
    ASSERT_TRUE(waitFor([&] { return tools.claimProgramName(); }, 5000, 50));
    // Shown, maximised and focused before the pointer goes there.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto window = windowTitled(tools, "Corvella drag source");
            return window && window->focused && window->width > session_->screenWidth() / 2;
        },
        10000, 100));
    QSignalSpy began(&tools, &Tools::dragBegan);
    host::GnomeShellExtensionSetup running(host::GnomeShellExtension::State::running);

    host::LinuxDragMonitor monitor(std::nullopt, host::GnomeShellWindows(running, tools));
    ASSERT_TRUE(monitor.isAvailable());
    std::vector<host::GlobalMouseEvent::Type> events;
    std::optional<std::int64_t> countAtDown;
    std::vector<std::string> types;
    std::optional<DropZonePoint> pointer;
    const auto subscription = monitor.monitorLeftMouse([&](const host::GlobalMouseEvent& event) {
        events.push_back(event.type);
        if (event.type == host::GlobalMouseEvent::Type::leftDown)
            countAtDown = monitor.dragChangeCount();
        if (event.type == host::GlobalMouseEvent::Type::leftDragged) {
            types = monitor.dragTypes();
            pointer = monitor.pointerLocation();
        }
    });
    const int width = session_->screenWidth();
    ASSERT_TRUE(session_->drag(width / 2, 400, width / 2 + 200, 300, 20, false));
    using Type = host::GlobalMouseEvent::Type;
    EXPECT_TRUE(waitFor([&] { return std::ranges::count(events, Type::leftDragged) >= 2; }, 5000, 20))
        << began.size() << " drags began";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Type::leftDown);
    ASSERT_TRUE(countAtDown);
    EXPECT_NE(monitor.dragChangeCount(), *countAtDown);
    EXPECT_NE(std::ranges::find(types, "text/uri-list"), types.end());
    ASSERT_TRUE(pointer);
    // Where the drag stands, in y-up desktop points, told while it lasts.
    EXPECT_TRUE(
        waitFor([&] { return std::abs(monitor.pointerLocation().x - (width / 2.0 + 200)) < 2; }, 3000, 20))
        << monitor.pointerLocation().x;
    EXPECT_NEAR(monitor.pointerLocation().y, monitor.desktopHeight() - 300, 2);
    ASSERT_TRUE(session_->releaseDrag());
    EXPECT_TRUE(waitFor([&] { return !events.empty() && events.back() == Type::leftUp; }, 5000, 20));
    source->terminate();
}

using Tap = host::KeyboardTap;
using TapEvent = host::GnomeShellKeyboardTap::Event;

// The X11 tap as it is under Wayland: it makes no tap.
class NoKeyboardTap final : public Tap {
public:
    std::optional<TapId> install(std::uint64_t, const Trigger&, Callback) override { return std::nullopt; }
    void setEnabled(TapId, bool) override {}
    void remove(TapId) override {}
    void setCapturesAllKeys(TapId, bool) override {}
    std::uint64_t modifierFlags() override { return 0; }
    bool isSecureInputEnabled() override { return false; }
    bool hasSecureInput() const override { return false; }
};

// The switcher's keyboard through the shell: Alt+Tab is the shell's own until the desktop's switcher
// lets go of it; then its press comes to the tap and not to the window in front, and while every key
// is captured the arrows and the release of Alt come to the tap alone. Given back, the desktop's
// switcher holds Alt+Tab again.
TEST_P(GnomeShellWindowToolsTest, TheSwitchersKeysComeThroughTheShell) {
    const auto window = session_->openNativeWindow("Corvella switcher keys");
    ASSERT_TRUE(window);
    Connection program(*session_, "corvella-test-program");
    Tools tools(host::BusOnDemand(program.bus()));
    ASSERT_TRUE(waitFor([&] { return tools.claimProgramName(); }, 5000, 50));
    ASSERT_TRUE(waitFor([&] { return tools.windows().ok(); }, 5000, 50));
    NoKeyboardTap x11;
    host::GnomeShellExtensionSetup running(host::GnomeShellExtension::State::running);
    host::GnomeShellKeyboardTap tap(x11, host::GnomeShellWindows(running, tools));
    std::vector<TapEvent> events;
    const auto record = [&](Tap::EventType type, std::int64_t key, std::uint64_t flags) {
        events.push_back({type, key, flags});
        return true;
    };
    const auto seen = [&](const TapEvent& event) { return std::ranges::find(events, event) != events.end(); };
    const auto typed = [&](const std::string& line) {
        return host::KernelFile::read(window->keyLog).value_or("").find(line) != std::string::npos;
    };
    const Tap::Trigger altTab{Tap::tabKey, Tap::commandFlag};
    const auto setSwitcher = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command{arguments.front(), "org.gnome.desktop.wm.keybindings"};
        command.insert(command.end(), arguments.begin() + 1, arguments.end());
        return session_->run("gsettings", command).exitCode == 0;
    };

    EXPECT_FALSE(tap.install(Tap::keyEventsMask, altTab, record)) << "the desktop's switcher holds Alt+Tab";
    ASSERT_TRUE(setSwitcher({"set", "switch-applications", "['<Super>Tab']"}));
    ASSERT_TRUE(setSwitcher({"set", "switch-applications-backward", "['<Shift><Super>Tab']"}));
    std::optional<Tap::TapId> id;
    ASSERT_TRUE(waitFor(
        [&] {
            id = tap.install(Tap::keyEventsMask, altTab, record);
            return id.has_value();
        },
        5000, 100));

    ASSERT_TRUE(session_->sendKey("Alt_L", true));
    ASSERT_TRUE(session_->pressKeys({"Tab"}));
    EXPECT_TRUE(waitFor(
        [&] {
            return seen({Tap::EventType::keyDown, Tap::tabKey, Tap::commandFlag});
        },
        5000, 20));
    EXPECT_EQ(tap.modifierFlags(), Tap::commandFlag);
    tap.setCapturesAllKeys(*id, true);
    ASSERT_TRUE(session_->pressKeys({"Right"}));
    EXPECT_TRUE(waitFor(
        [&] {
            return seen({Tap::EventType::keyDown, Tap::rightArrowKey, Tap::commandFlag});
        },
        5000, 20));
    // The grab takes the pointer too: a press is told with its point, and reaches no window.
    std::vector<std::pair<int, int>> clicks;
    tap.setCapturedClickHandler(*id, [&](int x, int y) { clicks.emplace_back(x, y); });
    ASSERT_TRUE(session_->click(300, 400));
    EXPECT_TRUE(waitFor([&] { return !clicks.empty(); }, 5000, 20));
    if (!clicks.empty()) {
        EXPECT_NEAR(clicks.front().first, 300, 1);
        EXPECT_NEAR(clicks.front().second, 400, 1);
    }
    ASSERT_TRUE(session_->sendKey("Alt_L", false));
    EXPECT_TRUE(waitFor([&] { return seen({Tap::EventType::flagsChanged, 0, 0}); }, 5000, 20));
    tap.setCapturesAllKeys(*id, false);
    EXPECT_FALSE(typed("press Tab"));
    EXPECT_FALSE(typed("press Right"));
    EXPECT_FALSE(typed("click 1"));
    // Let go: keys reach the window again.
    ASSERT_TRUE(session_->pressKeys({"Left"}));
    EXPECT_TRUE(waitFor([&] { return typed("press Left"); }, 5000, 20));

    tap.remove(*id);
    ASSERT_TRUE(setSwitcher({"reset", "switch-applications"}));
    ASSERT_TRUE(setSwitcher({"reset", "switch-applications-backward"}));
    EXPECT_TRUE(waitFor([&] { return !tap.install(Tap::keyEventsMask, altTab, record); }, 5000, 100))
        << "the desktop's switcher did not get Alt+Tab back";
    window->process->terminate();
}

// GNOME Terminal's windows are drawn by gnome-terminal-server, which the session bus starts for
// the launcher: a process whose program no desktop entry runs, whose windows' app id under Wayland
// is its program's name ("gnome-terminal-server", not its entry's StartupWMClass "Gnome-terminal",
// which names its X11 class), started by no launcher. The shell itself matches the window to its
// entry: that match makes it GNOME Terminal's, a running application, in the window list under its
// own process.
TEST_P(GnomeShellWindowToolsTest, GnomeTerminalsWindowIsGnomeTerminalsThroughTheShellsOwnMatch) {
    if (!fs::exists("/usr/bin/gnome-terminal") ||
        !fs::exists("/usr/share/applications/org.gnome.Terminal.desktop"))
        GTEST_SKIP() << "GNOME Terminal is not installed";
    Connection program(*session_, "corvella-test-program");
    Tools tools(host::BusOnDemand(program.bus()));
    ASSERT_TRUE(waitFor([&] { return tools.claimProgramName(); }, 5000, 50));
    ASSERT_TRUE(waitFor([&] { return tools.windows().ok(); }, 5000, 50));

    const auto launcher = session_->launch("gnome-terminal", {"--", "sleep", "600"});
    ASSERT_TRUE(launcher);
    std::optional<Tools::Window> terminal;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto listed = tools.windows();
            if (!listed)
                return false;
            for (const auto& window : listed->windows)
                if (window.appId == "org.gnome.Terminal.desktop")
                    terminal = window;
            return terminal.has_value();
        },
        30000, 100))
        << "no window of GNOME Terminal; see " << session_->logFile();
    EXPECT_TRUE(terminal->native);
    EXPECT_NE(host::KernelFile::read("/proc/" + std::to_string(terminal->pid) + "/cmdline")
                  .value_or("")
                  .find("gnome-terminal-server"),
              std::string::npos);

    host::GnomeShellExtensionSetup running(host::GnomeShellExtension::State::running);
    const host::GnomeShellWindows shell(running, tools);
    host::LinuxWorkspaceFiles files;
    files.applicationDirectories = {session_->home() / ".local/share/applications", "/usr/share/applications"};
    files.currentDesktop = "GNOME";
    files.display = session_->xDisplay();
    files.waylandDisplay = session_->waylandDisplay();
    host::LinuxWorkspace workspace(files, {}, program.bus(), {}, shell);
    const auto application = workspace.application(terminal->pid);
    ASSERT_TRUE(application) << "the window's wm class: " << terminal->wmClass;
    EXPECT_EQ(application->bundleIdentifier, std::optional<std::string>("org.gnome.Terminal"));
    const auto all = workspace.runningApplications();
    EXPECT_TRUE(std::ranges::any_of(all, [&](const host::RunningApplication& app) {
        return app.processIdentifier == terminal->pid &&
               app.bundleIdentifier == std::optional<std::string>("org.gnome.Terminal");
    }));

    host::LinuxWindowServer windowServer(shell);
    const auto list = windowServer.windowList(host::WindowServer::optionOnScreenOnly, 0);
    ASSERT_TRUE(list);
    EXPECT_TRUE(std::ranges::any_of(*list->array(), [&](const PropertyValue& entry) {
        const auto* description = entry.dictionary();
        return description &&
               description->at(WindowProperty::number).integerValue() == std::int64_t(terminal->id) &&
               description->at(WindowProperty::ownerPid).integerValue() == terminal->pid;
    }));
    ::kill(pid_t(terminal->pid), SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GnomeShellWindowToolsTest, ::testing::Values(Kind::wayland), kindTestName);

// What the shell tells of the switcher's keys, as the tap sees it: Alt is Command, Super is Option,
// and a modifier key's own press or release changes the modifiers whatever the shell's mask says.
TEST(GnomeShellKeyboardTapTest, ReadsTheShellsKeysAndModifiers) {
    using Shell = host::GnomeShellKeyboardTap;
    constexpr std::uint32_t shift = 1, control = 4, alt = 8, super = 64, superMask = 1u << 26, capsLock = 2;
    EXPECT_EQ(Shell::flagsOf(alt | capsLock), Tap::commandFlag);
    EXPECT_EQ(Shell::flagsOf(super), Tap::optionFlag);
    EXPECT_EQ(Shell::flagsOf(superMask | shift | control),
              Tap::optionFlag | Tap::shiftFlag | Tap::controlFlag);

    struct Case {
        std::uint32_t keycode, modifiers;
        bool pressed;
        std::optional<TapEvent> event;
    };
    using enum Tap::EventType;
    const Case cases[] = {
        {15 + 8, alt, true, TapEvent{keyDown, Tap::tabKey, Tap::commandFlag}},
        {15 + 8, alt | shift, false, TapEvent{keyUp, Tap::tabKey, Tap::commandFlag | Tap::shiftFlag}},
        {1 + 8, alt, true, TapEvent{keyDown, Tap::escapeKey, Tap::commandFlag}},
        {106 + 8, alt, true, TapEvent{keyDown, Tap::rightArrowKey, Tap::commandFlag}},
        // Alt let go while the mask still holds it; the right Alt pressed before the mask shows it.
        {56 + 8, alt, false, TapEvent{flagsChanged, 0, 0}},
        {100 + 8, 0, true, TapEvent{flagsChanged, 0, Tap::commandFlag}},
        {42 + 8, alt, true, TapEvent{flagsChanged, 0, Tap::commandFlag | Tap::shiftFlag}},
        {125 + 8, super, false, TapEvent{flagsChanged, 0, 0}},
        {3, alt, true, std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(Shell::eventOf(each.keycode, each.modifiers, each.pressed), each.event) << each.keycode;

    EXPECT_EQ(Shell::acceleratorsOf({Tap::tabKey, Tap::commandFlag}),
              (QStringList{"<Alt>Tab", "<Shift><Alt>Tab"}));
    EXPECT_EQ(Shell::acceleratorsOf({Tap::tabKey, Tap::optionFlag | Tap::shiftFlag}),
              (QStringList{"<Super>Tab", "<Shift><Super>Tab"}));
    EXPECT_FALSE(Shell::acceleratorsOf({Tap::escapeKey, Tap::commandFlag}));
    EXPECT_FALSE(Shell::acceleratorsOf({Tap::tabKey, Tap::shiftFlag}));
}

// The build for GNOME 45 and later cannot run here (GNOME 43): gjs's module loader parses it and
// then stops at the first import that only the shell provides. A syntax error stops it earlier.
TEST(GnomeShellExtensionBuildTest, ModuleBuildParsesInGjsModuleLoader) {
    host::LinuxChildProcesses children;
    if (!children.findExecutable("gjs"))
        GTEST_SKIP() << "gjs is not installed";
    const TemporaryDirectory folder;
    const fs::path log = folder.file("gjs.log");
    const fs::path module = extensionBuilds / "modules" / uuid / "extension.js";
    ASSERT_TRUE(fs::exists(module));
    const std::string command = "gjs -m '" + module.string() + "' > '" + log.string() + "' 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::string output = host::KernelFile::read(log).value_or("");
    EXPECT_EQ(output.find("SyntaxError"), std::string::npos) << output;
    EXPECT_EQ(output.find("Failed to parse"), std::string::npos) << output;
    EXPECT_NE(output.find("resource:///org/gnome/shell/"), std::string::npos) << output;

    // The check itself tells a module that does not parse.
    const fs::path broken = folder.file("broken.js");
    std::ofstream(broken) << "import Gio from 'gi://Gio';\nexport default class {\n";
    const std::string brokenCommand = "gjs -m '" + broken.string() + "' > '" + log.string() + "' 2>&1";
    EXPECT_NE(std::system(brokenCommand.c_str()), 0);
    EXPECT_NE(host::KernelFile::read(log).value_or("").find("SyntaxError"), std::string::npos);

    // Both builds carry the one uuid, each for its own shells.
    for (const char* build : {"legacy", "modules"}) {
        const std::string metadata =
            host::KernelFile::read(extensionBuilds / build / uuid / "metadata.json").value_or("");
        EXPECT_NE(metadata.find("\"uuid\": \"" + uuid + "\""), std::string::npos) << build;
        EXPECT_NE(metadata.find(std::string(build) == "legacy" ? "\"43\", \"44\"" : "\"45\""),
                  std::string::npos);
        EXPECT_EQ(metadata.find("corvella-program"), std::string::npos) << build;
    }
}

} // namespace
} // namespace corvella::test
