#pragma once

#include "Host/ChildProcesses.h"

#include <mutex>
#include <optional>
#include <vector>

namespace corvella::host {

// A child that starts no program: it ends with the status a test gives it, or never on its own
// (then a kill ends it). It records how long it was waited for and how often it was told to end.
class SimulatedChildProcess final : public ChildProcess {
public:
    explicit SimulatedChildProcess(std::optional<int> exitStatus) : status_(exitStatus) {}

    int pid() const override { return 4242; }
    // A child that never ends on its own answers as one killed.
    int waitForExit() override;
    bool isRunning() const override;
    void terminate() override;
    void kill() override;
    bool waitForEnd(double seconds) override;

    int terminateCount() const;
    int killCount() const;
    // The time limits `waitForEnd` was called with, oldest first.
    std::vector<double> waits() const;

private:
    mutable std::mutex mutex_;
    std::optional<int> status_;
    int terminated_ = 0;
    int killed_ = 0;
    std::vector<double> waits_;
};

} // namespace corvella::host
