#pragma once

#include <optional>
#include <string>

namespace corvella::host {

// Whether this process runs in an X11 session: the one answer every X11 binding goes by.
//
// The environment tells the kind of session: DISPLAY names the X display, and a Wayland session
// sets WAYLAND_DISPLAY (not empty) or XDG_SESSION_TYPE "wayland". A Wayland session may run an X
// server for older programs, but the windows, the focus and the keys of the desktop are not there.

// The X display the environment names; absent when DISPLAY is unset or empty.
std::optional<std::string> x11DisplayName();

// The session is a Wayland one: WAYLAND_DISPLAY is set and not empty, or XDG_SESSION_TYPE is
// "wayland".
bool isWaylandSession();

// An X11 session as the environment describes it: a display is named and the session is not a
// Wayland one.
bool isX11Session();

} // namespace corvella::host
