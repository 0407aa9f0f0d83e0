/*
 * Puts a script in front of real child processes: a launch is recorded, then failed, answered by a
 * given child or really started, and lookups try their own table before the real system. One mutex
 * guards the script and the record, and it is released before any call to the outside.
 */
#include "Host/Simulated/SimulatedChildProcesses.h"

#include "Host/FileFailure.h"

#include <system_error>

namespace corvella::host {

Expected<std::shared_ptr<ChildProcess>, std::error_code> SimulatedChildProcesses::start(const ProcessLaunch& launch) {
    int error = 0;
    std::shared_ptr<ChildProcess> answer;
    // Copied in one locked block, so a launch follows one consistent script even if a test changes
    // it meanwhile.
    std::function<void(const ProcessLaunch&)> step;
    {
        std::lock_guard lock(mutex_);
        launches_.push_back(launch);
        error = launchError_;
        answer = answer_;
        step = beforeLaunch_;
    }
    if (error != 0)
        return fileFailure(error, launch.executable.string());
    if (answer)
        return answer;
    // Runs without the lock, because the mutex is not recursive and a step that calls `launches`
    // would deadlock. A failure or answer set by the step affects later launches, not this one.
    if (step)
        step(launch);
    return real_.start(launch);
}

std::optional<std::filesystem::path> SimulatedChildProcesses::findExecutable(const std::string& name) const {
    {
        std::lock_guard lock(mutex_);
        // A name placed with an empty path counts as listed, so it is reported as not found even
        // when the program is installed.
        if (auto it = placed_.find(name); it != placed_.end())
            return it->second;
    }
    return real_.findExecutable(name);
}

bool SimulatedChildProcesses::isExecutable(const std::filesystem::path& path) const {
    {
        std::lock_guard lock(mutex_);
        // Paths match as written: "/a/../b" does not find an entry for "/b".
        if (auto it = executable_.find(path); it != executable_.end())
            return it->second;
    }
    return real_.isExecutable(path);
}

void SimulatedChildProcesses::setExecutable(const std::filesystem::path& path, bool executable) {
    std::lock_guard lock(mutex_);
    executable_[path] = executable;
}

std::vector<ProcessLaunch> SimulatedChildProcesses::launches() const {
    std::lock_guard lock(mutex_);
    return launches_;
}

void SimulatedChildProcesses::failLaunchesWith(int error) {
    std::lock_guard lock(mutex_);
    launchError_ = error;
}

void SimulatedChildProcesses::placeExecutable(const std::string& name,
                                              std::optional<std::filesystem::path> path) {
    std::lock_guard lock(mutex_);
    placed_[name] = std::move(path);
}

void SimulatedChildProcesses::answerLaunchesWith(std::shared_ptr<ChildProcess> child) {
    std::lock_guard lock(mutex_);
    // The same child is shared by every launch it answers, so its counts add up across them.
    answer_ = std::move(child);
}

void SimulatedChildProcesses::beforeLaunch(std::function<void(const ProcessLaunch&)> step) {
    std::lock_guard lock(mutex_);
    beforeLaunch_ = std::move(step);
}

} // namespace corvella::host
