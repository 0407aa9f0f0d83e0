#pragma once

#include "Host/ProcessTable.h"

#include <map>
#include <mutex>

namespace corvella::host {

// Processes the test lists: ids in the order given, each with its accounting (absent: unreadable)
// and its name (absent: unreadable). Tests may change them while a sampler reads on another thread.
class SimulatedProcessTable final : public ProcessTable {
public:
    struct Process {
        std::int32_t pid = 0;
        std::optional<TaskInfo> info;
        std::optional<std::string> name;
    };

    std::vector<std::int32_t> processIds() const override;
    std::optional<TaskInfo> taskInfo(std::int32_t pid) const override;
    std::optional<std::string> processName(std::int32_t pid) const override;
    int activeProcessorCount() const override;

    void setProcesses(std::vector<Process> processes);
    void setActiveProcessorCount(int count);

private:
    mutable std::mutex mutex_;
    std::vector<Process> processes_;
    int processorCount_ = 1;
};

} // namespace corvella::host
