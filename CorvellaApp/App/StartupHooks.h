#pragma once

#include "CorvellaCore/Domain/Date.h"

namespace corvella::StartupHooks {

// Runs the watchdog of the desktop's app switcher shortcut when the command line asks for it, and
// then ends the process; otherwise returns at once. Called first thing in main(), before the application object exists.
void runWatchdogIfRequested(int argc, char** argv);

// Whether this launch came from the user logging in (the login item started it).
bool wasOpenedAtLogin(Date now);

} // namespace corvella::StartupHooks
