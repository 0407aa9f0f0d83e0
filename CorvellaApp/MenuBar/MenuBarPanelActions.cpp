#include "CorvellaApp/MenuBar/MenuBarPanelActions.h"

#include "CorvellaApp/Shell/ShellCommands.h"

namespace corvella {

MenuBarPanelActions MenuBarPanelActions::forApplication(ShellCommands& shell, std::function<void()> closePanel) {
    // The same commands the main window's menu gives, so quitting from either place ends a
    // keep-awake session first.
    MenuBarPanelActions actions;
    actions.closePanel = std::move(closePanel);
    actions.showMainWindow = [&shell] { shell.showMainWindow(); };
    actions.showSettings = [&shell] { shell.showSettings(); };
    actions.checkForUpdates = [&shell] { shell.checkForUpdates(); };
    actions.quit = [&shell] { shell.quit(); };
    return actions;
}

} // namespace corvella
