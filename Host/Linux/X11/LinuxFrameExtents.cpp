/*
 * Reads a window's _GTK_FRAME_EXTENTS from the X server and cuts those margins off the given size,
 * falling back to the full size, with drawsOwnFrame false, when they are missing, malformed or too
 * large.
 */
#include "Host/Linux/X11/LinuxFrameExtents.h"

#include "Host/Linux/X11/LinuxX11Connection.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace corvella::host {

WindowOwnPart windowOwnPart(LinuxX11Connection& shared, std::uint32_t windowID, int width, int height) {
    const WindowOwnPart whole{0, 0, width, height};
    xcb_connection_t* connection = shared.get();
    const std::uint32_t extentsAtom = shared.atom("_GTK_FRAME_EXTENTS");
    if (!connection || extentsAtom == XCB_ATOM_NONE || width <= 0 || height <= 0)
        return whole;
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, windowID, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), &error));
    std::free(error); // a window that went away meanwhile: the whole of what was asked
    // Four 32-bit values take 16 bytes; with fewer, the reads below would run past the reply.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return whole;
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const std::uint32_t left = extents[0], right = extents[1], top = extents[2], bottom = extents[3];
    // Summed in 64 bits, as two 32-bit margins could wrap to a small sum and pass. Passing also
    // means each margin fits an int: width 800 with margins 26 and 26 leaves 748.
    if (std::uint64_t(left) + right >= std::uint64_t(width) || std::uint64_t(top) + bottom >= std::uint64_t(height))
        return whole;
    return {int(left), int(top), width - int(left) - int(right), height - int(top) - int(bottom), true};
}

} // namespace corvella::host
