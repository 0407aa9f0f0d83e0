#pragma once

#include "tests/support/DesktopSession.h"

#include <QRect>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvella::test {

// A real KDE Plasma session for the tests that must see how the program fares on that desktop:
// either KWin as the X11 window manager and compositor of a private Xvfb (started by
// startplasma-x11), or KWin on Wayland with a 1440x900 virtual output and its Xwayland, with
// plasma_session inside it starting what startplasma-wayland would (ksmserver, kded, plasmashell,
// PowerDevil, the autostart entries). It runs in a fresh home with XDG folders of its own, on a
// private session bus that may start the services installed on the machine (the global shortcuts
// daemon, the portals, the wallet: they then run inside this session) and a private stand-in
// system bus that activates nothing, where UPower runs for PowerDevil.
//
// Every process of the session runs below the keeper that DesktopSession describes. A test program
// starts at most one session of each kind (see `shared`); the test programs that use one are
// registered with corvella_add_kde_test_suite, so that no two run at once.
//
// Settings made for tests before the desktop starts: no splash screen, no screen lock, an empty
// session (nothing restored), no file indexer.
//
// CORVELLA_KDE_DEBUG=1 in the environment prints the time each step of the start-up took.
class PlasmaSession : public DesktopSession {
public:
    // The one session of this kind in this test process, brought up at the first call and ended at
    // exit. nullptr when Plasma is not installed or cannot start here; *whyNot (if given) then says
    // why, for GTEST_SKIP. A session that failed to start is not tried again.
    static PlasmaSession* shared(Kind kind, std::string* whyNot = nullptr);
    ~PlasmaSession() override;

    // On X11 through XTest on the Xvfb; on Wayland through KWin's fake-input protocol (so it
    // reaches native Wayland windows, X clients and KWin's own global shortcuts alike).
    bool pressKeys(const std::vector<std::string>& keysymNames) override;
    bool click(int x, int y, int button = 1, int count = 1) override;
    // On X11 the X root window; on Wayland the workspace through KWin's screenshot interface.
    bool screenshot(const std::filesystem::path& png) override;

    // The resource class (the second part of WM_CLASS on X11, the application id on Wayland) of
    // the window that has the keyboard focus, as KWin knows it; empty for none, nothing when KWin
    // did not answer.
    std::optional<std::string> activeWindowClass();
    // A window is named by its resource class: "konsole" names Konsole's window on X11 (WM_CLASS
    // "konsole") and on Wayland (the application id "org.kde.konsole") alike.
    // Whether a window of this class has the keyboard focus.
    bool hasFocus(const std::string& resourceClass);
    // Gives the focus to the first normal window of this class, as a click on it would; whether it
    // has it afterwards.
    bool activateWindow(const std::string& resourceClass);
    // Where the first normal window of this class is on the screen, with its frame; nothing when
    // there is none.
    std::optional<QRect> windowGeometry(const std::string& resourceClass);
    // Every window KWin manages now, dialogs and prompts too, as "resource class: caption @ x y
    // width height" (its frame on the screen), one a line (empty when KWin did not answer).
    std::string windowList();

    // The windows KWin manages (the shell's own among them).
    struct Window {
        std::string resourceClass;
        std::string caption;
        QRect geometry;      // with the frame
        bool normal = false; // a normal window, not a dock, menu, tooltip, notification or dialog
        bool active = false;
    };
    std::vector<Window> windows();
    // Closes every window of this class, as its close button would; how many were asked.
    int closeWindows(const std::string& resourceClass);

    // Starts a desktop application of the session (e.g. "kwrite", "konsole") with `args`, waits
    // for its window (of class `resourceClass`, e.g. "kwrite", "konsole") and gives it the
    // focus. Returned once its window is shown and focused; nothing when it did not get there in
    // time (the process is then ended).
    std::shared_ptr<host::ChildProcess> openApplication(const std::string& program,
                                                        const std::vector<std::string>& args,
                                                        const std::string& resourceClass);

    // The unique name that owns `name` on the session's bus; empty when nobody does.
    std::string nameOwner(const std::string& name);
    // Ends the process that owns `name` on the session's bus at once, whatever prompt it shows, and
    // waits until the name is free.
    void endNameOwner(const std::string& name);
    // Makes the wallet "kdewallet" when it is missing and opens it as a login does (with a password
    // hash), so that KDE Wallet asks nothing of a program that keeps a secret. The wallet service
    // sees only the wallets there were when it started: it is started again once the wallet is made.
    // Whether the wallet service then holds the wallet open.
    bool openWalletAsLogin();

    class Probe;

private:
    explicit PlasmaSession(Kind kind);
    bool start(std::string* whyNot) override;
    Environment desktopEnvironment() const override;
    Environment sessionEnvironment() const override;
    void writeFreshSettings();
    bool startWayland(std::string* whyNot);
    // Runs `script` (KWin's JavaScript) in KWin; it may call `report(text)`, whose last text is
    // returned. Nothing when KWin did not run it or it reported nothing in time.
    std::optional<std::string> runKWinScript(const std::string& script);
    bool fakeInput(const std::vector<std::string>& commands);

    std::unique_ptr<Probe> probe_;
    int scripts_ = 0;
    int plasmaMajor_ = 5; // as plasmashell tells it at the start
};

} // namespace corvella::test
