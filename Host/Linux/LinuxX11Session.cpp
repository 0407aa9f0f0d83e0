#include "Host/Linux/LinuxX11Session.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace corvella::host {

namespace {

// One connection kept open to the display last found reachable, so asking again (as the
// permission checks do twice a second) costs no new connection while the server is there.
struct HeldConnection {
    std::mutex mutex;
    xcb_connection_t* connection = nullptr;
    std::string display;

    void drop() {
        if (connection)
            xcb_disconnect(connection);
        connection = nullptr;
        display.clear();
    }

    // Whether the held connection to `name` still works: the server has not closed it.
    bool alive(const std::string& name) {
        if (!connection || display != name)
            return false;
        pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
        if (::poll(&watched, 1, 0) > 0) {
            // Events every client gets (a keyboard mapping changed) or the end of the connection.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
                std::free(event);
        }
        return xcb_connection_has_error(connection) == 0;
    }
};

HeldConnection& held() {
    static HeldConnection* const connection = new HeldConnection;
    return *connection;
}

} // namespace

bool isReachableX11Session() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    const char* display = std::getenv("DISPLAY");
    if ((wayland && *wayland) || (sessionType && std::strcmp(sessionType, "wayland") == 0))
        return false;
    if (!display || !*display)
        return false;
    HeldConnection& connection = held();
    const std::lock_guard lock(connection.mutex);
    if (connection.alive(display))
        return true;
    connection.drop();
    xcb_connection_t* made = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(made) != 0) {
        xcb_disconnect(made);
        return false;
    }
    connection.connection = made;
    connection.display = display;
    return true;
}

} // namespace corvella::host
