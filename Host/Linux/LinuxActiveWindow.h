#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
struct xcb_connection_t;

namespace corvella::host {

// The process behind the window that has the focus, on an X11 desktop: the root window's
// _NET_ACTIVE_WINDOW and that window's _NET_WM_PID, over a connection of its own to the display
// of $DISPLAY. Where no X11 display is there, or the session is a Wayland one (whose windows X11
// cannot see), or the window names no process, there is no answer.
class LinuxActiveWindow {
public:
    LinuxActiveWindow();
    ~LinuxActiveWindow();
    LinuxActiveWindow(const LinuxActiveWindow&) = delete;
    LinuxActiveWindow& operator=(const LinuxActiveWindow&) = delete;

    std::optional<std::int64_t> process();
    // The window that has the focus now; absent when none has or there is no X11 display.
    std::optional<std::uint32_t> window();

    // Calls `changed` on the main thread with the process of the newly focused window (absent
    // when it names none) each time the root window's _NET_ACTIVE_WINDOW changes, and
    // `clientListChanged` (when given) each time the window manager's list of managed windows
    // (the root's _NET_CLIENT_LIST) changes, until this object goes away. False, and nothing is
    // ever called, where there is no X11 display. A watching object reads events from its
    // connection, so it is asked for nothing else: what it knows is in watchedProcess() and
    // hasClientList(), kept current by the events.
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

private:
    bool connect();
    void readEvents();
    bool readActiveWindowKept();
    std::optional<std::uint32_t> cardinalProperty(std::uint32_t window, std::uint32_t property,
                                                  std::uint32_t type);

    xcb_connection_t* connection_ = nullptr;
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
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(std::optional<std::int64_t>)> changed_;
};

} // namespace corvella::host
