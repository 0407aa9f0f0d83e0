/*
 * Passes each request on to the presenter, the delegate or the drop zone by calling the matching
 * function in `dependencies_`. Those functions must be set, because calling an empty std::function
 * throws, and what they return must outlive the call.
 */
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
    dependencies_.delegate().checkForUpdatesCommand();
}

void AppShellCommands::quit() {
    dependencies_.delegate().quitCommand();
}

void AppShellCommands::placeOnShelf(const std::vector<ShelfItem>& items) {
    dependencies_.dropZone().add(items);
}

} // namespace corvella
