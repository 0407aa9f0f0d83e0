#include "Host/Simulated/SimulatedProcessSignals.h"

namespace corvella::host {

std::optional<std::uint64_t> SimulatedProcessSignals::startTimeMicros(std::int32_t pid) const {
    const auto found = processes_.find(pid);
    return found == processes_.end() ? std::nullopt : found->second.startTime;
}

bool SimulatedProcessSignals::maySignal(std::int32_t pid) const {
    const auto found = processes_.find(pid);
    return found != processes_.end() && found->second.maySignal;
}

bool SimulatedProcessSignals::send(std::int32_t pid, int signal) {
    if (!maySignal(pid))
        return false;
    sent.push_back({pid, signal});
    return true;
}

bool SimulatedProcessSignals::terminate(std::int64_t pid) {
    quitRequests.push_back({pid, false});
    return true;
}

bool SimulatedProcessSignals::forceTerminate(std::int64_t pid) {
    quitRequests.push_back({pid, true});
    return true;
}

void SimulatedProcessSignals::setProcess(std::int32_t pid, Process process) {
    processes_[pid] = process;
}

void SimulatedProcessSignals::removeProcess(std::int32_t pid) {
    processes_.erase(pid);
}

} // namespace corvella::host
