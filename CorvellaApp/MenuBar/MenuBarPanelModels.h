#pragma once

namespace corvella {

class ClipboardStore;
class DockClickController;
class KeepAwakeController;
class MenuBarNavigation;
class MenuBarPreferences;
class Permissions;
class SettingsSource;
class StageManager;
class SwitcherController;

// The shared models the menu-bar panel reads and changes.
struct MenuBarPanelModels {
    MenuBarPreferences& preferences;
    MenuBarNavigation& navigation;
    SettingsSource& settings;
    Permissions& permissions;
    StageManager& stageManager;
    ClipboardStore& clipboard;
    KeepAwakeController& keepAwake;
    // Whether the Dock click and the switcher can work on this desktop; without them the toggles
    // take both for possible.
    DockClickController* dockClick = nullptr;
    SwitcherController* switcher = nullptr;
};

} // namespace corvella
