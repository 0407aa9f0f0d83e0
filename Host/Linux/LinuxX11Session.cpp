#include "Host/Linux/LinuxX11Session.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace corvella::host {

bool isReachableX11Session() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    const char* display = std::getenv("DISPLAY");
    if ((wayland && *wayland) || (sessionType && std::strcmp(sessionType, "wayland") == 0))
        return false;
    if (!display || !*display)
        return false;
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

} // namespace corvella::host
