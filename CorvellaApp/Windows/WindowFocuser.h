#pragma once

#include "CorvellaCore/Switcher/SwitcherItem.h"
#include "Host/Accessibility.h"
#include "Host/WindowServer.h"
#include "Host/Workspace.h"

namespace corvella {

class WindowFocusHistory;

// Brings one switcher tile to the front.
namespace WindowFocuser {

inline constexpr float messagingTimeout = 0.3f;

// An application tile: unhides the application and makes it frontmost. A window tile: unhides its
// application, un-minimizes the window, brings it to the front (through the window server, else by
// making its application frontmost), raises it, and records it first in the focus order once the
// system reports it as its application's focused window (a window that refuses the focus is not
// recorded). Nothing happens when the application no longer runs.
void focus(const SwitcherItem& item, host::Workspace& workspace, host::Accessibility& accessibility,
           host::WindowServer& windowServer, WindowFocusHistory& history);

} // namespace WindowFocuser

} // namespace corvella
