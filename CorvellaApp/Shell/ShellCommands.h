#pragma once

#include "CorvellaCore/DropZone/ShelfItem.h"

#include <vector>

class QWidget;

namespace corvella {

// What a feature may ask of the application around it: its main window, its menu commands and the
// shelf of the drop zone. The application (App/) hands its own commands to the features that ask;
// features never include the application's rooms. Main thread only.
class ShellCommands {
public:
    virtual ~ShellCommands() = default;

    // The main window made when missing, shown, raised and active.
    virtual void showMainWindow() = 0;
    // The main window on its settings page.
    virtual void showSettings() = 0;
    // The main window, or none before it was first made: the parent of the program's alerts.
    virtual QWidget* mainWindow() const = 0;
    // "Check for Updates…".
    virtual void checkForUpdates() = 0;
    // "Quit Corvella", which ends a keep-awake session first.
    virtual void quit() = 0;
    // Puts `items` on the drop zone's shelf, shown.
    virtual void placeOnShelf(const std::vector<ShelfItem>& items) = 0;
};

} // namespace corvella
