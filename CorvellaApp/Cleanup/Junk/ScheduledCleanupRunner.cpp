/*
 * Runs a clean in two passes: the given targets are measured in parallel, then their paths and
 * sizes go to the service in a single call. Of what the service returns, the freed bytes and the
 * skipped names are passed on.
 */
#include "CorvellaApp/Cleanup/Junk/ScheduledCleanupRunner.h"

#include "Host/Executor.h"
#include "Host/FileTree.h"
#include "Host/Paths.h"

namespace corvella {

ScheduledCleanupRunner::ScheduledCleanupRunner(std::shared_ptr<JunkCleanerService> service,
                                               host::Executor& executor)
    : service_(std::move(service)), executor_(executor) {}

// The executor goes to the service and to the runner, which keeps a reference to it, so it has to
// outlive the runner.
std::shared_ptr<ScheduledCleanupRunner> ScheduledCleanupRunner::makeDefault(const host::Paths& paths,
                                                                            host::FileTree& files,
                                                                            host::Executor& executor) {
    JunkTarget::Folders folders{paths.homeDirectory().string(), paths.cachesDirectory().string(),
                                paths.applicationSupportDirectory().string()};
    return std::make_shared<ScheduledCleanupRunner>(
        std::make_shared<JunkCleanerService>(files, executor, std::move(folders)), executor);
}

std::vector<JunkTarget> ScheduledCleanupRunner::availableTargets() {
    return service_->targets();
}

CleanupRunning::Result ScheduledCleanupRunner::clean(const std::vector<JunkTarget>& targets) {
    // Every location measured at once; a later entry with the same path has the last word.
    std::vector<std::int64_t> sizes(targets.size(), 0);
    // Task i writes just element i of a vector that already has its full length, so the tasks need
    // no lock. The loop below relies on their having finished when this returns.
    host::forEachIndex(
        executor_, targets.size(),
        [this, &sizes, &targets](std::size_t i) { sizes[i] = service_->directorySize(targets[i].path); },
        targets.size());
    std::set<std::string> paths;
    std::map<std::string, std::int64_t> known;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        paths.insert(targets[i].path);
        // Assignment, not insert(), lets the later entry win: sizes 5 and then 7 for one path
        // leave 7.
        known[targets[i].path] = sizes[i];
    }
    JunkCleanerService::CleanResult cleaned = service_->clean(paths, known);
    return Result{cleaned.freedBytes, std::move(cleaned.skipped)};
}

} // namespace corvella
