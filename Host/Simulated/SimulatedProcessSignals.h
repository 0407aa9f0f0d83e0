#pragma once

#include "Host/ProcessSignals.h"

#include <map>
#include <vector>

namespace corvella::host {

// Processes the test scripts, each with a start time and whether this program may signal it; a
// record of every signal and quit request that was made.
class SimulatedProcessSignals final : public ProcessSignals {
public:
    struct Process {
        // Absent: the start time cannot be read.
        std::optional<std::uint64_t> startTime;
        bool maySignal = true;
    };
    struct Sent {
        std::int32_t pid = 0;
        int signal = 0;
        bool operator==(const Sent&) const = default;
    };
    struct QuitRequest {
        std::int64_t pid = 0;
        bool force = false;
        bool operator==(const QuitRequest&) const = default;
    };

    std::optional<std::uint64_t> startTimeMicros(std::int32_t pid) const override;
    bool maySignal(std::int32_t pid) const override;
    Done<std::error_code> send(std::int32_t pid, int signal) override;
    Done<std::error_code> terminate(std::int64_t pid) override;
    Done<std::error_code> forceTerminate(std::int64_t pid) override;

    // Puts a process in (or replaces the one of that id).
    void setProcess(std::int32_t pid, Process process);
    void removeProcess(std::int32_t pid);

    std::vector<Sent> sent;
    std::vector<QuitRequest> quitRequests;

private:
    std::map<std::int32_t, Process> processes_;
};

} // namespace corvella::host
