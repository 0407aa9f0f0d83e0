#pragma once

namespace corvella::host {

// Whether this process runs in an X11 session that it can reach: the session is not a Wayland one
// (WAYLAND_DISPLAY is unset or empty and XDG_SESSION_TYPE is not "wayland") and a connection to the
// X display that DISPLAY names works now (one connection is kept open and made again once the
// server has closed it). On such a session the X server lets every client read
// other windows and their pictures and send synthetic input.
bool isReachableX11Session();

} // namespace corvella::host
