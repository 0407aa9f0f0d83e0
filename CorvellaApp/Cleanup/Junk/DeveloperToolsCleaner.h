#pragma once

#include "Host/CommandRunner.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace corvella {

// Frees what the platform's developer tools keep: simulators whose runtime is gone, and the
// package manager's old versions and downloads. The tools delete for good themselves. Calls run one
// at a time and block; callers run them off the main thread.
class DeveloperToolsCleaner {
public:
    // The tools whose cleanup can run.
    enum class Tool { simulators, homebrew };

    struct Status {
        std::optional<std::int64_t> unavailableSimulators; // only with the full developer tools
        bool hasHomebrew = false;
        std::optional<std::string> homebrewReclaimable; // the dry run's amount, as it wrote it
        bool operator==(const Status&) const = default;
    };

    static constexpr double developerFolderTimeout = 10;
    static constexpr double firstLaunchTimeout = 30;
    static constexpr double listSimulatorsTimeout = 60;
    static constexpr double brewDryRunTimeout = 120;
    static constexpr double deleteSimulatorsTimeout = 300;
    static constexpr double brewCleanupTimeout = 900;

    explicit DeveloperToolsCleaner(host::CommandRunner& runner);

    // What can be cleaned now. Never fails: what cannot be read is absent.
    Status status();
    // True when the simulator tool deleted the unavailable simulators.
    bool deleteUnavailableSimulators();
    // True when the package manager was found and its cleanup succeeded.
    bool cleanUpHomebrew();

private:
    std::optional<std::string> run(const std::string& executable, std::vector<std::string> arguments,
                                   double timeout);
    std::optional<std::string> brew() const;
    bool hasXcode();

    host::CommandRunner& runner_;
    std::mutex mutex_; // one call at a time
};

} // namespace corvella
