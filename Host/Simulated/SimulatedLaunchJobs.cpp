/*
 * Answers job control questions from tables that a test fills, without starting a process. The
 * setters write the tables and the overrides read them, so an answer has to be scripted before the
 * code under test asks for it. One mutex guards the tables and the list of runs, so a test may set
 * answers while another thread asks.
 */
#include "Host/Simulated/SimulatedLaunchJobs.h"

namespace corvella::host {

Expected<LaunchJobs::Run, LaunchJobs::Failure> SimulatedLaunchJobs::launchctl(const std::vector<std::string>& arguments) {
    const std::lock_guard lock(mutex_);
    // Recorded before the lookup, so a run that nobody scripted still shows up in `runs()`.
    runs_.push_back(arguments);
    // The whole list is the key, order included: an answer scripted for {"a", "b"} is not found
    // for {"b", "a"} or {"a"}.
    const auto found = scripted_.find(arguments);
    if (found == scripted_.end())
        return Failed<Failure>{Failure::noTool, "no job control tool"};
    return found->second;
}

bool SimulatedLaunchJobs::isGone(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    return gone_.contains(path);
}

std::optional<std::int64_t> SimulatedLaunchJobs::physicalFootprint(std::int32_t pid) const {
    const std::lock_guard lock(mutex_);
    const auto found = footprints_.find(pid);
    // A pid with no entry gives nullopt, which a caller can tell from a footprint set to 0.
    return found == footprints_.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
}

std::optional<std::int32_t> SimulatedLaunchJobs::processRunning(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = running_.find(path);
    return found == running_.end() ? std::nullopt : std::optional<std::int32_t>(found->second);
}

void SimulatedLaunchJobs::setRunning(const std::string& path, std::int32_t pid) {
    const std::lock_guard lock(mutex_);
    running_[path] = pid;
}

void SimulatedLaunchJobs::script(const std::vector<std::string>& arguments, Run run) {
    const std::lock_guard lock(mutex_);
    // A later script for the same list replaces the earlier one, whether that was a run or a
    // failure. The answer is not used up by a call.
    scripted_.insert_or_assign(arguments, Expected<Run, Failure>(std::move(run)));
}

void SimulatedLaunchJobs::script(const std::vector<std::string>& arguments, Failed<Failure> failure) {
    const std::lock_guard lock(mutex_);
    scripted_.insert_or_assign(arguments, Expected<Run, Failure>(std::move(failure)));
}

void SimulatedLaunchJobs::setGone(const std::string& path) {
    const std::lock_guard lock(mutex_);
    gone_.insert(path);
}

void SimulatedLaunchJobs::setFootprint(std::int32_t pid, std::int64_t bytes) {
    const std::lock_guard lock(mutex_);
    footprints_[pid] = bytes;
}

std::vector<std::vector<std::string>> SimulatedLaunchJobs::runs() const {
    const std::lock_guard lock(mutex_);
    return runs_;
}

} // namespace corvella::host
