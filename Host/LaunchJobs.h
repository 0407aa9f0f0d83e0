#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvella::host {

// The system's background job control: its control tool, the state of job programs, the memory of
// running jobs. Every call is safe from any thread; the tool runs to its end (or its time limit)
// before `launchctl` returns.
class LaunchJobs {
public:
    // A run of the tool to its end.
    struct Run {
        int status = 0;
        std::string output; // standard output, UTF-8 with invalid bytes replaced
        bool operator==(const Run&) const = default;
    };

    // Why the tool did not run to its end.
    enum class Failure {
        noTool,     // there is no tool to run
        notStarted, // the tool is there but could not be started; the text is the system's reason
        timedOut,   // it had to be killed past its time limit
    };

    // The tool is given this long before it is killed.
    static constexpr double timeLimitSeconds = 10.0;

    virtual ~LaunchJobs() = default;

    // Runs the control tool with these arguments to its end; the failure when there is no tool,
    // when it cannot be started or had to be killed.
    virtual Expected<Run, Failure> launchctl(const std::vector<std::string>& arguments) = 0;
    // Nothing is at the path: the system says it does not exist (or a part of it is no folder).
    // A path that cannot be looked at (no permission) is not gone.
    virtual bool isGone(const std::string& path) const = 0;
    // The real user id of this process.
    virtual std::uint32_t realUserID() const = 0;
    // The physical memory of the process, bytes; none when it cannot be read.
    virtual std::optional<std::int64_t> physicalFootprint(std::int32_t pid) const = 0;
    // A process of this user running the program at `path` (an absolute path); none when none runs.
    virtual std::optional<std::int32_t> processRunning(const std::string& path) const = 0;
};

} // namespace corvella::host
