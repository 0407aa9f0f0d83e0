#pragma once

#include "CorvellaApp/Shell/ShellCommands.h"

#include <functional>
#include <utility>

namespace corvella {

class AppDelegate;
class DropZoneController;
class WindowPresenter;

// The application's answers to what features ask of the shell: the main window through its
// presenter, the menu commands through the application's delegate, the shelf through the drop zone.
class AppShellCommands final : public ShellCommands {
public:
    // The presenter, the delegate and the drop zone are asked for at each command, so making the
    // commands makes none of them.
    struct Dependencies {
        std::function<WindowPresenter&()> presenter;
        std::function<AppDelegate&()> delegate;
        std::function<DropZoneController&()> dropZone;
    };

    explicit AppShellCommands(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    void showMainWindow() override;
    void showSettings() override;
    QWidget* mainWindow() const override;
    void checkForUpdates() override;
    void quit() override;
    void placeOnShelf(const std::vector<ShelfItem>& items) override;

private:
    Dependencies dependencies_;
};

} // namespace corvella
