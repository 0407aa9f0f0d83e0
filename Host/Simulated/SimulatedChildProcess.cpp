/*
 * Plays a child process through its exit status alone: while the status is empty the child runs,
 * and once set it has ended. Waits return at once, and of the calls here only a kill changes the
 * status.
 */
#include "Host/Simulated/SimulatedChildProcess.h"

namespace corvella::host {

namespace {

// The shell's convention for death by signal 9, giving 137.
constexpr int killedStatus = 128 + 9;

} // namespace

int SimulatedChildProcess::waitForExit() {
    std::lock_guard lock(mutex_);
    // The fallback is not stored, so `isRunning` stays true afterwards.
    return status_.value_or(killedStatus);
}

bool SimulatedChildProcess::isRunning() const {
    std::lock_guard lock(mutex_);
    return !status_;
}

void SimulatedChildProcess::terminate() {
    std::lock_guard lock(mutex_);
    ++terminated_;
}

void SimulatedChildProcess::kill() {
    std::lock_guard lock(mutex_);
    ++killed_;
    // Replaces a status already set: a child that ended with 0 reports 137 from here on.
    status_ = killedStatus;
}

bool SimulatedChildProcess::waitForEnd(double seconds) {
    std::lock_guard lock(mutex_);
    waits_.push_back(seconds);
    return status_.has_value();
}

int SimulatedChildProcess::terminateCount() const {
    std::lock_guard lock(mutex_);
    return terminated_;
}

int SimulatedChildProcess::killCount() const {
    std::lock_guard lock(mutex_);
    return killed_;
}

std::vector<double> SimulatedChildProcess::waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

} // namespace corvella::host
