#pragma once

#include "Host/ChildProcesses.h"
#include "tests/support/TemporaryDirectory.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct _XDisplay Display;

namespace corvella::test {

// What every real desktop session of the tests has in common (GnomeShellSession, PlasmaSession):
// a fresh home with XDG folders of its own beside a runtime folder, a private session bus and a
// private stand-in system bus, an X display (an Xvfb, or the compositor's Xwayland), and the
// processes of the session, every one of them below a keeper (corvella-test-session-keeper) that
// holds the test program's lifeline: when the program ends, normally or not, the keepers end
// everything the session started. Nothing of the user's display or buses is touched.
class DesktopSession {
public:
    enum class Kind { x11, wayland };
    using Environment = std::vector<std::pair<std::string, std::string>>;

    virtual ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Whether `whyNot`, as `shared` of either desktop gave it, says that the desktop (or a program
    // its session needs) is not installed here, rather than that an installed desktop did not come
    // up. A test skips in the first case and fails in the second (see DesktopSessionTest.h).
    static bool notInstalled(const std::string& whyNot);

    Kind kind() const { return kind_; }
    // ":N": the Xvfb on X11, Xwayland on Wayland. On Wayland an X client may also need XAUTHORITY
    // naming `xAuthority()` (clientEnvironment has it).
    const std::string& xDisplay() const { return xDisplay_; }
    // The X authority file of Xwayland; empty where the display asks for none.
    const std::string& xAuthority() const { return xAuthority_; }
    // "wayland-…" (a socket in the session's XDG_RUNTIME_DIR) on Wayland, empty on X11.
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    const QString& sessionBusAddress() const { return sessionBus_; }
    // The private stand-in system bus: it activates nothing.
    const QString& systemBusAddress() const { return systemBus_; }
    // The session's fresh home; its XDG folders are inside it, the runtime folder beside it.
    const std::filesystem::path& home() const { return home_; }
    // The screen's size in pixels.
    int screenWidth() const { return 1440; }
    int screenHeight() const { return 900; }

    // Everything a child needs to be a client of this session: HOME, the XDG folders (with
    // XDG_RUNTIME_DIR), DISPLAY (and XAUTHORITY where needed), WAYLAND_DISPLAY (on Wayland),
    // XDG_SESSION_TYPE, the desktop's names (XDG_CURRENT_DESKTOP, ...), DBUS_SESSION_BUS_ADDRESS
    // and DBUS_SYSTEM_BUS_ADDRESS. It leaves QT_QPA_PLATFORM out: a Qt client picks its platform as
    // it would on this desktop.
    Environment clientEnvironment() const;

    // Starts `program` as a client of the session, with `extraEnv` on top of the client
    // environment (QT_QPA_PLATFORM is unset unless `extraEnv` sets it). Its output goes to a log
    // file of its own in the session folder (see `logFolder`). It is ended, with everything it
    // started, when the session ends; earlier by its `terminate`. When it ends by itself, what it
    // started runs on (as its watchdog would in a real session) until that ends too or the session
    // ends; the returned process ends with the last of them. Throws std::system_error when it
    // cannot be started.
    std::shared_ptr<host::ChildProcess> launch(const std::string& program,
                                               const std::vector<std::string>& args,
                                               const Environment& extraEnv = {});

    // Runs `program` in the session to its end and returns its exit code (128 + the signal that
    // ended it) and standard output; its standard error goes to the log. Exit code 127 when it
    // could not be started.
    struct Run {
        int exitCode;
        std::string output;
    };
    Run run(const std::string& program, const std::vector<std::string>& args);

    // A chord of X keysym names, e.g. {"Shift_L", "Super_L", "v"}: pressed in order, released in
    // reverse, through the desktop's own input on Wayland and XTest on X11. False for a name that
    // is no key, or when the input was not taken.
    virtual bool pressKeys(const std::vector<std::string>& keysymNames) = 0;
    // `count` clicks of `button` (1 left, 2 middle, 3 right) at (x, y) of the screen, one right
    // after the other (2: a double click); the pointer stays.
    virtual bool click(int x, int y, int button = 1, int count = 1) = 0;
    // The screen as the desktop composes it, written as a PNG to `png`.
    virtual bool screenshot(const std::filesystem::path& png) = 0;
    // Whether the X display shows a top-level client window of instance name `instance` (the first
    // part of its WM_CLASS) and of exactly this size in pixels. (Window managers reparent client
    // windows into frames: they are looked for up to three levels below the root.)
    bool showsXWindow(const std::string& instance, int width, int height) const;

    // The session's log: the buses', the displays' and the desktop's output, to print on a failure.
    std::filesystem::path logFile() const;
    // The folder of the session's files, where every launched client's log is too.
    const std::filesystem::path& logFolder() const { return folder_.path(); }
    // The last lines of the log, for a failure message.
    std::string logTail(std::size_t lines = 40) const;

protected:
    DesktopSession(Kind kind, QString connectionName);

    // The one session of `desktop` and `kind` in this test process, made by `make` and started at
    // the first call, ended at exit; nullptr (and *whyNot) when it cannot start. A session that
    // failed to start is not tried again. Whether it failed because the desktop is not installed
    // here is kept with the reason (notInstalled): its callers skip only then, and fail otherwise
    // (CORVELLA_END_WITHOUT_SESSION).
    static DesktopSession* shared(const std::string& desktop, Kind kind,
                                  const std::function<std::unique_ptr<DesktopSession>()>& make,
                                  std::string* whyNot);
    virtual bool start(std::string* whyNot) = 0;
    // For `start`: false (and *whyNot, and the session marked as not installed) when one of
    // `programs` is not on PATH; `installs` names what installs them.
    bool requirePrograms(const std::vector<std::string>& programs, const std::string& installs,
                         std::string* whyNot);
    // For `start`: marks the session's failure as the desktop not being installed here.
    void markNotInstalled() { notInstalled_ = true; }
    // Ends every process of the session; the connections of the test program first.
    void stop();

    // XDG_DATA_DIRS, XDG_CONFIG_DIRS and the desktop's names, for clientEnvironment.
    virtual Environment desktopEnvironment() const = 0;
    // The client environment with what the session's own processes have on top (a fixed locale).
    virtual Environment sessionEnvironment() const;

    std::shared_ptr<host::ChildProcess> startKept(const std::string& program,
                                                  const std::vector<std::string>& args,
                                                  const Environment& environment,
                                                  const std::filesystem::path& log, int standardOutput = -1,
                                                  bool letLeftoversFinish = false);
    // Makes the session's folders and lifeline, starts the stand-in system bus (activating
    // nothing) and the session bus (activating the services of `sessionServiceFolders`), and
    // connects to the session bus.
    bool startBuses(const std::vector<std::filesystem::path>& sessionServiceFolders, std::string* whyNot);
    // An Xvfb of the screen's size on the first free display.
    bool startXvfb(std::string* whyNot);
    // The display that XTest drives (the Xvfb, or Xwayland for a lookup of key codes).
    bool openXTest(std::string* whyNot);
    Display* xTestDisplay() const { return xTest_; }
    bool xTestKeys(const std::vector<std::string>& keysymNames);
    bool xTestClick(int x, int y, int button, int count);
    // A picture of the X root window.
    bool xRootScreenshot(const std::filesystem::path& png);
    // "CORVELLA_<DESKTOP>_DEBUG" set: prints `name` with the time since `began`.
    void phase(const char* variable, const char* name) const;

    // The test program's connection to the session bus.
    QDBusConnection bus() const { return QDBusConnection(connectionName_); }
    const QString& connectionName() const { return connectionName_; }
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {}, int timeout = 10000) const;
    static bool ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }
    QVariant property(const QString& service, const QString& path, const QString& interface,
                      const QString& name) const;
    bool hasOwner(const QString& name) const;

    // Forgets a finished process that `startKept` kept.
    void forget(const std::shared_ptr<host::ChildProcess>& process);

    Kind kind_;
    TemporaryDirectory folder_;
    std::filesystem::path home_;
    std::string xDisplay_;
    std::string xAuthority_;
    std::string waylandDisplay_;
    QString sessionBus_;
    QString systemBus_;
    int launches_ = 0;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();

private:
    void closeConnections();

    QString connectionName_;
    bool connected_ = false;
    bool notInstalled_ = false;
    Display* xTest_ = nullptr;
    std::shared_ptr<host::Pipe> lifeline_;
    std::vector<std::shared_ptr<host::ChildProcess>> kept_;
};

// "X11" or "Wayland".
std::string kindName(DesktopSession::Kind kind);

// One line from `pipe`, waiting at most `seconds`; empty when none came.
std::string readLineFrom(host::Pipe& pipe, double seconds);

} // namespace corvella::test
