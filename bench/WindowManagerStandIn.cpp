// Marks the X display of $DISPLAY as one with a window manager that manages no window yet, as a
// bare EWMH window manager leaves it: the root window names a check window of the manager's own
// (_NET_SUPPORTING_WM_CHECK, with its name), lists the hints the manager keeps (_NET_SUPPORTED:
// the client lists, the active window, the process ids), and has an empty _NET_CLIENT_LIST and
// no active window. The properties and the check window stay after this program ends.
// bench/idle.sh runs it so the program measured idles as it does on a desktop.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

} // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "WindowManagerStandIn: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const xcb_atom_t clientList = atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t stacking = atom(connection, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t active = atom(connection, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t pid = atom(connection, "_NET_WM_PID");
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (clientList == XCB_ATOM_NONE || supported == XCB_ATOM_NONE || check == XCB_ATOM_NONE)
        return 1;

    // The check window outlives this connection, as the manager's own window would.
    xcb_set_close_down_mode(connection, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    const xcb_window_t checkWindow = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, checkWindow, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char managerName[] = "StandIn";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, checkWindow, check, XCB_ATOM_WINDOW, 32, 1, &checkWindow);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, checkWindow, name, utf8, 8, sizeof managerName - 1,
                        managerName);

    const std::vector<xcb_atom_t> hints{clientList, stacking, active, pid, check, name};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, supported, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, clientList, XCB_ATOM_WINDOW, 32, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, stacking, XCB_ATOM_WINDOW, 32, 0, nullptr);
    const xcb_window_t none = XCB_WINDOW_NONE;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, active, XCB_ATOM_WINDOW, 32, 1, &none);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, check, XCB_ATOM_WINDOW, 32, 1, &checkWindow);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}
