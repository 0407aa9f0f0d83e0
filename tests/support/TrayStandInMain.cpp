// A small X11 system tray for tests: owns _NET_SYSTEM_TRAY_S0 on the display DISPLAY names, docks
// every icon that asks into a slot of its own (a window in a strip at the bottom of the screen),
// sends it XEMBED_EMBEDDED_NOTIFY, and drops the slot when the icon's window goes away.
//
//   corvella-test-tray-stand-in [--colors r,g,b,r,g,b,r,g,b,r,g,b] [--first-slot WxH] [--slot WxH]
//
// --colors publishes _NET_SYSTEM_TRAY_COLORS (12 numbers of 16 bits); --slot is each slot's size
// (24x24 by default); --first-slot gives the first icon docked another size, as trays do that size
// a slot from an icon they look at too early. Prints "ready" once it owns the selection, then
// "docked 0x<icon> <w>x<h>" for each icon it docks and "gone 0x<icon>" when one goes away.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Size {
    std::uint16_t width = 24;
    std::uint16_t height = 24;
};

// Takes two nonzero decimal numbers joined by an x: "32x24" gives 32 by 24, while "32" and "0x24"
// are refused and leave `size` as it was.
bool parseSize(const char* text, Size& size) {
    unsigned width = 0;
    unsigned height = 0;
    if (std::sscanf(text, "%ux%u", &width, &height) != 2 || width == 0 || height == 0)
        return false;
    size = {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
    return true;
}

// Waits for the server's answer. The 0 (only_if_exists) has the server create a name no client has
// used yet. A failed request gives XCB_ATOM_NONE, and the reply is the caller's to free.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

// `format` must hold one conversion for the window, and two more when `size` is given. The flush
// matters when stdout is a pipe: the line would otherwise sit in the buffer while the reader waits
// for it.
void say(const char* format, std::uint32_t window, const Size* size = nullptr) {
    if (size)
        std::printf(format, window, size->width, size->height);
    else
        std::printf(format, window);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::uint32_t> colors;
    Size slotSize;
    Size firstSlotSize;
    bool firstSlotGiven = false;
    // Options come as name and value pairs, so the bound on i + 1 keeps argv[i + 1] valid. Bad
    // usage ends with 2, a display that cannot be reached with 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--colors") {
            // strtok cuts the argument up in place, which argv allows; "1,2,3" adds three numbers.
            for (char* part = std::strtok(argv[i + 1], ","); part; part = std::strtok(nullptr, ","))
                colors.push_back(static_cast<std::uint32_t>(std::strtoul(part, nullptr, 10)));
        } else if (option == "--slot") {
            if (!parseSize(argv[i + 1], slotSize))
                return 2;
        } else if (option == "--first-slot") {
            if (!parseSize(argv[i + 1], firstSlotSize))
                return 2;
            firstSlotGiven = true;
        } else {
            return 2;
        }
    }
    // Settled after the loop, so --slot counts for the first icon too, wherever it stands on the
    // command line.
    if (!firstSlotGiven)
        firstSlotSize = slotSize;

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The setup lists screens in order; stepping screenNumber times reaches the one DISPLAY names.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    xcb_screen_t* screen = screens.data;

    const xcb_atom_t selection =
        atom(connection, ("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber)).c_str());
    const xcb_atom_t opcode = atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t orientation = atom(connection, "_NET_SYSTEM_TRAY_ORIENTATION");
    const xcb_atom_t colorsAtom = atom(connection, "_NET_SYSTEM_TRAY_COLORS");
    const xcb_atom_t manager = atom(connection, "MANAGER");
    const xcb_atom_t xembed = atom(connection, "_XEMBED");

    // The strip the slots sit in, light grey, along the bottom of the screen.
    const std::uint16_t stripHeight = std::max(slotSize.height, firstSlotSize.height);
    const xcb_window_t strip = xcb_generate_id(connection);
    // The values must follow the order of the mask bits: background, override-redirect, events.
    // Override-redirect keeps a window manager from placing or framing the strip.
    const std::uint32_t stripValues[] = {0xd8d8d8, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, strip, screen->root, 0,
                      static_cast<std::int16_t>(screen->height_in_pixels - stripHeight),
                      screen->width_in_pixels, stripHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      stripValues);
    // 0 stands for a horizontal tray. The properties are set before the selection is taken, so a
    // client that finds the owner can read them at once.
    const std::uint32_t horizontal = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, strip, orientation, XCB_ATOM_CARDINAL, 32, 1,
                        &horizontal);
    if (!colors.empty())
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, strip, colorsAtom, XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(colors.size()), colors.data());
    xcb_map_window(connection, strip);
    xcb_set_selection_owner(connection, strip, selection, XCB_CURRENT_TIME);

    // Tells the clients waiting for a tray that there is one now.
    xcb_client_message_event_t announce{};
    announce.response_type = XCB_CLIENT_MESSAGE;
    announce.format = 32;
    announce.window = screen->root;
    announce.type = manager;
    // A MANAGER message carries the time, the selection and its new owner, in this order. It goes
    // to clients that selected StructureNotify on the root window.
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = strip;
    xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announce));
    // xcb buffers requests, so they are sent off before "ready" tells the test to go on.
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    // Finds the slot to drop from the icon's window, which is what a destroy event names.
    std::map<xcb_window_t, xcb_window_t> slotOfIcon;
    int docked = 0;
    std::int16_t nextX = 0;
    // xcb_wait_for_event blocks and gives null once the connection breaks, for example when the X
    // server ends; that is the way out of the loop.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // The top bit marks events made with SendEvent, as dock requests are; left in, it would
        // make the type comparisons fail.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // SYSTEM_TRAY_REQUEST_DOCK
            if (message->type == opcode && message->data.data32[1] == 0) {
                const xcb_window_t icon = message->data.data32[2];
                // The counter never goes down, so only the very first icon gets firstSlotSize,
                // even if that icon has gone since.
                const Size size = docked++ == 0 ? firstSlotSize : slotSize;
                const xcb_window_t slot = xcb_generate_id(connection);
                const std::uint32_t slotValues[] = {0xd8d8d8};
                xcb_create_window(connection, XCB_COPY_FROM_PARENT, slot, strip, nextX, 0, size.width,
                                  size.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                                  XCB_CW_BACK_PIXEL, slotValues);
                // Leaves a gap of 2 pixels: slots 24 wide start at 0, 26 and 52. Places of icons
                // that went away are not used again.
                nextX = static_cast<std::int16_t>(nextX + size.width + 2);
                const std::uint32_t iconEvents[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
                // The strip's own event mask covers only its direct children, the slots. The icon
                // sits one level deeper, so its events must be selected on the icon itself.
                xcb_change_window_attributes(connection, icon, XCB_CW_EVENT_MASK, iconEvents);
                xcb_reparent_window(connection, icon, slot, 0, 0);
                const std::uint32_t iconSize[] = {size.width, size.height};
                xcb_configure_window(connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     iconSize);
                // An icon shows only when its slot and the strip are mapped as well.
                xcb_map_window(connection, slot);
                xcb_map_window(connection, icon);
                xcb_client_message_event_t notify{};
                notify.response_type = XCB_CLIENT_MESSAGE;
                notify.format = 32;
                notify.window = icon;
                notify.type = xembed;
                notify.data.data32[0] = XCB_CURRENT_TIME;
                notify.data.data32[1] = 0; // XEMBED_EMBEDDED_NOTIFY
                // The embedding window goes in the fourth field. The third and fifth stay 0 from
                // the initializer; the fifth is the XEMBED protocol version.
                notify.data.data32[3] = slot;
                xcb_send_event(connection, 0, icon, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(connection);
                slotOfIcon[icon] = slot;
                say("docked 0x%x %ux%u\n", icon, &size);
            }
        } else if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            const xcb_window_t window = type == XCB_DESTROY_NOTIFY
                                            ? reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window
                                            : reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
            const auto found = slotOfIcon.find(window);
            // An icon that is only unmapped keeps its slot and its entry, so it can be mapped
            // again in the same place. Windows not in the map are ignored.
            if (found != slotOfIcon.end() && type == XCB_DESTROY_NOTIFY) {
                xcb_destroy_window(connection, found->second);
                xcb_flush(connection);
                slotOfIcon.erase(found);
                say("gone 0x%x\n", window);
            }
        }
        // Each event is allocated by xcb and owned by this loop, whichever branch handled it.
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
