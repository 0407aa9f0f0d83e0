/*
 * Answers questions about the desktop's status area: whether an X11 tray is running, its colours,
 * the size of an icon's slot, the colour behind an icon, and how the desktop treats status items.
 * The X11 queries fetch the shared connection anew on each call and give an empty answer when it
 * is absent or broken. Tray lookups go through the selection that a tray manager owns, and
 * `observeTrayStarted` waits for the announcement naming that same selection. The remaining
 * answers come from the session type or from XDG_CURRENT_DESKTOP.
 */
#include "Host/Linux/X11/LinuxSystemTray.h"

#include "Host/Linux/GnomeDesktop.h"
#include "Host/Linux/X11/LinuxX11Connection.h"
#include "Host/Linux/X11/LinuxX11Session.h"
#include "Host/Linux/X11/X11PixelFormat.h"
#include "Host/StatusNotifierItem.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvella::host {

namespace {

// The number of the screen whose root window is `root`; the tray's selection names it.
int screenNumber(xcb_connection_t* connection, std::uint32_t root) {
    int number = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++number) {
        if (it.data->root == root)
            return number;
    }
    // A root that is not in the list counts as screen 0, which gives the selection
    // _NET_SYSTEM_TRAY_S0.
    return 0;
}

std::string traySelection(LinuxX11Connection& x11) {
    return "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber(x11.get(), x11.root()));
}

// The tray is whichever window owns the selection. No owner and a failed request both give
// XCB_WINDOW_NONE, so callers need one check. xcb hands over the error as malloc'd memory, hence
// the free here and after the other requests; it is null when all went well.
std::uint32_t trayManager(LinuxX11Connection& x11) {
    const std::uint32_t atom = x11.atom(traySelection(x11));
    if (atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(x11.get(), xcb_get_selection_owner(x11.get(), atom), &error));
    std::free(error);
    return reply ? reply->owner : std::uint32_t{XCB_WINDOW_NONE};
}

// `first` is the index of the red value and may be at most 9, as green and blue follow it. The
// property stores each 16-bit channel in a 32-bit value, so the low half is kept.
TrayColor colorAt(const std::array<std::uint32_t, 12>& values, std::size_t first) {
    return {static_cast<std::uint16_t>(values[first]), static_cast<std::uint16_t>(values[first + 1]),
            static_cast<std::uint16_t>(values[first + 2])};
}

// The screen whose root window is `root`.
const xcb_screen_t* screenOf(xcb_connection_t* connection, std::uint32_t root) {
    for (xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens))
        if (screens.data->root == root)
            return screens.data;
    return nullptr;
}

} // namespace

LinuxSystemTray::LinuxSystemTray(NotifierItemMaker makeNotifierItem)
    : makeNotifierItem_(std::move(makeNotifierItem)) {}

std::optional<TrayColors> LinuxSystemTray::colors() {
    const std::shared_ptr<LinuxX11Connection> x11 = LinuxX11Connection::current();
    if (!x11 || x11->isBroken())
        return std::nullopt;
    const std::uint32_t manager = trayManager(*x11);
    const std::uint32_t property = x11->atom("_NET_SYSTEM_TRAY_COLORS");
    if (manager == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    // The length is counted in 32-bit units: 12 values, four colours of three channels.
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x11->get(), xcb_get_property(x11->get(), 0, manager, property, XCB_ATOM_CARDINAL, 0, 12), &error));
    std::free(error); // a tray that went away in the meantime: no colours
    std::array<std::uint32_t, 12> values{};
    // The value length is in bytes and must reach 12 × 4 = 48. A tray that publishes a single
    // colour gives 12 bytes and so no colours; a missing property already fails on its type.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < static_cast<int>(sizeof values))
        return std::nullopt;
    std::memcpy(values.data(), xcb_get_property_value(reply.get()), sizeof values);
    return TrayColors{colorAt(values, 0), colorAt(values, 3), colorAt(values, 6), colorAt(values, 9)};
}

// The slot is the window the tray has put the icon's window into, so its size is the parent's. A
// window still directly under the root is in no tray and has no slot. X window ids have 32 bits,
// so larger values are refused before the cast.
std::optional<TraySlot> LinuxSystemTray::slotOf(std::uint64_t window) {
    const std::shared_ptr<LinuxX11Connection> x11 = LinuxX11Connection::current();
    if (!x11 || x11->isBroken() || window == 0 || window > UINT32_MAX)
        return std::nullopt;
    xcb_connection_t* connection = x11->get();
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<std::uint32_t>(window)), &error));
    std::free(error);
    if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
        return std::nullopt;
    // Cleared so that the pointer freed above cannot reach the next free. The parent can vanish
    // between the two requests, which ends in no slot.
    error = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, tree->parent), &error));
    std::free(error);
    if (!geometry)
        return std::nullopt;
    return TraySlot{geometry->width, geometry->height};
}

} // namespace corvella::host

namespace corvella::host {

// Reads the pixels from the root window, not from the icon's own, because the root's image
// includes whatever is visible there, the panel too. Gives nothing when the window is gone or
// empty, or when the screen's pixel format cannot be read as plain colour masks.
std::optional<TrayColor> LinuxSystemTray::backgroundBehind(std::uint64_t window) {
    const std::shared_ptr<LinuxX11Connection> x11 = LinuxX11Connection::current();
    if (!x11 || x11->isBroken() || window == 0 || window > UINT32_MAX)
        return std::nullopt;
    xcb_connection_t* connection = x11->get();
    const auto id = static_cast<std::uint32_t>(window);
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), &error));
    std::free(error);
    error = nullptr;
    // Where the window's top left corner lies on the root, the origin for the rows read below.
    const XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, x11->root(), 0, 0), &error));
    std::free(error);
    const xcb_screen_t* screen = screenOf(connection, x11->root());
    const std::optional<PixelFormat> format =
        screen ? pixelFormatOf(xcb_get_setup(connection), screen) : std::nullopt;
    if (!geometry || !at || !format || format->directColor || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;

    // The top and the bottom row of the window as the screen shows them.
    std::vector<TrayColor> seen;
    // A window 24 high is sampled at rows 0 and 23, where an icon has the least ink. At height 1
    // both are the same row, which leaves the middle colour unchanged.
    for (const int row : {0, geometry->height - 1}) {
        error = nullptr;
        const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x11->root(), at->dst_x,
                          static_cast<std::int16_t>(at->dst_y + row), geometry->width, 1, ~0U),
            &error));
        std::free(error); // off screen: nothing to read on that row
        if (!image || (image->depth != 24 && image->depth != 32))
            continue;
        const int length = xcb_get_image_data_length(image.get());
        // Makes sure the reply holds the full row before it is walked: 22 pixels of 4 bytes need
        // 88 bytes. Padding may make it longer.
        if (length < geometry->width * format->bytesPerPixel)
            continue;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        for (int x = 0; x < geometry->width; ++x) {
            const std::uint32_t pixel = readPixel(data + x * format->bytesPerPixel, *format);
            seen.push_back({component16(pixel, format->redMask), component16(pixel, format->greenMask),
                            component16(pixel, format->blueMask)});
        }
    }
    if (seen.empty())
        return std::nullopt;
    // The middle one by brightness: a stray stroke of the icon's own ink does not count.
    const auto brightness = [](const TrayColor& color) {
        // The weights add up to 1000, so the largest result for 16-bit channels is 65,535,000,
        // which fits an int.
        return 299 * color.red + 587 * color.green + 114 * color.blue;
    };
    // Only the middle element has to be in place, so a full sort is not needed. Of 44 samples
    // index 22 is taken: with 30 dark panel pixels and 14 white ones from the icon, it is still a
    // dark one. The result is a colour really seen, not a blend.
    std::nth_element(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(seen.size() / 2), seen.end(),
                     [&](const TrayColor& a, const TrayColor& b) { return brightness(a) < brightness(b); });
    return seen[seen.size() / 2];
}

bool LinuxSystemTray::hasTray() {
    const std::shared_ptr<LinuxX11Connection> x11 = LinuxX11Connection::current();
    return x11 && !x11->isBroken() && trayManager(*x11) != XCB_WINDOW_NONE;
}

// Reports trays that start from now on; one that is already running is not announced again, so
// `hasTray` has to be asked for it. Without a connection or the root's events the subscription is
// empty and `started` is never called.
Subscription LinuxSystemTray::observeTrayStarted(std::function<void()> started) {
    const std::shared_ptr<LinuxX11Connection> x11 = LinuxX11Connection::current();
    if (!x11 || x11->isBroken() || !x11->selectRootEvents(XCB_EVENT_MASK_STRUCTURE_NOTIFY))
        return {};
    // Both atoms are looked up once here, so the watcher compares plain numbers and does not hold
    // on to the connection.
    const std::uint32_t manager = x11->atom("MANAGER");
    const std::uint32_t selection = x11->atom(traySelection(*x11));
    return x11->watchEvents([manager, selection,
                             started = std::move(started)](const LinuxX11Connection::Events& events) {
        for (const xcb_generic_event_t* event : events) {
            // The top bit marks events sent by a client, as these announcements are: a client
            // message, 33, arrives as 161, and 161 & 0x7f is 33 again.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // A starting manager names its selection in the second data value, after the time.
            // Managers of other selections use the same message, so that value decides.
            if (message->type == manager && message->format == 32 && message->data.data32[1] == selection) {
                started();
                // One call is enough for a batch of events, even if it holds several
                // announcements.
                return;
            }
        }
    });
}

// A fixed answer for GNOME, whatever light or dark setting is chosen; for other desktops the
// scheme is left open.
std::optional<ColorScheme> LinuxSystemTray::statusBarScheme() {
    if (desktopNamesGnome(std::getenv("XDG_CURRENT_DESKTOP")))
        return ColorScheme::dark;
    return std::nullopt;
}

bool LinuxSystemTray::clickOpensItemMenu() {
    // GNOME shows the items only through its AppIndicator extension, which opens the menu on a
    // click and activates the item on a double click.
    return desktopNamesGnome(std::getenv("XDG_CURRENT_DESKTOP"));
}

// An X server tells any client where the pointer is, whichever window it is over; under Wayland a
// program learns that only over its own surfaces.
bool LinuxSystemTray::readsPointerEverywhere() {
    return isX11Session();
}

StatusAreaPlace LinuxSystemTray::statusAreaPlace() {
    return statusAreaPlaceOf(std::getenv("XDG_CURRENT_DESKTOP"));
}

// Takes the desktop's name as an argument, so the choice can be made without the environment.
// GNOME is asked first, so a value naming both GNOME and KDE gives the top bar.
StatusAreaPlace LinuxSystemTray::statusAreaPlaceOf(const char* currentDesktop) {
    if (desktopNamesGnome(currentDesktop))
        return StatusAreaPlace::topBar;
    if (desktopNames(currentDesktop, "KDE"))
        return StatusAreaPlace::systemTray;
    return StatusAreaPlace::other;
}

// Gives null when the tray was built without a maker, so callers must check the result.
std::unique_ptr<StatusNotifierItem> LinuxSystemTray::makeNotifierItem() {
    return makeNotifierItem_ ? makeNotifierItem_() : nullptr;
}

} // namespace corvella::host
