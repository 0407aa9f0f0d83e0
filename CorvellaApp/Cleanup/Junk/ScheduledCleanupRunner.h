#pragma once

#include "CorvellaApp/Cleanup/Junk/JunkCleanerService.h"
#include "CorvellaCore/Scheduler/CleanupRunning.h"

#include <memory>

namespace corvella::host {
class Executor;
class FileTree;
class Paths;
} // namespace corvella::host

namespace corvella {

// The scheduler's cleaner: measures the chosen locations, then cleans them through a cleaner
// service of its own. It adds no rule: the scheduler keeps the Trash out, and the service ignores
// every path that is not one of its locations.
class ScheduledCleanupRunner final : public CleanupRunning {
public:
    // The locations are measured on the pool of `executor`.
    ScheduledCleanupRunner(std::shared_ptr<JunkCleanerService> service, host::Executor& executor);

    // The runner over the folders and Trash that `paths` name, through `files`.
    static std::shared_ptr<ScheduledCleanupRunner> makeDefault(const host::Paths& paths, host::FileTree& files,
                                                               host::Executor& executor);

    std::vector<JunkTarget> availableTargets() override;
    Result clean(const std::vector<JunkTarget>& targets) override;

private:
    std::shared_ptr<JunkCleanerService> service_;
    host::Executor& executor_;
};

} // namespace corvella
