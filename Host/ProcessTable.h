#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// The machine's processes as the kernel lists them, for the process list. Safe to call from any
// thread, as the sampler runs off the main thread.
class ProcessTable {
public:
    // What the kernel accounts to one process.
    struct TaskInfo {
        // Processor time spent in user and system mode together, nanoseconds.
        std::uint64_t cpuNanoseconds = 0;
        // Memory resident now, bytes.
        std::uint64_t residentBytes = 0;

        bool operator==(const TaskInfo&) const = default;
    };

    virtual ~ProcessTable() = default;

    // The ids of the running processes, all above 0, in the order the kernel lists them; empty
    // when they cannot be listed.
    virtual std::vector<std::int32_t> processIds() const = 0;
    // The accounting of one process; absent when it cannot be read (it ended, or may not be looked
    // at).
    virtual std::optional<TaskInfo> taskInfo(std::int32_t pid) const = 0;
    // The short name of one process; absent when it cannot be read.
    virtual std::optional<std::string> processName(std::int32_t pid) const = 0;
    // The number of processors available to run processes now, at least 1.
    virtual int activeProcessorCount() const = 0;
};

} // namespace corvella::host
