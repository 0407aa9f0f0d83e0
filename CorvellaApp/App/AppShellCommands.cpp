#include "CorvellaApp/App/AppShellCommands.h"

#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/DropZone/DropZoneController.h"

namespace corvella {

void AppShellCommands::showMainWindow() {
    dependencies_.presenter().showMainWindow();
}

void AppShellCommands::showSettings() {
    dependencies_.presenter().showSettings();
}

QWidget* AppShellCommands::mainWindow() const {
    return dependencies_.presenter().mainWindow();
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
    dependencies_.dropZone().add(items);
}

} // namespace corvella
