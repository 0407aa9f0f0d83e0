/*
 * Finds the process behind a window with one query to the X server and takes the first usable
 * process id from the answer.
 */
#include "Host/Linux/X11/LinuxX11ClientProcess.h"

#include "Host/Linux/X11/LinuxX11Connection.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace corvella::host {

std::int32_t x11ClientProcess(xcb_connection_t* connection, std::uint32_t window) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    // The extension data belongs to the connection and is not freed here.
    if (!extension || !extension->present)
        return 0;
    // The client is named by any of its resources: the window itself.
    xcb_res_client_id_spec_t spec{};
    spec.client = window;
    spec.mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID;
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), &error));
    std::free(error); // an older server, or a window gone meanwhile
    if (!reply)
        return 0;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        // An entry of another kind, or one without data, holds no process id to read.
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || it.data->length < 1)
            continue;
        const std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
        // A larger value would turn negative in the signed result, and 0 is kept for an unknown
        // process.
        if (pid > 0 && pid <= 0x7FFFFFFF)
            return static_cast<std::int32_t>(pid);
    }
    return 0;
}

} // namespace corvella::host
