#include "tests/support/GnomeShellSession.h"

#include "Host/Linux/Files/KernelFile.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Shell/GnomeShellExtension.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace corvella::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* shellName = "org.gnome.Shell";
constexpr const char* shellPath = "/org/gnome/Shell";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* remoteDesktopName = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* remoteDesktopSession = "org.gnome.Mutter.RemoteDesktop.Session";

// The native window: a GTK 4 window through gjs, on whichever backend GDK_BACKEND names.
constexpr const char* nativeWindowScript = R"(imports.gi.versions.Gtk = '4.0';
const {Gdk, Gio, GLib, Gtk} = imports.gi;
const [title, logPath] = ARGV;
const log = Gio.File.new_for_path(logPath);
function append(line) {
    const stream = log.append_to(Gio.FileCreateFlags.NONE, null);
    stream.write_all(new TextEncoder().encode(line + '\n'), null);
    stream.close(null);
}
Gtk.init();
const loop = GLib.MainLoop.new(null, false);
const window = new Gtk.Window({title, default_width: 480, default_height: 320});
window.set_child(new Gtk.Label({label: title}));
const keys = new Gtk.EventControllerKey();
keys.connect('key-pressed', (controller, keyval) => { append('press ' + Gdk.keyval_name(keyval)); return true; });
keys.connect('key-released', (controller, keyval) => { append('release ' + Gdk.keyval_name(keyval)); });
window.add_controller(keys);
const clicks = new Gtk.GestureClick({button: 0});
clicks.connect('pressed', gesture => append('click ' + gesture.get_current_button()));
window.add_controller(clicks);
window.connect('map', () => append('shown'));
let focused = false;
window.connect('notify::is-active', () => {
    if (window.is_active && !focused) {
        focused = true;
        append('focused');
    }
});
window.connect('close-request', () => { loop.quit(); return false; });
window.maximize();
window.present();
loop.run();
)";

// The drag source: a GTK 4 window that drags one file's URI.
constexpr const char* dragSourceScript = R"(imports.gi.versions.Gtk = '4.0';
imports.gi.versions.Gdk = '4.0';
const {Gdk, Gio, GLib, Gtk} = imports.gi;
Gtk.init();
const loop = new GLib.MainLoop(null, false);
const window = new Gtk.Window({title: ARGV[0]});
window.connect('notify::is-active', () => {
    if (!window.is_active)
        return;
    const stream = Gio.File.new_for_path(ARGV[2]).append_to(Gio.FileCreateFlags.NONE, null);
    stream.write_all(new TextEncoder().encode('focused\n'), null);
    stream.close(null);
});
const area = new Gtk.Label({label: 'drag from here', hexpand: true, vexpand: true});
const source = new Gtk.DragSource({actions: Gdk.DragAction.COPY});
source.connect('prepare', () => Gdk.ContentProvider.new_for_bytes('text/uri-list',
    new GLib.Bytes(new TextEncoder().encode(ARGV[1] + '\r\n'))));
area.add_controller(source);
window.set_child(area);
window.connect('close-request', () => { loop.quit(); return false; });
window.maximize();
window.present();
loop.run();
)";

// The extensions the sessions start with: the folder of their builds, and their uuid.
std::vector<std::pair<fs::path, std::string>>& extensionsAtStart() {
    static std::vector<std::pair<fs::path, std::string>> extensions;
    return extensions;
}

// The folder of a build below the build tree's extension folder.
const char* extensionBuildFolder(host::GnomeShellExtension::Build build) {
    return build == host::GnomeShellExtension::Build::legacy ? "legacy" : "modules";
}

} // namespace

void GnomeShellSession::installExtensionAtStart(const fs::path& builds, const std::string& uuid) {
    extensionsAtStart().emplace_back(builds, uuid);
}

GnomeShellSession* GnomeShellSession::shared(Kind kind, std::string* whyNot) {
    return static_cast<GnomeShellSession*>(DesktopSession::shared(
        "GNOME Shell", kind, [kind] { return std::unique_ptr<DesktopSession>(new GnomeShellSession(kind)); },
        whyNot));
}

GnomeShellSession::GnomeShellSession(Kind kind)
    : DesktopSession(kind, QStringLiteral("corvella-gnome-session-%1").arg(static_cast<int>(kind))) {}

DesktopSession::Environment GnomeShellSession::desktopEnvironment() const {
    return {
        // The session's own folders first (its session file and shell entry), then the machine's,
        // where the shell, its extensions and the settings schemas are.
        {"XDG_DATA_DIRS", folder_.file("share").string() + ":/usr/local/share:/usr/share"},
        // Only the session's own: the machine's autostart entries are not started.
        {"XDG_CONFIG_DIRS", folder_.file("etc-xdg").string()},
        {"XDG_CURRENT_DESKTOP", "GNOME"},
        {"XDG_SESSION_DESKTOP", "gnome"},
        {"DESKTOP_SESSION", "gnome"},
    };
}

bool GnomeShellSession::start(std::string* whyNot) {
    const auto phase = [&](const char* name) { DesktopSession::phase("CORVELLA_GNOME_DEBUG", name); };
    host::LinuxChildProcesses children;
    std::vector<std::string> needed = {"dbus-daemon", "gnome-session", "gnome-shell", "gsettings", "gjs"};
    needed.push_back(kind_ == Kind::x11 ? "Xvfb" : "Xwayland");
    if (!requirePrograms(needed, "scripts/install-deps installs the GNOME session", whyNot))
        return false;
    for (const char* folder : {"share/applications", "share/gnome-session/sessions", "etc-xdg/autostart"})
        fs::create_directories(folder_.file(folder));
    // The buses. The session bus may start the GNOME services of the machine; the system bus is a
    // stand-in that starts nothing.
    if (!startBuses({"/usr/share/dbus-1/services"}, whyNot))
        return false;
    if (kind_ == Kind::x11 && !startXvfb(whyNot))
        return false;

    phase("buses and display");
    // The shell's version decides which build of an extension it loads, and how gnome-session is
    // told to start the session itself.
    const std::string shellVersion = run("gnome-shell", {"--version"}).output;
    const std::size_t digits = shellVersion.find_first_of("0123456789");
    const std::optional<host::GnomeShellExtension::Build> build = host::GnomeShellExtension::buildFor(
        digits == std::string::npos ? std::string_view() : std::string_view(shellVersion).substr(digits));
    if (!extensionsAtStart().empty() && !build) {
        *whyNot = "GNOME Shell \"" + shellVersion + "\" takes no build of the extensions under test";
        return false;
    }
    phase("shell version");
    // Settings for a session under test, made before the shell reads them (in one run: each
    // program started costs).
    std::string enabledExtensions;
    for (const auto& [builds, uuid] : extensionsAtStart()) {
        const fs::path extension = builds / extensionBuildFolder(*build) / uuid;
        const fs::path installed = home_ / ".local/share/gnome-shell/extensions" / uuid;
        fs::create_directories(installed);
        fs::copy(extension, installed, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        enabledExtensions += (enabledExtensions.empty() ? "'" : ", '") + uuid + "'";
    }
    std::vector<std::string> settings = {
        "org.gnome.desktop.interface enable-hot-corners false",
        "org.gnome.desktop.interface enable-animations false",
        "org.gnome.desktop.session idle-delay 'uint32 0'",
        "org.gnome.desktop.screensaver lock-enabled false",
        "org.gnome.desktop.screensaver idle-activation-enabled false",
    };
    if (!enabledExtensions.empty())
        settings.push_back("org.gnome.shell enabled-extensions \"[" + enabledExtensions + "]\"");
    std::string script = "set -e";
    for (const auto& setting : settings)
        script += "; gsettings set " + setting;
    if (run("sh", {"-c", script}).exitCode != 0) {
        *whyNot = "gsettings cannot write the session's settings (is dconf-service installed?)\n" + logTail();
        return false;
    }
    phase("settings");
    // The keyring as a login leaves it: its secret service up and the login keyring made and
    // unlocked with the login's password. Without it the first client that stores a secret brings
    // up the shell's system-modal "Choose password for new keyring" prompt, which takes the
    // keyboard and the pointer from every window until it is answered.
    if (children.findExecutable("gnome-keyring-daemon")) {
        startKept("sh",
                  {"-c", "printf %s corvella-test-login | exec gnome-keyring-daemon --foreground "
                         "--components=secrets --unlock"},
                  sessionEnvironment(), logFile());
        if (!waitFor([&] { return hasOwner(QStringLiteral("org.freedesktop.secrets")); }, 10000, 100)) {
            *whyNot = "gnome-keyring-daemon did not take the secret service's name\n" + logTail();
            return false;
        }
    }
    phase("keyring");
    // The session: the shell as its one required component, on the display of this kind, and the
    // daemon that runs the desktop's keyboard shortcuts (custom key bindings among them).
    const std::string shellCommand =
        kind_ == Kind::x11 ? "/usr/bin/gnome-shell --x11 --replace"
                           : "/usr/bin/gnome-shell --wayland --headless --virtual-monitor " +
                                 std::to_string(screenWidth()) + "x" + std::to_string(screenHeight());
    folder_.write("share/applications/org.gnome.Shell.desktop",
                  "[Desktop Entry]\nType=Application\nName=GNOME Shell\nExec=" + shellCommand +
                      "\nNoDisplay=true\nX-GNOME-Autostart-Phase=DisplayServer\n"
                      "X-GNOME-Provides=panel;windowmanager;\nX-GNOME-Autostart-Notify=true\n"
                      "X-GNOME-AutoRestart=false\n");
    if (children.isExecutable("/usr/libexec/gsd-media-keys"))
        folder_.write("etc-xdg/autostart/org.gnome.SettingsDaemon.MediaKeys.desktop",
                      "[Desktop Entry]\nType=Application\nName=GNOME keyboard shortcuts\n"
                      "Exec=/usr/libexec/gsd-media-keys\nOnlyShowIn=GNOME;\nNoDisplay=true\n"
                      "X-GNOME-Autostart-Phase=Initialization\nX-GNOME-Autostart-Notify=true\n"
                      "X-GNOME-AutoRestart=false\n");
    folder_.write("share/gnome-session/sessions/corvella-test.session",
                  "[GNOME Session]\nName=Corvella test session\nRequiredComponents=org.gnome.Shell;\n");
    // gnome-session up to 46 starts the session through systemd's user units unless told to start
    // it itself (--builtin); later ones have no such choice and start it themselves where no
    // systemd user manager serves the session, as none serves this one.
    std::vector<std::string> sessionArguments = {"--session=corvella-test"};
    if (run("gnome-session", {"--help"}).output.find("--builtin") != std::string::npos)
        sessionArguments.insert(sessionArguments.begin(), "--builtin");
    const auto sessionProcess = startKept("gnome-session", sessionArguments, sessionEnvironment(), logFile());

    // Up once gnome-session says the session runs: the shell registers with it only when its
    // start-up is complete.
    const auto sessionRunning = [&] {
        const QDBusMessage reply =
            call(QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
                 QStringLiteral("org.gnome.SessionManager"), QStringLiteral("IsSessionRunning"), {}, 2000);
        return ok(reply) && !reply.arguments().isEmpty() && reply.arguments().first().toBool();
    };
    if (!waitFor([&] { return !sessionProcess->isRunning() || sessionRunning(); }, 90000, 200) ||
        !sessionProcess->isRunning()) {
        *whyNot = "gnome-session did not bring the shell up\n" + logTail();
        return false;
    }
    phase("session running");
    // The shell registers with the session early; its start-up is complete when it says it started
    // (the one sign of it that asks for no evaluation of script in the shell).
    const auto started = [&] {
        return host::KernelFile::read(logFile()).value_or("").find("GNOME Shell started at") !=
               std::string::npos;
    };
    if (!waitFor(started, 60000, 200)) {
        *whyNot = "the shell did not complete its start-up\n" + logTail();
        return false;
    }
    if (!hasOwner(QString::fromLatin1(shellName)) ||
        property(QString::fromLatin1(shellName), QString::fromLatin1(shellPath),
                 QString::fromLatin1(shellName), QStringLiteral("ShellVersion"))
            .toString()
            .isEmpty()) {
        *whyNot = "the session runs but the shell does not answer on the bus\n" + logTail();
        return false;
    }

    if (kind_ == Kind::wayland) {
        const fs::path runtime = folder_.file("runtime");
        for (const auto& entry : fs::directory_iterator(runtime)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("wayland-") && !name.ends_with(".lock"))
                waylandDisplay_ = name;
        }
        // Xwayland's display and authority file, off its command line: its authority file lies in
        // this session's runtime folder, which tells it from any other Xwayland of the machine.
        const auto findXwayland = [&] {
            for (const std::int32_t pid : runningProcesses()) {
                const std::vector<std::string> words = processArguments(pid);
                if (words.empty() || fs::path(words[0]).filename() != "Xwayland")
                    continue;
                std::string display, authority;
                for (std::size_t i = 1; i < words.size(); ++i) {
                    if (words[i].starts_with(":"))
                        display = words[i];
                    if (words[i] == "-auth" && i + 1 < words.size())
                        authority = words[i + 1];
                }
                if (!display.empty() && authority.starts_with(runtime.string() + "/")) {
                    xDisplay_ = display;
                    xAuthority_ = authority;
                    return true;
                }
            }
            return false;
        };
        const auto reachable = [&] {
            const ScopedEnvironment authority("XAUTHORITY", xAuthority_);
            Display* display = XOpenDisplay(xDisplay_.c_str());
            if (display)
                XCloseDisplay(display);
            return display != nullptr;
        };
        if (waylandDisplay_.empty() || !waitFor(findXwayland, 30000, 100) ||
            !waitFor(reachable, 30000, 200)) {
            *whyNot = "the shell runs on Wayland but its Xwayland display is not reachable\n" + logTail();
            return false;
        }
        // The remote-desktop session that input goes through; the headless seat has no keyboard
        // or pointer until it exists. It lasts as long as this connection.
        const QDBusMessage created =
            call(QString::fromLatin1(remoteDesktopName), QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                 QString::fromLatin1(remoteDesktopName), QStringLiteral("CreateSession"));
        if (!ok(created) || created.arguments().isEmpty()) {
            *whyNot = "mutter's remote-desktop input is not there\n" + logTail();
            return false;
        }
        remoteSession_ = created.arguments().first().value<QDBusObjectPath>().path();
        if (!ok(call(QString::fromLatin1(remoteDesktopName), remoteSession_,
                     QString::fromLatin1(remoteDesktopSession), QStringLiteral("Start")))) {
            *whyNot = "mutter's remote-desktop session does not start\n" + logTail();
            return false;
        }
        // The seat shows the remote-desktop keyboard and pointer to clients only once they have
        // sent something: a lone Shift and a move into the bottom-right corner make them there,
        // before any window wants the focus.
        if (!pressKeys({"Shift_L"}) ||
            !notifyInput("NotifyPointerMotionRelative", {4.0 * screenWidth(), 4.0 * screenHeight()})) {
            *whyNot = "mutter's remote-desktop input does not take events\n" + logTail();
            return false;
        }
    } else {
        if (!openXTest(whyNot))
            return false;
    }

    phase("input");
    // The shell opens the overview at start; a test starts on the bare desktop.
    if (!closeOverview()) {
        *whyNot = "the shell's overview does not close\n" + logTail();
        return false;
    }
    phase("overview closed");
    return true;
}

bool GnomeShellSession::closeOverview() {
    const QString shell = QString::fromLatin1(shellName);
    const QString path = QString::fromLatin1(shellPath);
    const auto overviewActive = [&] {
        const QVariant active = property(shell, path, shell, QStringLiteral("OverviewActive"));
        return !active.isValid() || active.toBool();
    };
    // It must stay closed for a moment: a start-up that is still settling may open it again.
    int closedLooks = 0;
    return waitFor(
        [&] {
            if (overviewActive()) {
                closedLooks = 0;
                call(shell, path, QString::fromLatin1(propertiesInterface), QStringLiteral("Set"),
                     {shell, QStringLiteral("OverviewActive"), QVariant::fromValue(QDBusVariant(false))});
                return false;
            }
            return ++closedLooks >= 3;
        },
        20000, 200);
}

bool GnomeShellSession::enableExtension(const std::string& uuid) {
    const QString id = QString::fromStdString(uuid);
    const QString extensions = QStringLiteral("org.gnome.Shell.Extensions");
    const QDBusMessage enabled = call(QString::fromLatin1(shellName), QString::fromLatin1(shellPath),
                                      extensions, QStringLiteral("EnableExtension"), {id});
    // False from the shell: it knows no such extension, or cannot enable it.
    if (!ok(enabled) || enabled.arguments().isEmpty() || !enabled.arguments().first().toBool())
        return false;
    // The shell's extension states: 1 is "enabled" (active), 3 "error", 4 "out of date".
    const auto active = [&] {
        const QDBusMessage info = call(QString::fromLatin1(shellName), QString::fromLatin1(shellPath),
                                       extensions, QStringLiteral("GetExtensionInfo"), {id});
        if (!ok(info) || info.arguments().isEmpty())
            return false;
        const QVariantMap map = qdbus_cast<QVariantMap>(info.arguments().first());
        if (map.isEmpty())
            return false;
        return map.value(QStringLiteral("state")).toDouble() == 1.0;
    };
    return waitFor(active, 20000, 100);
}

bool GnomeShellSession::pressKeys(const std::vector<std::string>& keysymNames) {
    std::vector<KeySym> keysyms;
    for (const auto& name : keysymNames) {
        const KeySym keysym = XStringToKeysym(name.c_str());
        if (keysym == NoSymbol)
            return false;
        keysyms.push_back(keysym);
    }
    if (kind_ == Kind::wayland) {
        const auto send = [&](KeySym keysym, bool pressed) {
            return notifyInput("NotifyKeyboardKeysym", {static_cast<uint>(keysym), pressed});
        };
        bool sent = true;
        for (const KeySym keysym : keysyms)
            sent = send(keysym, true) && sent;
        for (auto keysym = keysyms.rbegin(); keysym != keysyms.rend(); ++keysym)
            sent = send(*keysym, false) && sent;
        return sent;
    }
    return xTestKeys(keysymNames);
}

bool GnomeShellSession::sendKey(const std::string& keysymName, bool pressed) {
    const KeySym keysym = XStringToKeysym(keysymName.c_str());
    if (kind_ != Kind::wayland || keysym == NoSymbol)
        return false;
    return notifyInput("NotifyKeyboardKeysym", {static_cast<uint>(keysym), pressed});
}

bool GnomeShellSession::notifyInput(const char* method, const QVariantList& arguments) {
    return ok(call(QString::fromLatin1(remoteDesktopName), remoteSession_,
                   QString::fromLatin1(remoteDesktopSession), QString::fromLatin1(method), arguments));
}

bool GnomeShellSession::movePointerTo(int x, int y) {
    // Absolute motion needs a screen-cast stream; relative motion does not and is applied as
    // given. The pointer is first pushed into the bottom-right corner (which, unlike the top-left
    // one, has no hot corner), then moved back to the point.
    const double right = screenWidth() - 1, bottom = screenHeight() - 1;
    return notifyInput("NotifyPointerMotionRelative", {4.0 * screenWidth(), 4.0 * screenHeight()}) &&
           notifyInput("NotifyPointerMotionRelative", {x - right, y - bottom});
}

bool GnomeShellSession::click(int x, int y, int button, int count) {
    if (button < 1 || button > 3 || x < 0 || y < 0 || x >= screenWidth() || y >= screenHeight())
        return false;
    if (kind_ == Kind::wayland) {
        // Linux input button codes: left, middle, right.
        const int codes[] = {0x110, 0x112, 0x111};
        bool done = movePointerTo(x, y);
        for (int i = 0; i < count && done; ++i)
            done = notifyInput("NotifyPointerButton", {codes[button - 1], true}) &&
                   notifyInput("NotifyPointerButton", {codes[button - 1], false});
        return done;
    }
    return xTestClick(x, y, button, count);
}

std::shared_ptr<host::ChildProcess> GnomeShellSession::openDragSource(const std::string& title,
                                                                      const fs::path& file) {
    if (kind_ != Kind::wayland)
        return nullptr;
    const fs::path script = folder_.file("drag-source.js");
    if (!fs::exists(script))
        folder_.write("drag-source.js", dragSourceScript);
    const fs::path log = folder_.file("drag-source-" + std::to_string(launches_ + 1) + ".log");
    std::ofstream{log};
    auto process =
        launch("gjs", {script.string(), title, "file://" + file.string(), log.string()}, {{"GDK_BACKEND", "wayland"}});
    const bool focused = waitFor(
        [&] {
            return !process->isRunning() ||
                   host::KernelFile::read(log).value_or("").find("focused\n") != std::string::npos;
        },
        30000, 100);
    if (!focused || !process->isRunning()) {
        process->terminate();
        process->waitForExit();
        forget(process);
        return nullptr;
    }
    return process;
}

bool GnomeShellSession::drag(int fromX, int fromY, int toX, int toY, int steps, bool release) {
    const auto inside = [this](int x, int y) {
        return x >= 0 && y >= 0 && x < screenWidth() && y < screenHeight();
    };
    if (steps < 1 || !inside(fromX, fromY) || !inside(toX, toY) || !inside(toX + 8, toY + 8))
        return false;
    // The way: on to the end in steps, then a wiggle there (so that the receiver sees it arrive).
    // Events are handled in between: a drag begins only once the toolkit has seen the pointer move
    // with the button held, and a source in this process must see it too.
    std::vector<std::pair<int, int>> way;
    for (int i = 1; i <= steps; ++i)
        way.emplace_back(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    for (int i = 0; i < 6; ++i)
        way.emplace_back(toX + (i % 2) * 8, toY + (i % 2) * 8);
    way.emplace_back(toX, toY);
    if (kind_ == Kind::wayland) {
        if (!movePointerTo(fromX, fromY))
            return false;
        processEventsFor(150);
        if (!notifyInput("NotifyPointerButton", {0x110, true}))
            return false;
        int x = fromX, y = fromY;
        for (const auto& [nextX, nextY] : way) {
            processEventsFor(50);
            if (!notifyInput("NotifyPointerMotionRelative", {double(nextX - x), double(nextY - y)}))
                return false;
            x = nextX;
            y = nextY;
        }
    } else {
        Display* display = xTestDisplay();
        if (!display)
            return false;
        XTestFakeMotionEvent(display, -1, fromX, fromY, CurrentTime);
        XSync(display, False);
        processEventsFor(150);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        for (const auto& [x, y] : way) {
            processEventsFor(50);
            XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
            XSync(display, False);
        }
    }
    if (!release)
        return true;
    processEventsFor(400);
    return releaseDrag();
}

bool GnomeShellSession::releaseDrag() {
    if (kind_ == Kind::wayland)
        return notifyInput("NotifyPointerButton", {0x110, false});
    Display* display = xTestDisplay();
    if (!display)
        return false;
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return true;
}

bool GnomeShellSession::screenshot(const fs::path& png) {
    // The shell takes screenshots only for the desktop's own screenshot tools, known by the bus
    // name they hold; a connection of ours holds that name for the one call.
    const QString shotConnection = connectionName() + QStringLiteral("-screenshot");
    bool taken = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(sessionBus_, shotConnection);
        if (connection.isConnected() && connection.registerService(QStringLiteral("org.gnome.Screenshot"))) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                QString::fromLatin1(shellName), QStringLiteral("/org/gnome/Shell/Screenshot"),
                QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
            message.setArguments({false, false, QString::fromStdString(fs::absolute(png).string())});
            const QDBusMessage reply = connection.call(message, QDBus::Block, 20000);
            taken = ok(reply) && !reply.arguments().isEmpty() && reply.arguments().first().toBool();
            connection.unregisterService(QStringLiteral("org.gnome.Screenshot"));
        }
    }
    QDBusConnection::disconnectFromBus(shotConnection);
    std::error_code error;
    return taken && fs::file_size(png, error) > 0 && !error;
}

std::optional<GnomeShellSession::NativeWindow>
GnomeShellSession::openNativeWindow(const std::string& title, const std::string& application, bool focused) {
    const fs::path script = folder_.file("native-window.js");
    if (!fs::exists(script))
        folder_.write("native-window.js", nativeWindowScript);
    const fs::path keyLog = folder_.file("keys-" + std::to_string(launches_ + 1) + ".log");
    std::ofstream{keyLog};
    Environment environment{{"GDK_BACKEND", kind_ == Kind::wayland ? "wayland" : "x11"}};
    std::shared_ptr<host::ChildProcess> process;
    if (application.empty()) {
        process = launch("gjs", {script.string(), title, keyLog.string()}, environment);
    } else {
        const fs::path entry = home() / ".local/share/applications" / (application + ".desktop");
        fs::create_directories(entry.parent_path());
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=" << title << "\nExec=gjs\n";
        environment.emplace_back("GIO_LAUNCHED_DESKTOP_FILE", entry.string());
        process = launch("sh",
                         {"-c", "export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec gjs \"$0\" \"$1\" \"$2\"",
                          script.string(), title, keyLog.string()},
                         environment);
    }
    const std::string awaited = focused ? "focused\n" : "shown\n";
    const bool there = waitFor(
        [&] {
            return !process->isRunning() ||
                   host::KernelFile::read(keyLog).value_or("").find(awaited) != std::string::npos;
        },
        30000, 100);
    if (!there || !process->isRunning()) {
        // CORVELLA_GNOME_DEBUG names a folder for a picture of the screen that shows why.
        if (const char* debug = std::getenv("CORVELLA_GNOME_DEBUG"))
            screenshot(fs::path(debug) / "unfocused-window.png");
        process->terminate();
        process->waitForExit();
        forget(process);
        return std::nullopt;
    }
    return NativeWindow{process, keyLog};
}

} // namespace corvella::test
