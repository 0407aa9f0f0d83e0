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
    // when it names none) each time the root window's _NET_ACTIVE_WINDOW changes, until this
    // object goes away. False, and nothing is ever called, where there is no X11 display. A
    // watching object reads events from its connection, so it is asked for nothing else.
    bool watch(std::function<void(std::optional<std::int64_t>)> changed);

private:
    bool connect();
    void readEvents();
    std::optional<std::uint32_t> cardinalProperty(std::uint32_t window, std::uint32_t property,
                                                  std::uint32_t type);

    xcb_connection_t* connection_ = nullptr;
    bool unavailable_ = false;
    std::uint32_t root_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t processAtom_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(std::optional<std::int64_t>)> changed_;
};

} // namespace corvella::host
