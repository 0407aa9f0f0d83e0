#pragma once

#include "CorvellaApp/Shell/ShellCommands.h"

namespace corvella {

// The application's answers to what features ask of the shell: the main window through its
// presenter, the menu commands through the running delegate, the shelf through the drop zone.
class AppShellCommands final : public ShellCommands {
public:
    void showMainWindow() override;
    void showSettings() override;
    QWidget* mainWindow() const override;
    void checkForUpdates() override;
    void quit() override;
    void placeOnShelf(const std::vector<ShelfItem>& items) override;

    // The one set of commands of the process, installed at launch.
    static AppShellCommands& shared();
};

} // namespace corvella
