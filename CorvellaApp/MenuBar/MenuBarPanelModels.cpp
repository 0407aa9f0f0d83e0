#include "CorvellaApp/MenuBar/MenuBarPanelModels.h"

#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Switcher/SwitcherController.h"

namespace corvella {

} // namespace corvella
