/*
 * Brings up a private desktop session for tests, in a temporary folder and with buses and an X
 * server of its own, then drives it with synthetic input and D-Bus calls. startBuses comes before
 * any other start, because it makes the folders and the lifeline pipe that startKept gives each
 * keeper process. Bus addresses and display names found on the way go into clientEnvironment and
 * so reach the processes started later. shared() keeps one session for each desktop and kind, and
 * stop() closes the connections first and then ends the keepers.
 */
#include "tests/support/DesktopSession.h"

#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <system_error>
#include <unistd.h>

#ifndef CORVELLA_SESSION_KEEPER
#error "CORVELLA_SESSION_KEEPER must name the session keeper program"
#endif

namespace corvella::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Environment = DesktopSession::Environment;

// Collects bytes up to a newline, which is left out of the result. When the pipe ends or the time
// runs out first, the text so far is returned; callers here take an empty result to mean that the
// program did not start.
std::string readLineFrom(host::Pipe& pipe, double seconds) {
    std::string line;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        pollfd ready{pipe.readEnd(), POLLIN, 0};
        // Waiting in slices of 100 ms brings the loop back to the deadline; an interrupted poll
        // simply goes round again.
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        // One byte at a time, so that nothing after the newline is taken from the pipe.
        if (pipe.read(&c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return line;
}

namespace {

// What shared() remembers for the whole test program. A key stands in at most one of the two maps:
// as a session that came up or as the reason why it did not.
struct SharedSessions {
    std::map<std::pair<std::string, DesktopSession::Kind>, std::unique_ptr<DesktopSession>> sessions;
    struct Failure {
        std::string reason;
        bool notInstalled = false;
    };
    std::map<std::pair<std::string, DesktopSession::Kind>, Failure> failures;
    bool cleanupRegistered = false;
};

SharedSessions& sharedSessions() {
    // Constructed by the first call, which comes before shared() registers its exit handler. Exit
    // work runs in reverse order, so the handler still finds this object alive.
    static SharedSessions state;
    return state;
}

// Ends every session while the application (and with it Qt's bus connections) still exists, and
// again at exit for a program that has none.
void endSharedSessions() {
    // Destroying a session runs its stop(). On a second call the map is already empty and nothing
    // happens.
    sharedSessions().sessions.clear();
}

} // namespace

std::string kindName(DesktopSession::Kind kind) {
    return kind == DesktopSession::Kind::x11 ? "X11" : "Wayland";
}

// Returns the running session for this desktop and kind, and makes and starts one at the first
// request only. A failed start is remembered as well, so later tests get the same reason at once
// instead of waiting through it again. The map owns the session, and the pointer holds until
// endSharedSessions. make must return a session, as it is used unchecked; whyNot may be null.
DesktopSession* DesktopSession::shared(const std::string& desktop, Kind kind,
                                       const std::function<std::unique_ptr<DesktopSession>()>& make,
                                       std::string* whyNot) {
    SharedSessions& state = sharedSessions();
    const auto key = std::make_pair(desktop, kind);
    if (const auto found = state.sessions.find(key); found != state.sessions.end())
        return found->second.get();
    if (const auto failed = state.failures.find(key); failed != state.failures.end()) {
        if (whyNot)
            *whyNot = failed->second.reason;
        return nullptr;
    }
    // Done once, however many sessions follow. Without an application object there is nothing to
    // run a Qt post routine, and the exit handler does the work alone.
    if (!state.cleanupRegistered) {
        state.cleanupRegistered = true;
        if (QCoreApplication::instance())
            qAddPostRoutine(endSharedSessions);
        std::atexit(endSharedSessions);
    }
    std::unique_ptr<DesktopSession> session = make();
    std::string reason;
    const auto started = Clock::now();
    if (!session->start(&reason)) {
        // The desktop and kind in the text set the failures of different sessions apart, which
        // matters because notInstalled() finds its entry by comparing the whole reason.
        reason = desktop + " (" + kindName(kind) + ") cannot start here: " + reason;
        state.failures[key] = {reason, session->notInstalled_};
        if (whyNot)
            *whyNot = reason;
        return nullptr;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::fprintf(stderr, "%s (%s) came up in %.1f s; its log: %s\n", desktop.c_str(), kindName(kind).c_str(),
                 seconds, session->logFile().c_str());
    return (state.sessions[key] = std::move(session)).get();
}

// True only when whyNot is word for word a reason stored by shared() and that start failed in
// requirePrograms. Any other text gives false.
bool DesktopSession::notInstalled(const std::string& whyNot) {
    for (const auto& [key, failure] : sharedSessions().failures)
        if (failure.reason == whyNot)
            return failure.notInstalled;
    return false;
}

// Stops at the first program that is missing, so the reason names just that one. Setting
// notInstalled_ lets shared() store the kind of failure with its reason. Unlike in shared(),
// whyNot must not be null.
bool DesktopSession::requirePrograms(const std::vector<std::string>& programs, const std::string& installs,
                                     std::string* whyNot) {
    host::LinuxChildProcesses children;
    for (const auto& program : programs) {
        if (!children.findExecutable(program)) {
            *whyNot = program + " is not installed (" + installs + ")";
            notInstalled_ = true;
            return false;
        }
    }
    return true;
}

// home_ is a path inside folder_, so folder_ must be declared before it: members are initialized
// in the order of their declaration.
DesktopSession::DesktopSession(Kind kind, QString connectionName)
    : kind_(kind), home_(folder_.file("home")), connectionName_(std::move(connectionName)) {}

DesktopSession::~DesktopSession() {
    stop();
}

// The buses, Xvfb and the programs of run() append to this one file; launch() gives each program a
// log of its own.
fs::path DesktopSession::logFile() const {
    return folder_.file("session.log");
}

// Reads the whole file but holds no more than the last lines asked for. A log that cannot be
// opened gives an empty text.
std::string DesktopSession::logTail(std::size_t lines) const {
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

// Prints only when the environment variable named by the first argument is set, whatever its
// value; the time counts from began_.
void DesktopSession::phase(const char* variable, const char* name) const {
    if (std::getenv(variable))
        std::fprintf(stderr, "%s: %s at %.2f s\n", variable, name,
                     std::chrono::duration<double>(Clock::now() - began_).count());
}

// What a program needs to be a client of this session and not of the user's. The display entries
// are added only once their values are known, so the result depends on how far the session has
// come up.
Environment DesktopSession::clientEnvironment() const {
    Environment environment{
        {"HOME", home_.string()},
        {"XDG_CONFIG_HOME", (home_ / ".config").string()},
        {"XDG_DATA_HOME", (home_ / ".local/share").string()},
        {"XDG_CACHE_HOME", (home_ / ".cache").string()},
        {"XDG_STATE_HOME", (home_ / ".local/state").string()},
        {"XDG_RUNTIME_DIR", folder_.file("runtime").string()},
        {"XDG_SESSION_TYPE", kind_ == Kind::x11 ? "x11" : "wayland"},
        {"DBUS_SESSION_BUS_ADDRESS", sessionBus_.toStdString()},
        {"DBUS_SYSTEM_BUS_ADDRESS", systemBus_.toStdString()},
    };
    // These follow the common entries on purpose: startKept hands them all to env in this order,
    // and for a name given twice the later value wins.
    const Environment desktop = desktopEnvironment();
    environment.insert(environment.end(), desktop.begin(), desktop.end());
    if (!xDisplay_.empty())
        environment.emplace_back("DISPLAY", xDisplay_);
    if (!xAuthority_.empty())
        environment.emplace_back("XAUTHORITY", xAuthority_);
    if (!waylandDisplay_.empty())
        environment.emplace_back("WAYLAND_DISPLAY", waylandDisplay_);
    return environment;
}

// For the buses, Xvfb and run(), whose output should not vary with the language of the machine.
// launch() uses clientEnvironment() and so sets no LC_ALL.
Environment DesktopSession::sessionEnvironment() const {
    Environment environment = clientEnvironment();
    environment.emplace_back("LC_ALL", "C.UTF-8");
    return environment;
}

// Builds the line KEEPER [--let-leftovers-finish] /usr/bin/env -u NAME... NAME=value... PROGRAM
// ARGS and starts it. Throws std::system_error when the keeper itself cannot be started. The
// process stays in kept_ until forget() or stop(), so a caller may drop the returned pointer.
std::shared_ptr<host::ChildProcess> DesktopSession::startKept(const std::string& program,
                                                              const std::vector<std::string>& args,
                                                              const Environment& environment,
                                                              const fs::path& log, int standardOutput,
                                                              bool letLeftoversFinish) {
    // The keeper runs `env`, which clears what the test program has that the session must not
    // take on (its display, its Qt platform) and sets the session's own before running `program`.
    host::ProcessLaunch launch;
    launch.executable = CORVELLA_SESSION_KEEPER;
    if (letLeftoversFinish)
        launch.arguments.push_back("--let-leftovers-finish");
    launch.arguments.push_back("/usr/bin/env");
    // env handles its -u options before the assignments, so a DISPLAY removed here is still set
    // again when the session has one of its own.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"})
        launch.arguments.insert(launch.arguments.end(), {"-u", variable});
    for (const auto& [name, value] : environment)
        launch.arguments.push_back(name + "=" + value);
    launch.arguments.push_back(program);
    launch.arguments.insert(launch.arguments.end(), args.begin(), args.end());
    // Appending lets several processes share a log without writing over each other, and
    // close-on-exec keeps this descriptor out of programs that are not given it.
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The keeper's standard input is the lifeline, which reaches its end when stop() closes the
    // write side.
    launch.standardInput = lifeline_->readEnd();
    launch.standardOutput = standardOutput >= 0 ? standardOutput : logFd;
    launch.standardError = logFd;
    // In the test program's session: an interrupt of the run reaches the keepers too.
    launch.newSession = false;
    host::LinuxChildProcesses children;
    auto started = children.start(launch);
    // Closed before the check below, so that a failed start does not leave the descriptor open.
    if (logFd >= 0)
        ::close(logFd);
    if (!started)
        throw std::system_error(started.kind(), started.text());
    std::shared_ptr<host::ChildProcess> child = std::move(*started);
    kept_.push_back(child);
    return child;
}

// For a process that has already been waited for, so that stop() does not deal with it again.
void DesktopSession::forget(const std::shared_ptr<host::ChildProcess>& process) {
    std::erase(kept_, process);
}

// Makes the folders, the lifeline and both buses, then connects the test program to the session
// bus. On failure it returns with whatever has been started still in kept_, for stop() to end.
bool DesktopSession::startBuses(const std::vector<fs::path>& sessionServiceFolders, std::string* whyNot) {
    host::LinuxChildProcesses children;
    if (!children.isExecutable(CORVELLA_SESSION_KEEPER) || !children.isExecutable("/usr/bin/env")) {
        *whyNot = std::string("the session keeper is missing: ") + CORVELLA_SESSION_KEEPER;
        return false;
    }
    for (const char* folder : {"home/.config", "home/.local/share", "home/.cache", "home/.local/state",
                               "runtime", "session-bus", "session-services", "system-bus", "system-services"})
        fs::create_directories(folder_.file(folder));
    fs::permissions(folder_.file("runtime"), fs::perms::owner_all, fs::perm_options::replace);
    // Must exist before the first startKept, which takes the read end from it.
    lifeline_ = host::Pipe::make().value();

    const auto startBus = [&](PrivateBus::Kind kind, QString& address) {
        const bool system = kind == PrivateBus::Kind::system;
        const std::string name = system ? "system" : "session";
        std::vector<fs::path> services{folder_.file(name + "-services")};
        if (!system)
            services.insert(services.end(), sessionServiceFolders.begin(), sessionServiceFolders.end());
        const fs::path config = folder_.write(
            name + "-bus.conf", privateBusConfiguration(kind, folder_.file(name + "-bus"), services));
        auto output = host::Pipe::make().value();
        startKept("dbus-daemon",
                  {"--config-file=" + config.string(), "--nofork", "--nopidfile", "--print-address=1"},
                  sessionEnvironment(), logFile(), output->writeEnd());
        // The test program's own write end has to go: while it is open, a daemon that died early
        // would not show as the end of the pipe, and the read would last its full 10 seconds.
        output->closeWrite();
        address = QString::fromStdString(readLineFrom(*output, 10));
        return !address.isEmpty();
    };
    // The system bus goes first, so its address is already in the environment of the session bus
    // and of the services that one starts. If it fails, the session bus is not tried.
    if (!startBus(PrivateBus::Kind::system, systemBus_) ||
        !startBus(PrivateBus::Kind::session, sessionBus_)) {
        *whyNot = "dbus-daemon did not start\n" + logTail();
        return false;
    }
    QDBusConnection connection = QDBusConnection::connectToBus(sessionBus_, connectionName_);
    // Set before the check, so that closeConnections() also removes the named connection when
    // connecting failed.
    connected_ = true;
    if (!connection.isConnected()) {
        *whyNot = "cannot connect to the private session bus";
        return false;
    }
    return true;
}

// With -displayfd 1 the server picks a free display number itself and writes it to its standard
// output, so parallel runs do not collide. A line of 99 becomes the display ":99".
bool DesktopSession::startXvfb(std::string* whyNot) {
    auto output = host::Pipe::make().value();
    startKept("Xvfb",
              {"-displayfd", "1", "-screen", "0",
               std::to_string(screenWidth()) + "x" + std::to_string(screenHeight()) + "x24", "+extension",
               "GLX", "-nolisten", "tcp", "-noreset"},
              sessionEnvironment(), logFile(), output->writeEnd());
    output->closeWrite();
    const std::string number = readLineFrom(*output, 15);
    if (number.empty()) {
        *whyNot = "Xvfb did not start\n" + logTail();
        return false;
    }
    xDisplay_ = ":" + number;
    return true;
}

bool DesktopSession::openXTest(std::string* whyNot) {
    const char* old = std::getenv("XAUTHORITY");
    // A copy, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    if (!xAuthority_.empty())
        setenv("XAUTHORITY", xAuthority_.c_str(), 1);
    // Xlib finds the authority file through the process environment, so XAUTHORITY is changed just
    // for this call and then set back, or unset if it was not there.
    xTest_ = XOpenDisplay(xDisplay_.c_str());
    if (!xAuthority_.empty()) {
        if (old)
            setenv("XAUTHORITY", saved.c_str(), 1);
        else
            unsetenv("XAUTHORITY");
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!xTest_ || !XTestQueryExtension(xTest_, &event, &error, &major, &minor)) {
        *whyNot = "the X display " + xDisplay_ + " cannot be opened or has no XTest extension";
        return false;
    }
    return true;
}

// Presses the keys in the order given and releases them in reverse: Control_L and v give Control
// down, v down, v up, Control up. All names are resolved before the first press, so an unknown one
// returns false with no key left held. A key code carries no shift state, so a symbol that needs
// Shift must have it named too.
bool DesktopSession::xTestKeys(const std::vector<std::string>& keysymNames) {
    std::vector<KeyCode> codes;
    for (const auto& name : keysymNames) {
        const KeySym keysym = XStringToKeysym(name.c_str());
        const KeyCode code = keysym == NoSymbol || !xTest_ ? 0 : XKeysymToKeycode(xTest_, keysym);
        if (code == 0)
            return false;
        codes.push_back(code);
    }
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(xTest_, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(xTest_, *code, False, CurrentTime);
    // Returns once the server has handled the events; the program that receives them may not have
    // acted on them yet.
    XSync(xTest_, False);
    return true;
}

// Takes buttons 1 to 3 and points inside the screen, so on a width of 800 the last x is 799. A
// count of 2 sends two presses with no pause between them.
bool DesktopSession::xTestClick(int x, int y, int button, int count) {
    if (!xTest_ || button < 1 || button > 3 || x < 0 || y < 0 || x >= screenWidth() || y >= screenHeight())
        return false;
    XTestFakeMotionEvent(xTest_, -1, x, y, CurrentTime);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(xTest_, static_cast<unsigned>(button), True, CurrentTime);
        XTestFakeButtonEvent(xTest_, static_cast<unsigned>(button), False, CurrentTime);
    }
    XSync(xTest_, False);
    return true;
}

// Looks for a viewable window with this instance name and exactly this size, over a connection of
// its own that does not need openXTest. The size compared is that of the named window itself, not
// of a frame around it.
bool DesktopSession::showsXWindow(const std::string& instance, int width, int height) const {
    std::optional<std::string> authority;
    if (!xAuthority_.empty())
        authority = xAuthority_;
    const test::ScopedEnvironment xAuthority("XAUTHORITY", authority);
    Display* display = XOpenDisplay(xDisplay_.c_str());
    if (!display)
        return false;
    // A window may go while it is looked at: that is no failure of the test program.
    const auto previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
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
    // Top-level windows, and those in the window manager's frames (three levels deep in KWin's).
    std::vector<Window> level = childrenOf(DefaultRootWindow(display));
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        windows.insert(windows.end(), level.begin(), level.end());
        std::vector<Window> next;
        for (const Window window : level) {
            const auto below = childrenOf(window);
            next.insert(next.end(), below.begin(), below.end());
        }
        level = std::move(next);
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
    // Errors of earlier requests can still be on their way. They must arrive while the quiet
    // handler is in place, as Xlib's default one ends the program.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return shown;
}

// Reads the root window over the XTest connection, so openXTest must have succeeded. XGetPixel
// takes care of the image's byte order, and the 0xff000000 makes each pixel opaque.
bool DesktopSession::xRootScreenshot(const fs::path& png) {
    if (!xTest_)
        return false;
    const Window root = DefaultRootWindow(xTest_);
    XImage* image = XGetImage(xTest_, root, 0, 0, static_cast<unsigned>(screenWidth()),
                              static_cast<unsigned>(screenHeight()), AllPlanes, ZPixmap);
    if (!image)
        return false;
    QImage picture(screenWidth(), screenHeight(), QImage::Format_RGB32);
    for (int y = 0; y < screenHeight(); ++y)
        for (int x = 0; x < screenWidth(); ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xff000000u);
    XDestroyImage(image);
    return picture.save(QString::fromStdString(png.string()), "PNG");
}

QDBusMessage DesktopSession::call(const QString& service, const QString& path, const QString& interface,
                                  const QString& method, const QVariantList& arguments, int timeout) const {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus().call(message, QDBus::Block, timeout);
}

// Gives an invalid QVariant when the call fails. The reply to Get wraps the value in a D-Bus
// variant, which is taken off here.
QVariant DesktopSession::property(const QString& service, const QString& path, const QString& interface,
                                  const QString& name) const {
    const QDBusMessage reply = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {interface, name});
    if (!ok(reply) || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// A bus call that fails counts as no owner, so a caller that polls this just tries again.
bool DesktopSession::hasOwner(const QString& name) const {
    const auto reply = bus().interface()->isServiceRegistered(name);
    return reply.isValid() && reply.value();
}

// The pointer and the flag are reset, so a second call finds nothing left to close.
void DesktopSession::closeConnections() {
    if (xTest_) {
        XCloseDisplay(xTest_);
        xTest_ = nullptr;
    }
    if (connected_) {
        QDBusConnection::disconnectFromBus(connectionName_);
        connected_ = false;
    }
}

// Tells every keeper to end before waiting for the first, so the wait is about that of the slowest
// and not the sum. Each has 20 seconds before it is killed. With nothing started, or after an
// earlier stop, it does nothing.
void DesktopSession::stop() {
    closeConnections();
    // Closing the lifeline tells every keeper to end its part of the session; they do so at once,
    // together.
    if (lifeline_)
        lifeline_->closeWrite();
    for (const auto& keeper : kept_)
        keeper->terminate();
    for (const auto& keeper : kept_) {
        if (!keeper->waitForEnd(20))
            keeper->kill();
        // Waited for after a kill too, so that the processes are gone before the destructor goes
        // on to remove the session's folder.
        keeper->waitForExit();
    }
    kept_.clear();
}

// Starts a program as a client of the session and returns without waiting for it. The counter
// keeps logs apart when a program is launched twice: 1-gedit.log, then 2-gedit.log. extraEnv comes
// last and so overrides the session's values.
std::shared_ptr<host::ChildProcess> DesktopSession::launch(const std::string& program,
                                                           const std::vector<std::string>& args,
                                                           const Environment& extraEnv) {
    Environment environment = clientEnvironment();
    environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
    const fs::path log =
        folder_.file(std::to_string(++launches_) + "-" + fs::path(program).filename().string() + ".log");
    return startKept(program, args, environment, log, -1, true);
}

// Runs a program to its end and returns its exit code and standard output; its errors go to the
// session's log. A keeper that cannot be started gives 127, the shell's code for a command not
// found.
DesktopSession::Run DesktopSession::run(const std::string& program, const std::vector<std::string>& args) {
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
    // The output is read before the exit is waited for, since a program that fills the pipe would
    // block in its write and never end. Reading stops after 60 seconds at the latest.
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
    // The end of the output is not yet the end of the program, which gets 5 more seconds before it
    // is told to terminate.
    if (!child->waitForEnd(5))
        child->terminate();
    const int code = child->waitForExit();
    forget(child);
    return {code, text};
}

} // namespace corvella::test
