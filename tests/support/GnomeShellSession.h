#pragma once

#include "Host/ChildProcesses.h"
#include "tests/support/TemporaryDirectory.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvella::test {

// A real GNOME Shell session for the tests that must see how the program fares on that desktop:
// either GNOME Shell as the X11 window manager and compositor of a private Xvfb, or GNOME Shell
// headless on Wayland with a 1440x900 virtual monitor and its Xwayland. It is brought up by
// gnome-session (whose one required component is the shell, plus the desktop's keyboard-shortcut
// daemon) in a fresh home with XDG folders of its own, its login keyring made and unlocked as a
// login does, on a private session bus that may start the
// GNOME services installed on the machine (they then run inside this session) and a private
// stand-in system bus where nothing is provided. Nothing of the user's display or buses is touched.
//
// Every process of the session runs below a keeper (corvella-test-session-keeper) that holds the
// test program's lifeline: when the program ends, normally or not, the keepers end everything the
// session started. A test program starts at most one session of each kind (see `shared`); the
// test programs that use one are registered with corvella_add_gnome_test_suite, so that no two run
// at once.
//
// Settings made for tests before the shell starts: no hot corner (a pointer driven to the top-left
// corner would open the overview), no animations, no idle dimming or screen lock. The overview the
// shell opens at start is closed before the session is handed out.
//
// CORVELLA_GNOME_DEBUG=<folder> in the environment prints the time each step of the start-up took
// and keeps a screenshot there when a native window does not get the focus.
class GnomeShellSession {
public:
    enum class Kind { x11, wayland };

    // The one session of this kind in this test process, brought up at the first call and ended at
    // exit. nullptr when GNOME Shell cannot start here; *whyNot (if given) then says why, for
    // GTEST_SKIP. A session that failed to start is not tried again.
    static GnomeShellSession* shared(Kind kind, std::string* whyNot = nullptr);

    ~GnomeShellSession();
    GnomeShellSession(const GnomeShellSession&) = delete;
    GnomeShellSession& operator=(const GnomeShellSession&) = delete;

    Kind kind() const { return kind_; }
    // ":N": the Xvfb on X11, Xwayland on Wayland. On Wayland an X client also needs XAUTHORITY
    // naming `xAuthority()` (clientEnvironment has it).
    const std::string& xDisplay() const { return xDisplay_; }
    // The X authority file of Xwayland; empty on X11, where the Xvfb asks for none.
    const std::string& xAuthority() const { return xAuthority_; }
    // "wayland-N" (a socket in the session's XDG_RUNTIME_DIR) on Wayland, empty on X11.
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    const QString& sessionBusAddress() const { return sessionBus_; }
    // The private stand-in system bus: nothing provides a name there.
    const QString& systemBusAddress() const { return systemBus_; }
    // The session's fresh home; its XDG folders are inside it, the runtime folder beside it.
    const std::filesystem::path& home() const { return home_; }
    // The screen's size in pixels.
    int screenWidth() const { return 1440; }
    int screenHeight() const { return 900; }

    // Everything a child needs to be a client of this session: HOME, the XDG folders (with
    // XDG_RUNTIME_DIR), DISPLAY (and XAUTHORITY on Wayland), WAYLAND_DISPLAY (on Wayland),
    // XDG_SESSION_TYPE, XDG_CURRENT_DESKTOP=GNOME, DESKTOP_SESSION, DBUS_SESSION_BUS_ADDRESS and
    // DBUS_SYSTEM_BUS_ADDRESS. It leaves QT_QPA_PLATFORM out: a Qt client picks its platform as it
    // would on this desktop.
    std::vector<std::pair<std::string, std::string>> clientEnvironment() const;

    // Starts `program` as a client of the session, with `extraEnv` on top of the client
    // environment (QT_QPA_PLATFORM is unset unless `extraEnv` sets it). Its output goes to a log
    // file of its own in the session folder (see `logFolder`). It is ended, with everything it
    // started, when the session ends; earlier by its `terminate`. When it ends by itself, what it
    // started runs on (as its watchdog would in a real session) until that ends too or the session
    // ends; the returned process ends with the last of them. Throws std::system_error when it
    // cannot be started.
    std::shared_ptr<host::ChildProcess> launch(const std::string& program, const std::vector<std::string>& args,
                                               const std::vector<std::pair<std::string, std::string>>& extraEnv = {});

    // Runs `program` in the session to its end (gsettings, gdbus, ...) and returns its exit code
    // (128 + the signal that ended it) and standard output; its standard error goes to the log.
    // Exit code 127 when it could not be started.
    struct Run {
        int exitCode;
        std::string output;
    };
    Run run(const std::string& program, const std::vector<std::string>& args);

    // Enables the shell extension `uuid` (e.g. "ubuntu-appindicators@ubuntu.com"); true once the
    // shell reports it active.
    bool enableExtension(const std::string& uuid);

    // A chord of X keysym names, e.g. {"Shift_L", "Super_L", "v"}: pressed in order, released in
    // reverse. On Wayland through mutter's remote-desktop input (so it reaches native Wayland
    // windows and the shell's own key bindings alike); on X11 through XTest on the Xvfb.
    bool pressKeys(const std::vector<std::string>& keysymNames);
    // `count` clicks of `button` (1 left, 2 middle, 3 right) at (x, y) of the screen, one right
    // after the other (2: a double click); the pointer stays.
    bool click(int x, int y, int button = 1, int count = 1);
    // Closes the shell's overview (and waits until it stays closed); false when it does not close.
    bool closeOverview();
    // The screen as the shell composes it, written as a PNG to `png`.
    bool screenshot(const std::filesystem::path& png);
    // Whether the X display shows a top-level client window of instance name `instance` (the first
    // part of its WM_CLASS) and of exactly this size in pixels. (The shell reparents client windows
    // into frames: they are looked for two levels below the root.)
    bool showsXWindow(const std::string& instance, int width, int height) const;

    // A native window of the session (a GTK window through GDK's Wayland backend on Wayland, its
    // X11 backend on X11), titled `title`, maximized, that takes the keyboard focus. It writes one
    // line per event to `keyLog`: "focused" once it has the focus, "press <keysym name>" and
    // "release <keysym name>" for every key, "click <button>" for every button press. Returned once
    // it is shown and focused; nothing when it did not get there in time.
    struct NativeWindow {
        std::shared_ptr<host::ChildProcess> process;
        std::filesystem::path keyLog;
    };
    std::optional<NativeWindow> openNativeWindow(const std::string& title);

    // The session's log: the buses', Xvfb's, gnome-session's and the shell's output, to print on
    // a failure.
    std::filesystem::path logFile() const;
    // The folder of the session's files, where every launched client's log is too.
    const std::filesystem::path& logFolder() const { return folder_.path(); }
    // The last lines of the log, for a failure message.
    std::string logTail(std::size_t lines = 40) const;

    class Impl;

private:
    explicit GnomeShellSession(Kind kind);
    bool start(std::string* whyNot);
    void stop();
    std::shared_ptr<host::ChildProcess> startKept(const std::string& program, const std::vector<std::string>& args,
                                                  const std::vector<std::pair<std::string, std::string>>& environment,
                                                  const std::filesystem::path& log, int standardOutput = -1,
                                                  bool letLeftoversFinish = false);
    std::vector<std::pair<std::string, std::string>> sessionEnvironment() const;

    Kind kind_;
    TemporaryDirectory folder_;
    std::filesystem::path home_;
    std::string xDisplay_;
    std::string xAuthority_;
    std::string waylandDisplay_;
    QString sessionBus_;
    QString systemBus_;
    std::shared_ptr<host::Pipe> lifeline_;
    std::vector<std::shared_ptr<host::ChildProcess>> kept_;
    std::unique_ptr<Impl> impl_;
    int launches_ = 0;
};

} // namespace corvella::test
