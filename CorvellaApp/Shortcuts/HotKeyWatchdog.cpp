#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"

#include "Host/ChildProcesses.h"
#include "Host/Log.h"
#include "Host/Paths.h"
#include "Host/Processes.h"
#include "Host/SymbolicHotKeys.h"

#include <charconv>
#include <memory>

namespace corvella::HotKeyWatchdog {

namespace {

// The system's application-switcher shortcuts.
constexpr std::int32_t applicationSwitcher = 1;
constexpr std::int32_t applicationSwitcherBackwards = 2;

std::optional<std::int32_t> parseProcessId(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Read the magnitude wide enough for every 32-bit value, then check the range with the sign.
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > 2147483648ull)
            return std::nullopt;
    }
    if (!negative && magnitude > 2147483647ull)
        return std::nullopt;
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

// The watchdog started last; main thread only.
std::shared_ptr<host::ChildProcess>& watcher() {
    static std::shared_ptr<host::ChildProcess> child;
    return child;
}

} // namespace

std::optional<std::int32_t> watchedProcess(const std::vector<std::string>& arguments) {
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (arguments[index] != flag)
            continue;
        if (index + 1 >= arguments.size() || arguments[index + 1].empty())
            return std::nullopt;
        return parseProcessId(arguments[index + 1]);
    }
    return std::nullopt;
}

bool run(const std::vector<std::string>& arguments, host::Processes& processes, host::SymbolicHotKeys& hotKeys,
         const std::function<void(std::int32_t)>& released) {
    const auto pid = watchedProcess(arguments);
    if (!pid)
        return false;
    // A process that cannot be watched (already gone, or a number that names no process) counts as ended.
    processes.waitForExit(*pid);
    if (hotKeys.canSetEnabled() && hotKeys.setEnabled(applicationSwitcher, true) == 0)
        hotKeys.setEnabled(applicationSwitcherBackwards, true);
    if (released)
        released(*pid);
    return true;
}

std::shared_ptr<host::ChildProcess> currentWatchdog() {
    return watcher();
}

void ensureRunning(const Services& system) {
    auto& child = watcher();
    if (child && child->isRunning())
        return;
    // Collect the ended one, so it does not linger as a zombie beside its successor.
    if (child)
        child->waitForExit();
    const std::filesystem::path executable = system.paths.executablePath();
    if (executable.empty())
        return;
    host::ProcessLaunch launch;
    launch.executable = executable;
    launch.arguments = {std::string(flag), std::to_string(system.processes.ownProcessId())};
    launch.standardInput = 0;
    launch.standardOutput = 1;
    launch.standardError = 2;
    launch.newSession = false;
    if (auto started = system.childProcesses.start(launch))
        child = std::move(*started);
    else // The next call tries again.
        system.log.error(host::LogCategory::switcher, "the watchdog could not start: " + started.text());
}

} // namespace corvella::HotKeyWatchdog
