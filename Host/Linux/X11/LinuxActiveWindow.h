#pragma once

#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/Linux/X11/LinuxX11Connection.h"
#include "Host/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvella::host {

// The process behind the window that has the focus, on an X11 desktop: the root window's
// _NET_ACTIVE_WINDOW and that window's _NET_WM_PID, over the program's shared connection to the
// display (`LinuxX11Connection`). Where the session is no X11 one (`isX11Session`: a Wayland
// session's windows X11 cannot see), its display cannot be reached, or the window names no
// process, there is no answer. Where Corvella's GNOME Shell extension runs (GNOME under Wayland,
// see GnomeShellWindows), the focus, its process and the changes of both come from the shell,
// with the shell's window ids.
class LinuxActiveWindow {
public:
    explicit LinuxActiveWindow(GnomeShellWindows shell = {});
    ~LinuxActiveWindow();
    LinuxActiveWindow(const LinuxActiveWindow&) = delete;
    LinuxActiveWindow& operator=(const LinuxActiveWindow&) = delete;

    std::optional<std::int64_t> process();
    // The window that has the focus now; absent when none has or there is no X11 display.
    std::optional<std::uint32_t> window();

    // Calls `changed` on the main thread with the process of the newly focused window (absent
    // when it names none) each time the root window's _NET_ACTIVE_WINDOW changes, and
    // `clientListChanged` (when given) each time the window manager's list of managed windows
    // (the root's _NET_CLIENT_LIST) changes, or, while no window manager keeps that list, each time
    // a top-level window is mapped or goes away, until this object goes away. False, and nothing is
    // ever called, where there is no X11 display. Main thread only. What a watching object knows
    // is in watchedProcess() and hasClientList(), kept current by the events.
    bool watch(std::function<void(std::optional<std::int64_t>)> changed,
               std::function<void()> clientListChanged = {});
    // While watching: the process of the focused window, as of the last change.
    std::optional<std::int64_t> watchedProcess() const { return watchedProcess_; }
    // While watching: whether a window manager keeps the root's list of managed windows, so that
    // windows coming and going are told by clientListChanged.
    bool hasClientList() const { return clientListPresent_; }
    // While watching: whether the window manager says it keeps _NET_ACTIVE_WINDOW (the root's
    // _NET_SUPPORTED lists it). Without that, no window ever reads as focused, and every
    // application would look unused.
    bool activeWindowKept() const { return activeWindowKept_; }
    // While watching: called each time activeWindowKept() changes (a window manager that starts
    // after the watch, or lists its hints late).
    void onActiveWindowKeptChanged(std::function<void()> changed) { keptChanged_ = std::move(changed); }

private:
    bool connect();
    void readEvents(const LinuxX11Connection::Events& events);
    bool readActiveWindowKept();
    std::optional<std::uint32_t> cardinalProperty(std::uint32_t window, std::uint32_t property,
                                                  std::uint32_t type);

    GnomeShellWindows shell_;
    std::shared_ptr<LinuxX11Connection> connection_;
    bool unavailable_ = false;
    std::uint32_t root_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t processAtom_ = 0;
    std::uint32_t clientListAtom_ = 0;
    std::uint32_t supportedAtom_ = 0;
    bool activeWindowKept_ = false;
    std::optional<std::int64_t> watchedProcess_;
    bool clientListPresent_ = false;
    std::function<void()> clientListChanged_;
    std::function<void(std::optional<std::int64_t>)> changed_;
    std::function<void()> keptChanged_;
    // Ends before the connection is let go.
    Subscription watching_;
};

} // namespace corvella::host
