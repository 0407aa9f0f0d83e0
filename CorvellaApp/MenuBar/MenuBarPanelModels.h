#pragma once

namespace corvella {

class ClipboardStore;
class KeepAwakeController;
class MenuBarNavigation;
class MenuBarPreferences;
class Permissions;
class SettingsViewModel;
class StageManager;

// The shared models the menu-bar panel reads and changes.
struct MenuBarPanelModels {
    MenuBarPreferences& preferences;
    MenuBarNavigation& navigation;
    SettingsViewModel& settings;
    Permissions& permissions;
    StageManager& stageManager;
    ClipboardStore& clipboard;
    KeepAwakeController& keepAwake;

    // The application's one instance of each.
    static MenuBarPanelModels shared();
};

} // namespace corvella
