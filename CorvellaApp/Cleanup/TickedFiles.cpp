/*
 * Picks files out of a list by path and moves the picked ones to the Trash. A move runs on the
 * services' lane and its result lands on the main queue, where the caller's list, the report line
 * and the Trash measurement follow in that order.
 */
#include "CorvellaApp/Cleanup/TickedFiles.h"

#include "Host/Executor.h"
#include "Host/Lifetime.h"

#include <utility>

namespace corvella::TickedFiles {

std::vector<LargeFileEntry> of(const std::vector<LargeFileEntry>& listed,
                               const std::set<std::string>& ticked) {
    std::vector<LargeFileEntry> chosen;
    for (const LargeFileEntry& entry : listed) {
        if (ticked.contains(entry.path))
            chosen.push_back(entry);
    }
    return chosen;
}

std::vector<LargeFileEntry> left(const std::vector<LargeFileEntry>& listed,
                                 const LargeFileScanner::TrashResult& moved) {
    std::vector<LargeFileEntry> remaining;
    for (const LargeFileEntry& entry : listed) {
        // A file that could not be moved is not in trashedPaths and so stays listed: of a, b and c
        // with a and c moved, b remains.
        if (!moved.trashedPaths.contains(entry.path))
            remaining.push_back(entry);
    }
    return remaining;
}

void moveToTrash(const CleanupServices& services, const host::Lifetime& owner, CleanupReport& report,
                 CleanupReport::TrashRemeasure remeasure, std::vector<LargeFileEntry> chosen,
                 LargeFileScanner::Freshness freshness,
                 std::function<void(const LargeFileScanner::TrashResult& moved)> apply,
                 std::function<void()> done) {
    if (chosen.empty()) {
        if (done)
            done();
        return;
    }
    // The report is captured by reference, so it must still exist when the result lands.
    host::runThenDeliver(
        services.lane, services.mainQueue, owner,
        [scanner = services.scanner, chosen = std::move(chosen), freshness](std::stop_token) {
            return scanner->moveToTrash(chosen, freshness);
        },
        [&report, remeasure = std::move(remeasure), apply = std::move(apply),
         done = std::move(done)](LargeFileScanner::TrashResult result) mutable {
            apply(result);
            report.setStatusMessage(CleanupReport::trashReport(result.freedBytes, result.failedNames));
            // With a remeasure, `done` is handed over to it and not called here.
            if (remeasure)
                remeasure(std::move(done));
            else if (done)
                done();
        });
}

} // namespace corvella::TickedFiles
