#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace corvella::test {

// A client of a private X server standing in for the window manager: it makes windows that name
// their process, and keeps the root window's EWMH record of them (the hints it supports, the
// clients, the active one). Every change is synced before it returns.
class WindowManagerStandIn {
public:
    // `keepsActiveWindow` false: a window manager that does not keep _NET_ACTIVE_WINDOW and says so.
    explicit WindowManagerStandIn(const std::string& displayName, bool keepsActiveWindow = true)
        : display_(XOpenDisplay(displayName.c_str())) {
        if (display_ && keepsActiveWindow)
            advertise({"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST"});
        else if (display_)
            advertise({"_NET_CLIENT_LIST"});
    }
    ~WindowManagerStandIn() {
        if (display_)
            XCloseDisplay(display_);
    }
    WindowManagerStandIn(const WindowManagerStandIn&) = delete;
    WindowManagerStandIn& operator=(const WindowManagerStandIn&) = delete;

    bool ok() const { return display_ != nullptr; }
    Window root() const { return DefaultRootWindow(display_); }
    // Its connection, for properties of other kinds.
    Display* display() const { return display_; }

    // A new window of the process `pid` (none: a window that names no process), mapped or not.
    Window window(std::optional<long> pid, bool mapped = false) {
        const Window made = XCreateSimpleWindow(display_, root(), 0, 0, 40, 30, 0, 0, 0);
        if (mapped)
            XMapWindow(display_, made);
        if (pid)
            set(made, "_NET_WM_PID", XA_CARDINAL, *pid);
        XSync(display_, False);
        return made;
    }
    // The root's _NET_SUPPORTED: the hints it says it keeps.
    void advertise(const std::vector<const char*>& hints) {
        std::vector<long> atoms;
        for (const char* hint : hints)
            atoms.push_back(static_cast<long>(XInternAtom(display_, hint, False)));
        setList(root(), "_NET_SUPPORTED", XA_ATOM, atoms);
    }
    // The root's _NET_ACTIVE_WINDOW.
    void activate(Window window) { set(root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, static_cast<long>(window)); }
    // The windows it manages, as the root's _NET_CLIENT_LIST (and, when asked, the stacking order).
    void manage(const std::vector<Window>& windows, bool alsoStacking = false) {
        const std::vector<long> values(windows.begin(), windows.end());
        setList(root(), "_NET_CLIENT_LIST", XA_WINDOW, values);
        if (alsoStacking)
            setList(root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, values);
    }
    // One 32-bit value of `type` as `property` of `window`.
    void set(Window window, const char* property, Atom type, long value) { setList(window, property, type, {value}); }
    // 32-bit values of `type` as `property` of `window`.
    void setList(Window window, const char* property, Atom type, const std::vector<long>& values) {
        XChangeProperty(display_, window, XInternAtom(display_, property, False), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
        XSync(display_, False);
    }

private:
    Display* display_;
};

} // namespace corvella::test
