#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

namespace host {
class ChildProcess;
class ChildProcesses;
class Log;
class Paths;
class Processes;
class SymbolicHotKeys;
} // namespace host

// Keeps the system's application-switcher shortcuts (symbolic hot keys 1 and 2) from staying off,
// and the global shortcuts written into the desktop's own settings from staying there, when the
// application ends in any way, a crash or a kill included: a second copy of the executable, started
// with the flag and the application's process id, waits for the application to end, turns both
// shortcuts back on and takes out the desktop shortcuts that process wrote.
namespace HotKeyWatchdog {

inline constexpr std::string_view flag = "--restore-command-tab-after";

// The process to watch when `arguments` (the program path first) ask for a watchdog: the argument
// after the first occurrence of the flag, when it is a signed 32-bit decimal number (an optional "+"
// or "-", then digits and nothing else).
std::optional<std::int32_t> watchedProcess(const std::vector<std::string>& arguments);

// Runs the watchdog when `arguments` ask for it: waits for the process to end, turns hot key 1 on
// and, when that succeeded, hot key 2, then calls `released` with the process id; returns true
// then (the process should exit with status 0). Returns false at once when this process is not a
// watchdog.
bool run(const std::vector<std::string>& arguments, host::Processes& processes, host::SymbolicHotKeys& hotKeys,
         const std::function<void(std::int32_t)>& released = {});

// What starting a watchdog asks of the system.
struct Services {
    host::Paths& paths;                   // the program's own executable
    host::Processes& processes;           // this process's id
    host::ChildProcesses& childProcesses; // the start
    host::Log& log;                       // a start that failed
};

// Makes sure a watchdog for this process runs: starts the own executable with the flag and this
// process's id unless the one started last still runs. A failed start is logged; the next call
// retries. Main thread only.
void ensureRunning(const Services& system);

// The watchdog started last, if any (it may have ended since).
std::shared_ptr<host::ChildProcess> currentWatchdog();

} // namespace HotKeyWatchdog

} // namespace corvella
