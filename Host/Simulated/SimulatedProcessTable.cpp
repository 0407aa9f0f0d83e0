/*
 * Serves a process list that one thread may replace while another reads it. Each method takes the
 * mutex for its own duration and returns copies, so no caller holds a reference into the list. The
 * lock does not span calls: an id from processIds() may be gone by the time taskInfo() or
 * processName() asks for it, and the answer is then absent, the same as for unreadable data.
 */
#include "Host/Simulated/SimulatedProcessTable.h"

#include <algorithm>

namespace corvella::host {

std::vector<std::int32_t> SimulatedProcessTable::processIds() const {
    std::lock_guard lock(mutex_);
    std::vector<std::int32_t> ids;
    for (const Process& process : processes_)
        ids.push_back(process.pid);
    return ids;
}

std::optional<ProcessTable::TaskInfo> SimulatedProcessTable::taskInfo(std::int32_t pid) const {
    std::lock_guard lock(mutex_);
    // Searches in list order, so if an id is listed twice the first entry answers, though
    // processIds() returns both.
    const auto found =
        std::find_if(processes_.begin(), processes_.end(), [pid](const Process& p) { return p.pid == pid; });
    return found == processes_.end() ? std::nullopt : found->info;
}

std::optional<std::string> SimulatedProcessTable::processName(std::int32_t pid) const {
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(processes_.begin(), processes_.end(), [pid](const Process& p) { return p.pid == pid; });
    return found == processes_.end() ? std::nullopt : found->name;
}

int SimulatedProcessTable::activeProcessorCount() const {
    std::lock_guard lock(mutex_);
    return processorCount_;
}

void SimulatedProcessTable::setProcesses(std::vector<Process> processes) {
    std::lock_guard lock(mutex_);
    processes_ = std::move(processes);
}

void SimulatedProcessTable::setActiveProcessorCount(int count) {
    std::lock_guard lock(mutex_);
    processorCount_ = count;
}

} // namespace corvella::host
