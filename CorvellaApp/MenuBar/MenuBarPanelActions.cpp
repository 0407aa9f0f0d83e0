#include "CorvellaApp/MenuBar/MenuBarPanelActions.h"

#include "CorvellaApp/Shell/ShellCommands.h"

namespace corvella {

MenuBarPanelActions MenuBarPanelActions::forApplication(std::function<void()> closePanel) {
    // The same commands the main window's menu gives, so quitting from either place ends a
    // keep-awake session first.
    MenuBarPanelActions actions;
    actions.closePanel = std::move(closePanel);
    actions.showMainWindow = [] { ShellCommands::shared().showMainWindow(); };
    actions.showSettings = [] { ShellCommands::shared().showSettings(); };
    actions.checkForUpdates = [] { ShellCommands::shared().checkForUpdates(); };
    actions.quit = [] { ShellCommands::shared().quit(); };
    return actions;
}

} // namespace corvella
