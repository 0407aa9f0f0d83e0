#pragma once

#include "Host/ChildProcesses.h"
#include "Host/LaunchJobs.h"

namespace corvella::host {

// Linux has no job control tool of that kind: unless `toolPath` exists, every run answers -1 with
// no output, so no job shows as loaded and none can be switched. Memory is the process's resident
// set (VmRSS of /proc/<pid>/status).
class LinuxLaunchJobs final : public LaunchJobs {
public:
    // The tool is killed after `timeLimit` seconds.
    explicit LinuxLaunchJobs(ChildProcesses& processes, std::string toolPath = "/bin/launchctl",
                             std::string procRoot = "/proc", double timeLimit = timeLimitSeconds);

    Expected<Run, Failure> launchctl(const std::vector<std::string>& arguments) override;
    bool isGone(const std::string& path) const override;
    std::uint32_t realUserID() const override;
    std::optional<std::int64_t> physicalFootprint(std::int32_t pid) const override;
    // Reads each process's program (/proc/<pid>/exe) of this user's processes.
    std::optional<std::int32_t> processRunning(const std::string& path) const override;

private:
    ChildProcesses& processes_;
    const std::string toolPath_;
    const std::string procRoot_;
    const double timeLimit_;
};

} // namespace corvella::host
