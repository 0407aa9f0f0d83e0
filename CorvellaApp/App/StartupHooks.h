#pragma once

namespace corvella::StartupHooks {

// Runs the watchdog of the desktop's app switcher shortcut when the command line asks for it, and
// then ends the process; otherwise returns at once. Called first thing in main(), before the application object exists.
void runWatchdogIfRequested(int argc, char** argv);

} // namespace corvella::StartupHooks
