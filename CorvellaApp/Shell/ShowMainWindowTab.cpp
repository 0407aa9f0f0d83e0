/*
 * Shows the window and then selects the page; an empty showMainWindow skips the first step, and
 * the page is still selected.
 */
#include "CorvellaApp/Shell/ShowMainWindowTab.h"

#include "CorvellaApp/Shell/AppNavigationState.h"

namespace corvella {

void showMainWindowTab(SidebarSection section, const std::function<void()>& showMainWindow,
                       AppNavigationState& navigation) {
    if (showMainWindow)
        showMainWindow();
    if (navigation.sidebarSelection() != section)
        navigation.setSidebarSelection(section);
}

} // namespace corvella
