#pragma once

#include "Host/Linux/Shell/GnomeShellWindows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace corvella::host {

class LinuxX11Connection;

// Other applications' windows on an X11 desktop, as the window manager publishes them through its
// EWMH properties on the root window and on each client window, over the program's shared
// connection to the display (`LinuxX11Connection`). Without an X11 session (`isX11Session`: under
// Wayland X11 cannot see the windows), without a reachable display or without a window manager that
// keeps the client list, there is nothing to read. Where Corvella's GNOME Shell extension runs
// (GNOME under Wayland, see GnomeShellWindows), the windows, their owners and activation come from
// it instead, native Wayland windows included; ids are then the shell's own window ids.
class LinuxEwmhWindows {
public:
    // A desktop that shows the window on every desktop.
    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

    struct Window {
        std::uint32_t id = 0;
        // The process that owns the window: its _NET_WM_PID, else the process of the X client that
        // made it as the X server knows it (the X-Resource extension, for local clients); 0 when
        // neither tells.
        std::int32_t pid = 0;
        // WM_CLASS: the instance and class names; empty when the window has none.
        std::string instanceName;
        std::string className;
        std::string title;
        // Relative to the root window, top-left origin.
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        // Absent when the window manager names none.
        std::optional<std::uint32_t> desktop;
        bool isHidden = false;
        bool isAbove = false;
        // A desktop background or a panel, not an application's window.
        bool isDesktopElement = false;
        // The desktop entry the desktop itself matched the window to ("org.gnome.Terminal.desktop"),
        // where it tells (GNOME Shell through Corvella's extension); empty elsewhere.
        std::string desktopId = {};
        bool operator==(const Window&) const = default;
    };

    struct Snapshot {
        // Front to back.
        std::vector<Window> windows;
        std::uint32_t currentDesktop = 0;
        std::uint32_t desktopCount = 1;
        // The window with the focus; absent when none.
        std::optional<std::uint32_t> activeWindow;
    };

    // A process that owns a window of the client list, with that window's WM_CLASS.
    struct Owner {
        std::int32_t pid = 0;
        std::string instanceName;
        std::string className;
        // The window is a desktop background or a panel (the desktop's own shell draws those).
        bool isDesktopElement = false;
        // As `Window::desktopId`.
        std::string desktopId = {};
        bool operator==(const Owner&) const = default;
    };

    explicit LinuxEwmhWindows(GnomeShellWindows shell = {});
    ~LinuxEwmhWindows();
    LinuxEwmhWindows(const LinuxEwmhWindows&) = delete;
    LinuxEwmhWindows& operator=(const LinuxEwmhWindows&) = delete;

    // Whether the display is there and its window manager keeps the client list.
    bool isAvailable();
    // The windows now; absent when `isAvailable` is false. A window that goes away while it is read
    // is left out.
    std::optional<Snapshot> snapshot();
    // The owners of the windows the window manager keeps (one entry per window whose process is
    // known), cheaper than a snapshot; absent when `isAvailable` is false.
    std::optional<std::vector<Owner>> owners();
    // Asks the window manager to bring `window` to the front and give it the focus. False when it
    // cannot be asked; the window manager may still decline.
    bool activate(std::uint32_t window);
    // Asks the window manager to close `window` as its close button would, so that its application
    // may ask to save first. False when it cannot be asked.
    bool close(std::uint32_t window);
    // Puts one of the program's own windows on every desktop. A window not mapped yet carries it
    // as its _NET_WM_DESKTOP (all desktops) and the _NET_WM_STATE_STICKY state, which the window
    // manager reads when it maps the window; the request is handled by the server before this
    // returns, so a map sent afterwards on another connection comes later. A window on screen gets
    // both as requests to the window manager. False without a display or when the window is gone.
    bool showOnAllDesktops(std::uint32_t window);

private:
    bool connect();
    std::uint32_t atom(const char* name);
    std::optional<std::vector<std::uint32_t>> cardinals(std::uint32_t window, std::uint32_t property,
                                                        std::uint32_t type, std::uint32_t maximum);
    std::optional<std::string> text(std::uint32_t window, std::uint32_t property, std::uint32_t type);
    std::optional<Window> readWindow(std::uint32_t id);
    // The window's process (see Window::pid) and WM_CLASS.
    Owner ownerOf(std::uint32_t window);

    GnomeShellWindows shell_;
    std::shared_ptr<LinuxX11Connection> shared_;
    // The shared connection's, while it is held.
    xcb_connection_t* connection_ = nullptr;
    bool unavailable_ = false;
    std::uint32_t root_ = 0;
};

} // namespace corvella::host
