#pragma once

#include "CorvellaApp/Shell/MenuBarCommands.h"

namespace corvella {

class AppComposition;

// The application's answers to the status item's menu, its panel and the global shortcuts: the
// features and windows the composition makes, each made at the first command that needs it.
class AppMenuBarCommands final : public MenuBarCommands {
public:
    explicit AppMenuBarCommands(AppComposition& app) : app_(app) {}

    void showMainWindow() override;
    void showSettings() override;
    void checkForUpdates() override;
    void terminate() override;
    void refreshClipboard() override;
    void toggleClipboardPanel() override;
    void pickColor() override;
    void toggleDropZone() override;
    bool isDropZoneVisible() const override;
    void togglePinWindow() override;
    std::function<void()> takeWindowInFront() override;
    void ensureShortcutWatchdog() override;

private:
    AppComposition& app_;
};

} // namespace corvella
