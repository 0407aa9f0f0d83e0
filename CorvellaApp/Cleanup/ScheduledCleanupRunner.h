#pragma once

#include "CorvellaApp/Cleanup/JunkCleanerService.h"
#include "CorvellaCore/Scheduler/CleanupRunning.h"

#include <memory>

namespace corvella {

// The scheduler's cleaner: measures the chosen locations, then cleans them through a cleaner
// service of its own. It adds no rule: the scheduler keeps the Trash out, and the service ignores
// every path that is not one of its locations.
class ScheduledCleanupRunner final : public CleanupRunning {
public:
    explicit ScheduledCleanupRunner(std::shared_ptr<JunkCleanerService> service);

    // The runner over this machine's folders and Trash.
    static std::shared_ptr<ScheduledCleanupRunner> makeDefault();

    std::vector<JunkTarget> availableTargets() override;
    Result clean(const std::vector<JunkTarget>& targets) override;

private:
    std::shared_ptr<JunkCleanerService> service_;
};

} // namespace corvella
