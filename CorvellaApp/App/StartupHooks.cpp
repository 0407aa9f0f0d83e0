/*
 * Passes the command line on to HotKeyWatchdog, keeping its header out of StartupHooks.h.
 */
#include "CorvellaApp/App/StartupHooks.h"

#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"

namespace corvella::StartupHooks {

void runWatchdogIfRequested(int argc, char** argv) {
    HotKeyWatchdog::runIfRequested(argc, argv);
}

} // namespace corvella::StartupHooks
