#pragma once

#include "CorvellaCore/Switcher/SwitcherItem.h"
#include "CorvellaCore/Switcher/SwitcherShortcut.h"
#include "Host/WindowServer.h"

#include <vector>

namespace corvella {

class AppActivationHistory;
class DesktopHistory;
class WindowFocusHistory;

// The switcher's tiles, gathered from the window list, the desktops of each window, the applications
// in activation order and the focus order.
namespace WindowInventory {

struct Sources {
    AppActivationHistory& apps;
    WindowFocusHistory& focusHistory;
    DesktopHistory& desktopHistory;
    host::WindowServer& windowServer;
};

// The tiles in display order for `scope`. Without the window server's desktop functions only the
// windows on screen get tiles, all on the one active desktop.
std::vector<SwitcherItem> items(SwitcherScope scope, const Sources& sources);

} // namespace WindowInventory

} // namespace corvella
