/*
 * Answers questions about processes from a map keyed by id, and records signals and quit requests
 * in place of sending them. Nothing recorded here changes the map: a process stays listed after a
 * signal or a quit request until removeProcess() drops it.
 */
#include "Host/Simulated/SimulatedProcessSignals.h"

#include <cerrno>
#include <string>

namespace corvella::host {

std::optional<std::uint64_t> SimulatedProcessSignals::startTimeMicros(std::int32_t pid) const {
    const auto found = processes_.find(pid);
    // Absent both for an unlisted process and for a listed one without a start time.
    return found == processes_.end() ? std::nullopt : found->second.startTime;
}

bool SimulatedProcessSignals::maySignal(std::int32_t pid) const {
    const auto found = processes_.find(pid);
    return found != processes_.end() && found->second.maySignal;
}

Done<std::error_code> SimulatedProcessSignals::send(std::int32_t pid, int signal) {
    // An unlisted process is refused with EPERM just like one that may not be signalled, and a
    // refused signal is not added to `sent`.
    if (!maySignal(pid))
        return fileFailure(EPERM,
                           "sending signal " + std::to_string(signal) + " to process " + std::to_string(pid));
    sent.push_back({pid, signal});
    return done;
}

Done<std::error_code> SimulatedProcessSignals::terminate(std::int64_t pid) {
    // Quit requests are recorded and succeed for every id, listed or not; maySignal() is not
    // asked.
    quitRequests.push_back({pid, false});
    return done;
}

Done<std::error_code> SimulatedProcessSignals::forceTerminate(std::int64_t pid) {
    quitRequests.push_back({pid, true});
    return done;
}

void SimulatedProcessSignals::setProcess(std::int32_t pid, Process process) {
    processes_[pid] = process;
}

void SimulatedProcessSignals::removeProcess(std::int32_t pid) {
    processes_.erase(pid);
}

} // namespace corvella::host
