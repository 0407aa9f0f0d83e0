#include "CorvellaApp/App/AppShellCommands.h"

#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/DropZone/DropZoneController.h"

namespace corvella {

void AppShellCommands::showMainWindow() {
    WindowPresenter::shared().showMainWindow();
}

void AppShellCommands::showSettings() {
    WindowPresenter::shared().showSettings();
}

QWidget* AppShellCommands::mainWindow() const {
    return WindowPresenter::shared().mainWindow();
}

void AppShellCommands::checkForUpdates() {
    if (AppDelegate* delegate = AppDelegate::current())
        delegate->checkForUpdatesCommand();
}

void AppShellCommands::quit() {
    if (AppDelegate* delegate = AppDelegate::current())
        delegate->quitCommand();
}

void AppShellCommands::placeOnShelf(const std::vector<ShelfItem>& items) {
    DropZoneController::shared().add(items);
}

AppShellCommands& AppShellCommands::shared() {
    static AppShellCommands commands;
    return commands;
}

} // namespace corvella
