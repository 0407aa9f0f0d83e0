// A stand-in for the application's executable in the watchdog tests: runs the watchdog with the real
// process wait and symbolic shortcuts kept in the file that CORVELLA_PROBE_HOT_KEYS names, and exits
// with 3 where the application would have started.
#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"
#include "Host/Linux/Processes/LinuxProcesses.h"
#include "Host/Simulated/SimulatedSymbolicHotKeys.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const char* stateFile = std::getenv("CORVELLA_PROBE_HOT_KEYS");
    if (!stateFile)
        return 2;
    std::vector<std::string> arguments(argv, argv + argc);
    corvella::host::LinuxProcesses processes;
    corvella::host::SimulatedSymbolicHotKeys hotKeys{std::filesystem::path(stateFile)};
    return corvella::HotKeyWatchdog::run(arguments, processes, hotKeys) ? 0 : 3;
}
