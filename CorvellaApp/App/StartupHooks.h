#pragma once

#include "CorvellaCore/Domain/Date.h"

namespace corvella::StartupHooks {

// Runs the ⌘Tab watchdog when the command line asks for it ("--restore-command-tab-after"
// and a process id), and then ends the process; otherwise returns at once. Called first thing
// in main(). The watchdog comes with the global hot keys; until it is built no command line
// asks for it, so this always returns.
void runWatchdogIfRequested(int argc, char** argv);

// Whether this launch came from the user logging in. Login items come with the platform
// services; until they are built Corvella is never started at login, so the answer is no.
bool wasOpenedAtLogin(Date now);

} // namespace corvella::StartupHooks
