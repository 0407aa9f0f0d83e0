/*
 * Forwards each command to the feature or window that carries it out, looked up in the composition
 * at the moment of the call. The object keeps nothing but the reference to the composition, which
 * must outlive it.
 */
#include "CorvellaApp/App/AppMenuBarCommands.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/App/AppComposition.h"
#include "CorvellaApp/App/AppShellCommands.h"
#include "CorvellaApp/Clipboard/ClipboardPanelController.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/Shell/AppUpdater.h"

#include <QCoreApplication>

namespace corvella {

void AppMenuBarCommands::showMainWindow() {
    app_.shellCommands().showMainWindow();
}

void AppMenuBarCommands::showSettings() {
    app_.shellCommands().showSettings();
}

void AppMenuBarCommands::checkForUpdates() {
    app_.updater().checkForUpdates(app_.shellCommands().mainWindow());
}

void AppMenuBarCommands::terminate() {
    QCoreApplication::quit();
}

void AppMenuBarCommands::refreshClipboard() {
    app_.clipboardStore().refresh();
}

void AppMenuBarCommands::toggleClipboardPanel() {
    app_.clipboardPanel().toggle();
}

void AppMenuBarCommands::pickColor() {
    app_.colorPicker().pick();
}

void AppMenuBarCommands::toggleDropZone() {
    app_.dropZone().toggle();
}

bool AppMenuBarCommands::isDropZoneVisible() const {
    return app_.dropZone().isPanelVisible();
}

void AppMenuBarCommands::togglePinWindow() {
    app_.alwaysOnTop().toggleFrontWindow();
}

// The window is picked now and toggled when the returned function runs. If window A is in front at
// this call and a menu or panel comes to the front before the function runs, A is still the one
// toggled.
std::function<void()> AppMenuBarCommands::takeWindowInFront() {
    return [&app = app_, window = app_.alwaysOnTop().windowInFront()] { app.alwaysOnTop().toggle(window); };
}

void AppMenuBarCommands::ensureShortcutWatchdog() {
    app_.ensureHotKeyWatchdog();
}

} // namespace corvella
