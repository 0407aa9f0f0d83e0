#pragma once

#include "CorvellaCore/MenuBar/MenuBarChoices.h"

#include <functional>

class QWidget;

namespace corvella {

class ShellCommands;

// What the menu-bar panel asks of the rest of the application. None of these closes the panel on
// its own account: the panel closes when another window takes the keyboard.
struct MenuBarPanelActions {
    // Hides the panel (the status item's owner).
    std::function<void()> closePanel;
    // The main window, brought to the front.
    std::function<void()> showMainWindow;
    // The main window on its settings page.
    std::function<void()> showSettings;
    // Looks for a newer version at once.
    std::function<void()> checkForUpdates;
    // Ends a running keep-awake session, then ends the application.
    std::function<void()> quit;

    // The application's own routes: the window presenter, the updater, and the quit command that
    // stops keep awake before terminating.
    static MenuBarPanelActions forApplication(ShellCommands& shell, std::function<void()> closePanel);
};

// Makes the view of a tab of the panel, or none for a tab it does not make; `closePanel` hides the
// panel. A new view is asked for every time a tab is shown.
using MenuBarTabFactory = std::function<QWidget*(MenuBarTab tab, std::function<void()> closePanel)>;

} // namespace corvella
