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

} // namespace corvella
