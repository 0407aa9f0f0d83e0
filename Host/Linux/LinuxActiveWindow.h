#pragma once

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace corvella::host {

// The process behind the window that has the focus, on an X11 desktop: the root window's
// _NET_ACTIVE_WINDOW and that window's _NET_WM_PID, over a connection of its own to the display
// of $DISPLAY. Where no X11 display is there, or the session is a Wayland one (whose windows X11
// cannot see), or the window names no process, there is no answer.
class LinuxActiveWindow {
public:
    LinuxActiveWindow() = default;
    ~LinuxActiveWindow();
    LinuxActiveWindow(const LinuxActiveWindow&) = delete;
    LinuxActiveWindow& operator=(const LinuxActiveWindow&) = delete;

    std::optional<std::int64_t> process();

private:
    bool connect();
    std::optional<std::uint32_t> cardinalProperty(std::uint32_t window, std::uint32_t property,
                                                  std::uint32_t type);

    xcb_connection_t* connection_ = nullptr;
    bool unavailable_ = false;
    std::uint32_t root_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t processAtom_ = 0;
};

} // namespace corvella::host
