#pragma once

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
    struct Result {
        Result() = default;
        Result(int status, std::string output, std::string startFailure = {})
            : status(status), output(std::move(output)), startFailure(std::move(startFailure)) {}

        int status = -1;
        std::string output; // standard output, UTF-8 with invalid bytes replaced
        // Why the tool, which is there, could not be started (the system's reason); empty when it
        // started or there is no tool.
        std::string startFailure;
        bool operator==(const Result&) const = default;
    };

    // The tool is given this long before it is killed.
    static constexpr double timeLimitSeconds = 10.0;

    virtual ~LaunchJobs() = default;

    // Runs the control tool with these arguments; status -1 and no output when there is no tool,
    // when it cannot be started (`startFailure` says why) or had to be killed.
    virtual Result launchctl(const std::vector<std::string>& arguments) = 0;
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
