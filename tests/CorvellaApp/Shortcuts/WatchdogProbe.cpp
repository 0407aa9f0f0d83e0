// A stand-in for the application's executable in the watchdog tests: runs the watchdog with the real
// process wait and symbolic shortcuts kept in the file that CORVELLA_PROBE_HOT_KEYS names, and exits
// with 3 where the application would have started. Started with "--application" it stands in for the
// application itself: it starts its watchdog (itself again) as the application does, prints the
// watchdog's process id, and then waits to be ended by a signal, as the application is at a log-out.
#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"
#include "Host/ChildProcesses.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Processes/LinuxProcesses.h"
#include "Host/Simulated/SimulatedLog.h"
#include "Host/Simulated/SimulatedPaths.h"
#include "Host/Simulated/SimulatedSymbolicHotKeys.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* stateFile = std::getenv("CORVELLA_PROBE_HOT_KEYS");
    if (!stateFile)
        return 2;
    std::vector<std::string> arguments(argv, argv + argc);
    corvella::host::LinuxProcesses processes;
    if (arguments.size() == 2 && arguments[1] == "--application") {
        corvella::host::SimulatedPaths paths;
        paths.executable = argv[0];
        corvella::host::LinuxChildProcesses children;
        corvella::host::SimulatedLog log;
        corvella::HotKeyWatchdog::ensureRunning({paths, processes, children, log});
        const auto watchdog = corvella::HotKeyWatchdog::currentWatchdog();
        if (!watchdog)
            return 4;
        std::printf("%d\n", watchdog->pid());
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    corvella::host::SimulatedSymbolicHotKeys hotKeys{std::filesystem::path(stateFile)};
    return corvella::HotKeyWatchdog::run(arguments, processes, hotKeys) ? 0 : 3;
}
