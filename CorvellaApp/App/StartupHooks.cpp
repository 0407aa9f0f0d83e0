#include "CorvellaApp/App/StartupHooks.h"

#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"
#include "CorvellaApp/System/LoginItemManager.h"

namespace corvella::StartupHooks {

void runWatchdogIfRequested(int argc, char** argv) {
    HotKeyWatchdog::runIfRequested(argc, argv);
}

bool wasOpenedAtLogin(Date now) {
    return LoginItemManager::shared().wasOpenedAtLogin(now);
}

} // namespace corvella::StartupHooks
