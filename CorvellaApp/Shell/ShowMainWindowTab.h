#pragma once

#include "CorvellaApp/Shell/SidebarSection.h"

#include <functional>

namespace corvella {

class AppNavigationState;

// Brings the main window forward on `section`: the window is shown first, and the page is changed
// only when it differs, so a page already shown is not selected again. Main thread only.
void showMainWindowTab(SidebarSection section);
// The same over a given way of showing the window and a given navigation state.
void showMainWindowTab(SidebarSection section, const std::function<void()>& showMainWindow,
                       AppNavigationState& navigation);

} // namespace corvella
