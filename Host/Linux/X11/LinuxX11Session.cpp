/*
 * Classifies the session from environment variables, read afresh on each call with nothing cached.
 */
#include "Host/Linux/X11/LinuxX11Session.h"

#include <cstdlib>
#include <cstring>

namespace corvella::host {

std::optional<std::string> x11DisplayName() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return std::nullopt;
    // Copied because a later setenv may invalidate getenv's pointer.
    return std::string(display);
}

bool isWaylandSession() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    return (wayland && *wayland) || (sessionType && std::strcmp(sessionType, "wayland") == 0);
}

bool isX11Session() {
    // Wayland wins even when DISPLAY is also set; true implies a display name, which
    // LinuxX11Connection::current relies on.
    return !isWaylandSession() && x11DisplayName().has_value();
}

} // namespace corvella::host
