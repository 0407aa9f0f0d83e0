#pragma once

#include "CorvellaCore/Cleanup/JunkTarget.h"
#include "Host/SystemTray.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

namespace corvella {

namespace host {
class Clock;
class LoginItems;
class MainQueue;
class SystemReadings;
class UserDefaults;
} // namespace host

class AppUpdater;
class HotKeyManager;
class LoginItemManager;
class MenuBarPreferences;
class Permissions;
class SettingsViewModel;
class StatusBarController;

// Everything the settings page edits or reads: the shared models and preferences, the login item,
// the updater and the system services. The application passes its shared instances; tests their own.
struct SettingsDependencies {
    SettingsViewModel& viewModel;
    MenuBarPreferences& menuBar;
    Permissions& permissions;
    host::UserDefaults& userDefaults;
    host::LoginItems& loginItems;
    LoginItemManager& loginItemManager;
    AppUpdater& updater;
    // None until the status item has started its hot keys: the shortcut row is then left out.
    HotKeyManager* hotKeys;
    host::MainQueue& mainQueue;
    host::Clock& clock;
    // The user's home folder, written "~" in the paths of the cleanable locations.
    QString homeDirectory;
    // The cleanable locations that exist here, as the junk cleaner lists them; a schedule is offered
    // only those.
    std::function<std::vector<JunkTarget>()> cleanupLocations;
    // The system's own locale: the default language when none is chosen, the weekday names and
    // the relative date of the last cleanup run.
    QLocale systemLocale;
    // Applies the stored appearance to the whole application.
    std::function<void()> applyTheme;
    // Puts the stored interface language in effect for every open view.
    std::function<void()> applyLanguage;
    // The status item's controller, which tells whether the desktop shows status icons; absent:
    // nothing is said about it.
    StatusBarController* statusBar = nullptr;
    // The machine's readings, which tell the alerts this computer cannot give (no temperature
    // sensor, no battery); absent: every alert is offered.
    const host::SystemReadings* readings = nullptr;
    // Where the desktop shows the status icon, which names the icon and its panel.
    host::StatusAreaPlace statusAreaPlace = host::StatusAreaPlace::other;
};

} // namespace corvella
