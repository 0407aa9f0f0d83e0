#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace corvella::host {

// The process of the X client that made `window`, as the X server knows it through the X-Resource
// extension (1.2 or later; local clients only), for windows that name no process (_NET_WM_PID),
// as older programs do. 0 when the server cannot tell.
std::int32_t x11ClientProcess(xcb_connection_t* connection, std::uint32_t window);

} // namespace corvella::host
