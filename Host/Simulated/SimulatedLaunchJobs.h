#pragma once

#include "Host/LaunchJobs.h"

#include <map>
#include <mutex>
#include <set>

namespace corvella::host {

// Job control for tests: each argument list answers what the test scripted (else that there is no
// tool), every run is recorded; gone paths, the user id and footprints are set by the test.
class SimulatedLaunchJobs final : public LaunchJobs {
public:
    Expected<Run, Failure> launchctl(const std::vector<std::string>& arguments) override;
    bool isGone(const std::string& path) const override;
    std::uint32_t realUserID() const override { return 501; }
    std::optional<std::int64_t> physicalFootprint(std::int32_t pid) const override;
    std::optional<std::int32_t> processRunning(const std::string& path) const override;

    void script(const std::vector<std::string>& arguments, Run run);
    void script(const std::vector<std::string>& arguments, Failed<Failure> failure);
    void setGone(const std::string& path);
    void setFootprint(std::int32_t pid, std::int64_t bytes);
    void setRunning(const std::string& path, std::int32_t pid);
    std::vector<std::vector<std::string>> runs() const;

private:
    mutable std::mutex mutex_;
    std::map<std::vector<std::string>, Expected<Run, Failure>> scripted_;
    std::set<std::string> gone_;
    std::map<std::int32_t, std::int64_t> footprints_;
    std::map<std::string, std::int32_t> running_;
    std::vector<std::vector<std::string>> runs_;
};

} // namespace corvella::host
