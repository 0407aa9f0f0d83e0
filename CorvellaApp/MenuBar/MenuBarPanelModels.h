#pragma once

namespace corvella {

class ClipboardStore;
class KeepAwakeController;
class MenuBarNavigation;
class MenuBarPreferences;
class Permissions;
class SettingsSource;
class StageManager;

// The shared models the menu-bar panel reads and changes.
struct MenuBarPanelModels {
    MenuBarPreferences& preferences;
    MenuBarNavigation& navigation;
    SettingsSource& settings;
    Permissions& permissions;
    StageManager& stageManager;
    ClipboardStore& clipboard;
    KeepAwakeController& keepAwake;

    // The application's one instance of each.
    static MenuBarPanelModels shared();
};

} // namespace corvella
