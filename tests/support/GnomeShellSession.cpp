#include "tests/support/GnomeShellSession.h"

#include "Host/Linux/Files/KernelFile.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <system_error>
#include <unistd.h>

#ifndef CORVELLA_SESSION_KEEPER
#error "CORVELLA_SESSION_KEEPER must name the session keeper program"
#endif

namespace corvella::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Environment = std::vector<std::pair<std::string, std::string>>;

namespace {

constexpr const char* shellName = "org.gnome.Shell";
constexpr const char* shellPath = "/org/gnome/Shell";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* remoteDesktopName = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* remoteDesktopSession = "org.gnome.Mutter.RemoteDesktop.Session";

// One line from `pipe`, waiting at most `seconds`; empty when none came.
std::string readLine(host::Pipe& pipe, double seconds) {
    std::string line;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        pollfd ready{pipe.readEnd(), POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        if (pipe.read(&c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return line;
}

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

} // namespace

// What needs the session's connections: its bus, the remote-desktop input on Wayland, the XTest
// connection on X11.
class GnomeShellSession::Impl {
public:
    explicit Impl(QString connectionName) : connectionName(std::move(connectionName)) {}
    ~Impl() { close(); }

    void close() {
        if (display) {
            XCloseDisplay(display);
            display = nullptr;
        }
        if (connected) {
            QDBusConnection::disconnectFromBus(connectionName);
            connected = false;
        }
    }

    QDBusConnection bus() const { return QDBusConnection(connectionName); }

    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}, int timeout = 10000) const {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return bus().call(message, QDBus::Block, timeout);
    }
    static bool ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

    QVariant property(const QString& service, const QString& path, const QString& interface,
                      const QString& name) const {
        const QDBusMessage reply = call(service, path, QString::fromLatin1(propertiesInterface),
                                        QStringLiteral("Get"), {interface, name});
        if (!ok(reply) || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    bool hasOwner(const QString& name) const {
        const auto reply = bus().interface()->isServiceRegistered(name);
        return reply.isValid() && reply.value();
    }

    QString connectionName;
    bool connected = false;
    QString remoteSession;  // Wayland: the remote-desktop session's object path
    Display* display = nullptr; // X11: the connection that XTest drives
};

namespace {

struct SharedSessions {
    std::map<GnomeShellSession::Kind, std::unique_ptr<GnomeShellSession>> sessions;
    std::map<GnomeShellSession::Kind, std::string> failures;
    bool cleanupRegistered = false;
};

SharedSessions& sharedSessions() {
    static SharedSessions state;
    return state;
}

// Ends every session while the application (and with it Qt's bus connections) still exists, and
// again at exit for a program that has none.
void endSharedSessions() { sharedSessions().sessions.clear(); }

const char* kindName(GnomeShellSession::Kind kind) {
    return kind == GnomeShellSession::Kind::x11 ? "X11" : "Wayland";
}

} // namespace

GnomeShellSession* GnomeShellSession::shared(Kind kind, std::string* whyNot) {
    SharedSessions& state = sharedSessions();
    if (const auto found = state.sessions.find(kind); found != state.sessions.end())
        return found->second.get();
    if (const auto failed = state.failures.find(kind); failed != state.failures.end()) {
        if (whyNot)
            *whyNot = failed->second;
        return nullptr;
    }
    if (!state.cleanupRegistered) {
        state.cleanupRegistered = true;
        if (QCoreApplication::instance())
            qAddPostRoutine(endSharedSessions);
        std::atexit(endSharedSessions);
    }
    std::unique_ptr<GnomeShellSession> session(new GnomeShellSession(kind));
    std::string reason;
    const auto started = Clock::now();
    if (!session->start(&reason)) {
        reason = std::string("GNOME Shell (") + kindName(kind) + ") cannot start here: " + reason;
        state.failures[kind] = reason;
        if (whyNot)
            *whyNot = reason;
        return nullptr;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::fprintf(stderr, "GNOME Shell (%s) came up in %.1f s; its log: %s\n", kindName(kind), seconds,
                 session->logFile().c_str());
    return (state.sessions[kind] = std::move(session)).get();
}

GnomeShellSession::GnomeShellSession(Kind kind)
    : kind_(kind), home_(folder_.file("home")),
      impl_(std::make_unique<Impl>(QStringLiteral("corvella-gnome-session-%1").arg(static_cast<int>(kind)))) {}

GnomeShellSession::~GnomeShellSession() { stop(); }

fs::path GnomeShellSession::logFile() const { return folder_.file("session.log"); }

std::string GnomeShellSession::logTail(std::size_t lines) const {
    std::ifstream in(logFile());
    std::deque<std::string> last;
    for (std::string line; std::getline(in, line);) {
        last.push_back(line);
        if (last.size() > lines)
            last.pop_front();
    }
    std::string text;
    for (const auto& line : last)
        text += line + "\n";
    return text;
}

Environment GnomeShellSession::clientEnvironment() const {
    const fs::path runtime = folder_.file("runtime");
    Environment environment{
        {"HOME", home_.string()},
        {"XDG_CONFIG_HOME", (home_ / ".config").string()},
        {"XDG_DATA_HOME", (home_ / ".local/share").string()},
        {"XDG_CACHE_HOME", (home_ / ".cache").string()},
        {"XDG_STATE_HOME", (home_ / ".local/state").string()},
        {"XDG_RUNTIME_DIR", runtime.string()},
        // The session's own folders first (its session file and shell entry), then the machine's,
        // where the shell, its extensions and the settings schemas are.
        {"XDG_DATA_DIRS", folder_.file("share").string() + ":/usr/local/share:/usr/share"},
        // Only the session's own: the machine's autostart entries are not started.
        {"XDG_CONFIG_DIRS", folder_.file("etc-xdg").string()},
        {"XDG_SESSION_TYPE", kind_ == Kind::x11 ? "x11" : "wayland"},
        {"XDG_CURRENT_DESKTOP", "GNOME"},
        {"XDG_SESSION_DESKTOP", "gnome"},
        {"DESKTOP_SESSION", "gnome"},
        {"DBUS_SESSION_BUS_ADDRESS", sessionBus_.toStdString()},
        {"DBUS_SYSTEM_BUS_ADDRESS", systemBus_.toStdString()},
    };
    if (!xDisplay_.empty())
        environment.emplace_back("DISPLAY", xDisplay_);
    if (!xAuthority_.empty())
        environment.emplace_back("XAUTHORITY", xAuthority_);
    if (!waylandDisplay_.empty())
        environment.emplace_back("WAYLAND_DISPLAY", waylandDisplay_);
    return environment;
}

Environment GnomeShellSession::sessionEnvironment() const {
    Environment environment = clientEnvironment();
    environment.emplace_back("LC_ALL", "C.UTF-8");
    return environment;
}

std::shared_ptr<host::ChildProcess> GnomeShellSession::startKept(const std::string& program,
                                                                 const std::vector<std::string>& args,
                                                                 const Environment& environment, const fs::path& log,
                                                                 int standardOutput, bool letLeftoversFinish) {
    // The keeper runs `env`, which clears what the test program has that the session must not
    // take on (its display, its Qt platform) and sets the session's own before running `program`.
    host::ProcessLaunch launch;
    launch.executable = CORVELLA_SESSION_KEEPER;
    if (letLeftoversFinish)
        launch.arguments.push_back("--let-leftovers-finish");
    launch.arguments.push_back("/usr/bin/env");
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"})
        launch.arguments.insert(launch.arguments.end(), {"-u", variable});
    for (const auto& [name, value] : environment)
        launch.arguments.push_back(name + "=" + value);
    launch.arguments.push_back(program);
    launch.arguments.insert(launch.arguments.end(), args.begin(), args.end());
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    launch.standardInput = lifeline_->readEnd();
    launch.standardOutput = standardOutput >= 0 ? standardOutput : logFd;
    launch.standardError = logFd;
    // In the test program's session: an interrupt of the run reaches the keepers too.
    launch.newSession = false;
    host::LinuxChildProcesses children;
    auto started = children.start(launch);
    if (logFd >= 0)
        ::close(logFd);
    if (!started)
        throw std::system_error(started.kind(), started.text());
    std::shared_ptr<host::ChildProcess> child = std::move(*started);
    kept_.push_back(child);
    return child;
}

bool GnomeShellSession::start(std::string* whyNot) {
    const auto began = Clock::now();
    const auto phase = [&](const char* name) {
        if (std::getenv("CORVELLA_GNOME_DEBUG"))
            std::fprintf(stderr, "gnome session: %s at %.2f s\n", name,
                         std::chrono::duration<double>(Clock::now() - began).count());
    };
    host::LinuxChildProcesses children;
    std::vector<std::string> needed = {"dbus-daemon", "gnome-session", "gnome-shell", "gsettings", "gjs"};
    needed.push_back(kind_ == Kind::x11 ? "Xvfb" : "Xwayland");
    for (const auto& program : needed) {
        if (!children.findExecutable(program)) {
            *whyNot = program + " is not installed (scripts/install-deps installs the GNOME session)";
            return false;
        }
    }
    if (!children.isExecutable(CORVELLA_SESSION_KEEPER) || !children.isExecutable("/usr/bin/env")) {
        *whyNot = std::string("the session keeper is missing: ") + CORVELLA_SESSION_KEEPER;
        return false;
    }
    for (const char* folder : {"home/.config", "home/.local/share", "home/.cache", "home/.local/state", "runtime",
                               "share/applications", "share/gnome-session/sessions", "etc-xdg/autostart",
                               "session-bus", "session-services", "system-bus", "system-services"})
        fs::create_directories(folder_.file(folder));
    fs::permissions(folder_.file("runtime"), fs::perms::owner_all, fs::perm_options::replace);
    lifeline_ = host::Pipe::make().value();

    // The buses. The session bus may start the GNOME services of the machine; the system bus is a
    // stand-in that starts nothing.
    const auto startBus = [&](PrivateBus::Kind kind, QString& address) {
        const bool system = kind == PrivateBus::Kind::system;
        const std::string name = system ? "system" : "session";
        std::vector<fs::path> services{folder_.file(name + "-services")};
        if (!system)
            services.emplace_back("/usr/share/dbus-1/services");
        const fs::path config =
            folder_.write(name + "-bus.conf", privateBusConfiguration(kind, folder_.file(name + "-bus"), services));
        auto output = host::Pipe::make().value();
        startKept("dbus-daemon", {"--config-file=" + config.string(), "--nofork", "--nopidfile", "--print-address=1"},
                  sessionEnvironment(), logFile(), output->writeEnd());
        output->closeWrite();
        address = QString::fromStdString(readLine(*output, 10));
        return !address.isEmpty();
    };
    if (!startBus(PrivateBus::Kind::system, systemBus_) || !startBus(PrivateBus::Kind::session, sessionBus_)) {
        *whyNot = "dbus-daemon did not start\n" + logTail();
        return false;
    }
    {
        QDBusConnection connection = QDBusConnection::connectToBus(sessionBus_, impl_->connectionName);
        impl_->connected = true;
        if (!connection.isConnected()) {
            *whyNot = "cannot connect to the private session bus";
            return false;
        }
    }

    if (kind_ == Kind::x11) {
        auto output = host::Pipe::make().value();
        startKept("Xvfb",
                  {"-displayfd", "1", "-screen", "0",
                   std::to_string(screenWidth()) + "x" + std::to_string(screenHeight()) + "x24", "+extension", "GLX",
                   "-nolisten", "tcp", "-noreset"},
                  sessionEnvironment(), logFile(), output->writeEnd());
        output->closeWrite();
        const std::string number = readLine(*output, 15);
        if (number.empty()) {
            *whyNot = "Xvfb did not start\n" + logTail();
            return false;
        }
        xDisplay_ = ":" + number;
    }

    phase("buses and display");
    // Settings for a session under test, made before the shell reads them (in one run: each
    // program started costs).
    const std::vector<std::string> settings = {
        "org.gnome.desktop.interface enable-hot-corners false",
        "org.gnome.desktop.interface enable-animations false",
        "org.gnome.desktop.session idle-delay 'uint32 0'",
        "org.gnome.desktop.screensaver lock-enabled false",
        "org.gnome.desktop.screensaver idle-activation-enabled false",
    };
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
        if (!waitFor([&] { return impl_->hasOwner(QStringLiteral("org.freedesktop.secrets")); }, 10000, 100)) {
            *whyNot = "gnome-keyring-daemon did not take the secret service's name\n" + logTail();
            return false;
        }
    }
    phase("keyring");
    // The session: the shell as its one required component, on the display of this kind, and the
    // daemon that runs the desktop's keyboard shortcuts (custom key bindings among them).
    const std::string shellCommand = kind_ == Kind::x11
                                         ? "/usr/bin/gnome-shell --x11 --replace"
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
    const auto sessionProcess =
        startKept("gnome-session", {"--builtin", "--session=corvella-test"}, sessionEnvironment(), logFile());

    // Up once gnome-session says the session runs: the shell registers with it only when its
    // start-up is complete.
    const auto sessionRunning = [&] {
        const QDBusMessage reply =
            impl_->call(QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
                        QStringLiteral("org.gnome.SessionManager"), QStringLiteral("IsSessionRunning"), {}, 2000);
        return Impl::ok(reply) && !reply.arguments().isEmpty() && reply.arguments().first().toBool();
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
        return host::KernelFile::read(logFile()).value_or("").find("GNOME Shell started at") != std::string::npos;
    };
    if (!waitFor(started, 60000, 200)) {
        *whyNot = "the shell did not complete its start-up\n" + logTail();
        return false;
    }
    if (!impl_->hasOwner(QString::fromLatin1(shellName)) ||
        impl_->property(QString::fromLatin1(shellName), QString::fromLatin1(shellPath),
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
        if (waylandDisplay_.empty() || !waitFor(findXwayland, 30000, 100) || !waitFor(reachable, 30000, 200)) {
            *whyNot = "the shell runs on Wayland but its Xwayland display is not reachable\n" + logTail();
            return false;
        }
        // The remote-desktop session that input goes through; the headless seat has no keyboard
        // or pointer until it exists. It lasts as long as this connection.
        const QDBusMessage created =
            impl_->call(QString::fromLatin1(remoteDesktopName), QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                        QString::fromLatin1(remoteDesktopName), QStringLiteral("CreateSession"));
        if (!Impl::ok(created) || created.arguments().isEmpty()) {
            *whyNot = "mutter's remote-desktop input is not there\n" + logTail();
            return false;
        }
        impl_->remoteSession = created.arguments().first().value<QDBusObjectPath>().path();
        if (!Impl::ok(impl_->call(QString::fromLatin1(remoteDesktopName), impl_->remoteSession,
                                  QString::fromLatin1(remoteDesktopSession), QStringLiteral("Start")))) {
            *whyNot = "mutter's remote-desktop session does not start\n" + logTail();
            return false;
        }
        // The seat shows the remote-desktop keyboard and pointer to clients only once they have
        // sent something: a lone Shift and a move into the bottom-right corner make them there,
        // before any window wants the focus.
        if (!pressKeys({"Shift_L"}) ||
            !Impl::ok(impl_->call(QString::fromLatin1(remoteDesktopName), impl_->remoteSession,
                                  QString::fromLatin1(remoteDesktopSession),
                                  QStringLiteral("NotifyPointerMotionRelative"),
                                  {4.0 * screenWidth(), 4.0 * screenHeight()}))) {
            *whyNot = "mutter's remote-desktop input does not take events\n" + logTail();
            return false;
        }
    } else {
        impl_->display = XOpenDisplay(xDisplay_.c_str());
        int event = 0, error = 0, major = 0, minor = 0;
        if (!impl_->display || !XTestQueryExtension(impl_->display, &event, &error, &major, &minor)) {
            *whyNot = "the Xvfb has no XTest extension";
            return false;
        }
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
        const QVariant active = impl_->property(shell, path, shell, QStringLiteral("OverviewActive"));
        return !active.isValid() || active.toBool();
    };
    // It must stay closed for a moment: a start-up that is still settling may open it again.
    int closedLooks = 0;
    return waitFor(
        [&] {
            if (overviewActive()) {
                closedLooks = 0;
                impl_->call(shell, path, QString::fromLatin1(propertiesInterface), QStringLiteral("Set"),
                            {shell, QStringLiteral("OverviewActive"), QVariant::fromValue(QDBusVariant(false))});
                return false;
            }
            return ++closedLooks >= 3;
        },
        20000, 200);
}

void GnomeShellSession::stop() {
    impl_->close();
    // Closing the lifeline tells every keeper to end its part of the session; they do so at once,
    // together.
    if (lifeline_)
        lifeline_->closeWrite();
    for (const auto& keeper : kept_)
        keeper->terminate();
    for (const auto& keeper : kept_) {
        if (!keeper->waitForEnd(20))
            keeper->kill();
        keeper->waitForExit();
    }
    kept_.clear();
}

std::shared_ptr<host::ChildProcess> GnomeShellSession::launch(const std::string& program,
                                                              const std::vector<std::string>& args,
                                                              const Environment& extraEnv) {
    Environment environment = clientEnvironment();
    environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
    const fs::path log =
        folder_.file(std::to_string(++launches_) + "-" + fs::path(program).filename().string() + ".log");
    return startKept(program, args, environment, log, -1, true);
}

GnomeShellSession::Run GnomeShellSession::run(const std::string& program, const std::vector<std::string>& args) {
    auto output = host::Pipe::make().value();
    std::shared_ptr<host::ChildProcess> child;
    try {
        child = startKept(program, args, sessionEnvironment(), logFile(), output->writeEnd());
    } catch (const std::system_error&) {
        return {127, {}};
    }
    output->closeWrite();
    std::string text;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        pollfd ready{output->readEnd(), POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0)
            continue;
        char buffer[4096];
        const auto got = output->read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!child->waitForEnd(5))
        child->terminate();
    const int code = child->waitForExit();
    std::erase(kept_, child);
    return {code, text};
}

bool GnomeShellSession::enableExtension(const std::string& uuid) {
    const QString id = QString::fromStdString(uuid);
    const QString extensions = QStringLiteral("org.gnome.Shell.Extensions");
    const QDBusMessage enabled = impl_->call(QString::fromLatin1(shellName), QString::fromLatin1(shellPath),
                                             extensions, QStringLiteral("EnableExtension"), {id});
    // False from the shell: it knows no such extension, or cannot enable it.
    if (!Impl::ok(enabled) || enabled.arguments().isEmpty() || !enabled.arguments().first().toBool())
        return false;
    // The shell's extension states: 1 is "enabled" (active), 3 "error", 4 "out of date".
    const auto active = [&] {
        const QDBusMessage info = impl_->call(QString::fromLatin1(shellName), QString::fromLatin1(shellPath),
                                              extensions, QStringLiteral("GetExtensionInfo"), {id});
        if (!Impl::ok(info) || info.arguments().isEmpty())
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
            return Impl::ok(impl_->call(QString::fromLatin1(remoteDesktopName), impl_->remoteSession,
                                        QString::fromLatin1(remoteDesktopSession),
                                        QStringLiteral("NotifyKeyboardKeysym"),
                                        {static_cast<uint>(keysym), pressed}));
        };
        bool sent = true;
        for (const KeySym keysym : keysyms)
            sent = send(keysym, true) && sent;
        for (auto keysym = keysyms.rbegin(); keysym != keysyms.rend(); ++keysym)
            sent = send(*keysym, false) && sent;
        return sent;
    }
    std::vector<KeyCode> codes;
    for (const KeySym keysym : keysyms) {
        const KeyCode code = XKeysymToKeycode(impl_->display, keysym);
        if (code == 0)
            return false;
        codes.push_back(code);
    }
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(impl_->display, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(impl_->display, *code, False, CurrentTime);
    XSync(impl_->display, False);
    return true;
}

bool GnomeShellSession::click(int x, int y, int button, int count) {
    if (button < 1 || button > 3 || x < 0 || y < 0 || x >= screenWidth() || y >= screenHeight())
        return false;
    if (kind_ == Kind::wayland) {
        const auto call = [&](const char* method, const QVariantList& arguments) {
            return Impl::ok(impl_->call(QString::fromLatin1(remoteDesktopName), impl_->remoteSession,
                                        QString::fromLatin1(remoteDesktopSession), QString::fromLatin1(method),
                                        arguments));
        };
        // Absolute motion needs a screen-cast stream; relative motion does not and is applied as
        // given. The pointer is first pushed into the bottom-right corner (which, unlike the
        // top-left one, has no hot corner), then moved back to the point.
        const double right = screenWidth() - 1, bottom = screenHeight() - 1;
        // Linux input button codes: left, middle, right.
        const int codes[] = {0x110, 0x112, 0x111};
        bool done = call("NotifyPointerMotionRelative", {4.0 * screenWidth(), 4.0 * screenHeight()}) &&
                    call("NotifyPointerMotionRelative", {x - right, y - bottom});
        for (int i = 0; i < count && done; ++i)
            done = call("NotifyPointerButton", {codes[button - 1], true}) &&
                   call("NotifyPointerButton", {codes[button - 1], false});
        return done;
    }
    XTestFakeMotionEvent(impl_->display, -1, x, y, CurrentTime);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), True, CurrentTime);
        XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), False, CurrentTime);
    }
    XSync(impl_->display, False);
    return true;
}

bool GnomeShellSession::screenshot(const fs::path& png) {
    // The shell takes screenshots only for the desktop's own screenshot tools, known by the bus
    // name they hold; a connection of ours holds that name for the one call.
    const QString connectionName = impl_->connectionName + QStringLiteral("-screenshot");
    bool taken = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(sessionBus_, connectionName);
        if (connection.isConnected() && connection.registerService(QStringLiteral("org.gnome.Screenshot"))) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                QString::fromLatin1(shellName), QStringLiteral("/org/gnome/Shell/Screenshot"),
                QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
            message.setArguments({false, false, QString::fromStdString(fs::absolute(png).string())});
            const QDBusMessage reply = connection.call(message, QDBus::Block, 20000);
            taken = Impl::ok(reply) && !reply.arguments().isEmpty() && reply.arguments().first().toBool();
            connection.unregisterService(QStringLiteral("org.gnome.Screenshot"));
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    std::error_code error;
    return taken && fs::file_size(png, error) > 0 && !error;
}

bool GnomeShellSession::showsXWindow(const std::string& instance, int width, int height) const {
    std::optional<std::string> authority;
    if (!xAuthority_.empty())
        authority = xAuthority_;
    const test::ScopedEnvironment xAuthority("XAUTHORITY", authority);
    Display* display = XOpenDisplay(xDisplay_.c_str());
    if (!display)
        return false;
    std::vector<Window> windows;
    const auto childrenOf = [display](Window window) {
        std::vector<Window> found;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count)) {
            found.assign(children, children + count);
            XFree(children);
        }
        return found;
    };
    for (const Window top : childrenOf(DefaultRootWindow(display))) {
        windows.push_back(top);
        const auto below = childrenOf(top);
        windows.insert(windows.end(), below.begin(), below.end());
    }
    bool shown = false;
    for (const Window window : windows) {
        XClassHint hint{};
        if (!XGetClassHint(display, window, &hint))
            continue;
        const bool named = hint.res_name && instance == hint.res_name;
        XFree(hint.res_name);
        XFree(hint.res_class);
        XWindowAttributes attributes{};
        shown = shown || (named && XGetWindowAttributes(display, window, &attributes) &&
                          attributes.map_state == IsViewable && attributes.width == width &&
                          attributes.height == height);
    }
    XCloseDisplay(display);
    return shown;
}

std::optional<GnomeShellSession::NativeWindow> GnomeShellSession::openNativeWindow(const std::string& title) {
    const fs::path script = folder_.file("native-window.js");
    if (!fs::exists(script))
        folder_.write("native-window.js", nativeWindowScript);
    const fs::path keyLog = folder_.file("keys-" + std::to_string(launches_ + 1) + ".log");
    std::ofstream{keyLog};
    auto process = launch("gjs", {script.string(), title, keyLog.string()},
                          {{"GDK_BACKEND", kind_ == Kind::wayland ? "wayland" : "x11"}});
    const bool focused = waitFor(
        [&] {
            return !process->isRunning() ||
                   host::KernelFile::read(keyLog).value_or("").find("focused\n") != std::string::npos;
        },
        30000, 100);
    if (!focused || !process->isRunning()) {
        // CORVELLA_GNOME_DEBUG names a folder for a picture of the screen that shows why.
        if (const char* debug = std::getenv("CORVELLA_GNOME_DEBUG"))
            screenshot(fs::path(debug) / "unfocused-window.png");
        process->terminate();
        process->waitForExit();
        std::erase(kept_, process);
        return std::nullopt;
    }
    return NativeWindow{process, keyLog};
}

} // namespace corvella::test
