#pragma once

#include "CorvellaApp/Shell/SidebarSection.h"

#include <functional>

namespace corvella {

class AppNavigationState;

// Brings the main window forward on `section`: the window is shown first (`showMainWindow`), and
// the page of `navigation` is changed only when it differs, so a page already shown is not selected
// again. Main thread only.
void showMainWindowTab(SidebarSection section, const std::function<void()>& showMainWindow,
                       AppNavigationState& navigation);

} // namespace corvella
