#include "CorvellaApp/App/StartupHooks.h"

namespace corvella::StartupHooks {

void runWatchdogIfRequested(int, char**) {}

bool wasOpenedAtLogin(Date) {
    return false;
}

} // namespace corvella::StartupHooks
