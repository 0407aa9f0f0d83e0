/*
 * Asks the X server about the system tray over the program's shared connection: which colours the
 * tray publishes, and how large a slot holds a given icon window. Colours are found in two steps,
 * first the window that owns the screen's tray selection, then a property on that window. Each
 * question is a blocking round trip, and a missing connection, tray, window or property ends in an
 * empty result.
 */
#include "Host/Linux/LinuxSystemTray.h"

#include "Host/Linux/LinuxX11Connection.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace corvella::host {

namespace {

// The number of the screen whose root window is `root`; the tray's selection names it.
int screenNumber(xcb_connection_t* connection, std::uint32_t root) {
    // Counts in step with the iterator, so the root of the second screen gives 1 and the selection
    // "_NET_SYSTEM_TRAY_S1". A root found on no screen counts as screen 0.
    int number = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++number) {
        if (it.data->root == root)
            return number;
    }
    return 0;
}

std::uint32_t trayManager(LinuxX11Connection& x11) {
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber(x11.get(), x11.root()));
    const std::uint32_t atom = x11.atom(selection);
    if (atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    // On failure xcb returns no reply and hands over an error the caller must free; freeing null
    // after a success does nothing.
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(x11.get(), xcb_get_selection_owner(x11.get(), atom), &error));
    std::free(error);
    return reply ? reply->owner : std::uint32_t{XCB_WINDOW_NONE};
}

// Takes three neighbouring values, so `first` may be at most 9; each keeps only its low 16 bits.
TrayColor colorAt(const std::array<std::uint32_t, 12>& values, std::size_t first) {
    return {static_cast<std::uint16_t>(values[first]), static_cast<std::uint16_t>(values[first + 1]),
            static_cast<std::uint16_t>(values[first + 2])};
}

} // namespace

std::optional<TrayColors> LinuxSystemTray::colors() {
    const std::shared_ptr<LinuxX11Connection> x11 = LinuxX11Connection::current();
    if (!x11 || x11->isBroken())
        return std::nullopt;
    const std::uint32_t manager = trayManager(*x11);
    const std::uint32_t property = x11->atom("_NET_SYSTEM_TRAY_COLORS");
    if (manager == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x11->get(), xcb_get_property(x11->get(), 0, manager, property, XCB_ATOM_CARDINAL, 0, 12), &error));
    std::free(error); // a tray that went away in the meantime: no colours
    // The request's 12 counts 32-bit units, while the length checked below is in bytes: 48 are
    // needed. An absent property comes back with type None and fails the check too.
    std::array<std::uint32_t, 12> values{};
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < static_cast<int>(sizeof values))
        return std::nullopt;
    std::memcpy(values.data(), xcb_get_property_value(reply.get()), sizeof values);
    return TrayColors{colorAt(values, 0), colorAt(values, 3), colorAt(values, 6), colorAt(values, 9)};
}

std::optional<TraySlot> LinuxSystemTray::slotOf(std::uint64_t window) {
    const std::shared_ptr<LinuxX11Connection> x11 = LinuxX11Connection::current();
    // X11 window ids have 32 bits; a larger number would be cut to the id of some other window.
    if (!x11 || x11->isBroken() || window == 0 || window > UINT32_MAX)
        return std::nullopt;
    xcb_connection_t* connection = x11->get();
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<std::uint32_t>(window)), &error));
    std::free(error);
    // A window directly under the root sits in no slot, and the root itself has no parent.
    if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
        return std::nullopt;
    error = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, tree->parent), &error));
    std::free(error);
    if (!geometry)
        return std::nullopt;
    return TraySlot{geometry->width, geometry->height};
}

} // namespace corvella::host
