#include "CorvellaApp/Settings/SettingsDependencies.h"

#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "Host/Host.h"

namespace corvella {

SettingsDependencies SettingsDependencies::shared() {
    host::Host& host = host::current();
    return SettingsDependencies{
        SettingsViewModel::shared(),
        MenuBarPreferences::shared(),
        Permissions::shared(),
        host.userDefaults,
        host.loginItems,
        LoginItemManager::shared(),
        AppUpdater::shared(),
        HotKeyManager::current(),
        host.mainQueue,
        host.clock,
        QString::fromStdString(host.paths.homeDirectory().string()),
        [] { return CleanupViewModel::shared().services().cleaner->targets(); },
        QLocale::system(),
        [&host] { ThemePreference::apply(host.userDefaults, host.appearance); },
        [] { AppLocale::installTranslator(); },
        &StatusBarController::shared(),
    };
}

} // namespace corvella
