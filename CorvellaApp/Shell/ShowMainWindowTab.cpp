#include "CorvellaApp/Shell/ShowMainWindowTab.h"

#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/ShellCommands.h"

namespace corvella {

void showMainWindowTab(SidebarSection section) {
    showMainWindowTab(
        section, [] { ShellCommands::shared().showMainWindow(); }, AppNavigationState::shared());
}

void showMainWindowTab(SidebarSection section, const std::function<void()>& showMainWindow,
                       AppNavigationState& navigation) {
    if (showMainWindow)
        showMainWindow();
    if (navigation.sidebarSelection() != section)
        navigation.setSidebarSelection(section);
}

} // namespace corvella
