#include "CorvellaApp/MenuBar/MenuBarPanelActions.h"

#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/UI/MainWindow.h"

namespace corvella {

MenuBarPanelActions MenuBarPanelActions::forApplication(std::function<void()> closePanel) {
    // The same commands the main window's menu gives, so quitting from either place ends a
    // keep-awake session first.
    MainWindow::Commands commands = AppDelegate::menuCommands();
    MenuBarPanelActions actions;
    actions.closePanel = std::move(closePanel);
    actions.showMainWindow = [] { WindowPresenter::shared().showMainWindow(); };
    actions.showSettings = [] { WindowPresenter::shared().showSettings(); };
    actions.checkForUpdates = std::move(commands.checkForUpdates);
    actions.quit = std::move(commands.quit);
    return actions;
}

} // namespace corvella
