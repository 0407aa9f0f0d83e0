/*
 * Brings up the main window on a given sidebar section; the short overload supplies the shared
 * presenter and navigation state.
 */
#include "CorvellaApp/MenuBar/ShowMainWindowTab.h"

#include "CorvellaApp/App/AppNavigationState.h"
#include "CorvellaApp/App/WindowPresenter.h"

namespace corvella {

void showMainWindowTab(SidebarSection section) {
    showMainWindowTab(
        section, [] { WindowPresenter::shared().showMainWindow(); }, AppNavigationState::shared());
}

void showMainWindowTab(SidebarSection section, const std::function<void()>& showMainWindow,
                       AppNavigationState& navigation) {
    // An empty function skips the window, but the section is still selected.
    if (showMainWindow)
        showMainWindow();
    if (navigation.sidebarSelection() != section)
        navigation.setSidebarSelection(section);
}

} // namespace corvella
