#pragma once

#include "tests/support/DesktopSession.h"

#include <QString>
#include <QVariantList>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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
// Every process of the session runs below the keeper that DesktopSession describes. A test program
// starts at most one session of each kind (see `shared`); the
// test programs that use one are registered with corvella_add_gnome_test_suite, so that no two run
// at once.
//
// Settings made for tests before the shell starts: no hot corner (a pointer driven to the top-left
// corner would open the overview), no animations, no idle dimming or screen lock. The overview the
// shell opens at start is closed before the session is handed out.
//
// CORVELLA_GNOME_DEBUG=<folder> in the environment prints the time each step of the start-up took
// and keeps a screenshot there when a native window does not get the focus.
class GnomeShellSession : public DesktopSession {
public:
    // The one session of this kind in this test process, brought up at the first call and ended at
    // exit. nullptr when GNOME Shell cannot start here; *whyNot (if given) then says why, for
    // GTEST_SKIP. A session that failed to start is not tried again.
    static GnomeShellSession* shared(Kind kind, std::string* whyNot = nullptr);

    // Has the sessions started afterwards in this process come up with the extension `uuid` in the
    // user's extension folder and enabled, as after a login: the shell loads a new extension only
    // when it starts. `builds` holds its builds as the build tree makes them ("legacy/<uuid>" for
    // GNOME Shell 43 and 44, "modules/<uuid>" for 45 and later); the one the installed shell loads
    // is installed. Called before `shared`.
    static void installExtensionAtStart(const std::filesystem::path& builds, const std::string& uuid);

    // Enables the shell extension `uuid` (e.g. "ubuntu-appindicators@ubuntu.com"); true once the
    // shell reports it active.
    bool enableExtension(const std::string& uuid);

    // On Wayland through mutter's remote-desktop input (so it reaches native Wayland windows and
    // the shell's own key bindings alike); on X11 through XTest on the Xvfb.
    bool pressKeys(const std::vector<std::string>& keysymNames) override;
    // On Wayland, one key pressed (and held) or released, as a hand holds a modifier down while it
    // presses other keys; false on X11 or for an unknown keysym name.
    bool sendKey(const std::string& keysymName, bool pressed);
    bool click(int x, int y, int button = 1, int count = 1) override;
    // A drag as a hand makes it: the left button pressed at (fromX, fromY), the pointer moved to
    // (toX, toY) in `steps` steps some milliseconds apart, held there a moment with a small wiggle
    // (so that the receiver sees it arrive), and the button let go unless `release` is false (then
    // `releaseDrag` does). False when the input was not taken or a point is off the screen.
    bool drag(int fromX, int fromY, int toX, int toY, int steps = 24, bool release = true);
    bool releaseDrag();
    // Closes the shell's overview (and waits until it stays closed); false when it does not close.
    bool closeOverview();
    bool screenshot(const std::filesystem::path& png) override;

    // A native window of the session (a GTK window through GDK's Wayland backend on Wayland, its
    // X11 backend on X11), titled `title`, maximized, that takes the keyboard focus. It writes one
    // line per event to `keyLog`: "shown" once mapped, "focused" once it has the focus, "press
    // <keysym name>" and "release <keysym name>" for every key, "click <button>" for every button
    // press. Returned once it is shown and focused (with `focused` false, once shown: the desktop
    // may give it no focus, as GNOME gives none to a new window that a window kept above covers);
    // nothing when it did not get there in time.
    struct NativeWindow {
        std::shared_ptr<host::ChildProcess> process;
        std::filesystem::path keyLog;
    };
    // With `application` (a desktop-file id), the window belongs to that application, as a window of
    // an application started from the desktop's launcher does: an entry of that id (named after
    // `title`) is written into the session's application folder, and the window's process names
    // it as a launcher's child does.
    std::optional<NativeWindow> openNativeWindow(const std::string& title, const std::string& application = {},
                                                 bool focused = true);
    // On Wayland, a native GTK 4 window titled `title`, maximized, from which a press and a move
    // anywhere drag `file` (as text/uri-list), as a file manager drags a file. Returned once it
    // is shown and has the focus (in front of the windows before it); nothing when it did not get
    // there in time.
    std::shared_ptr<host::ChildProcess> openDragSource(const std::string& title,
                                                       const std::filesystem::path& file);

private:
    explicit GnomeShellSession(Kind kind);
    bool start(std::string* whyNot) override;
    Environment desktopEnvironment() const override;
    // Wayland: one event of mutter's remote-desktop input (`NotifyPointerButton`, ...).
    bool notifyInput(const char* method, const QVariantList& arguments);
    // Wayland: the pointer moved to the point, from the bottom-right corner.
    bool movePointerTo(int x, int y);

    QString remoteSession_; // Wayland: the remote-desktop session's object path
};

} // namespace corvella::test
