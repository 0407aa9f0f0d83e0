#pragma once

#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Cleanup/CleanupServices.h"
#include "CorvellaApp/Cleanup/LargeFiles/LargeFileScanner.h"
#include "CorvellaCore/Cleanup/LargeFileEntry.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace corvella::host {
class Lifetime;
} // namespace corvella::host

// The ticked rows of the cleanup tabs that list files found on disk (large files, old downloads),
// and moving them to the Trash.
namespace corvella::TickedFiles {

// The listed entries whose path is ticked, in list order.
std::vector<LargeFileEntry> of(const std::vector<LargeFileEntry>& listed,
                               const std::set<std::string>& ticked);

// The listed entries that a move to the Trash left where they were, in list order.
std::vector<LargeFileEntry> left(const std::vector<LargeFileEntry>& listed,
                                 const LargeFileScanner::TrashResult& moved);

// Moves `chosen` to the Trash on the services' lane. Back on the main thread, and only while
// `owner` lives: `apply` takes what the move did into the tab (its list as it is by then, its
// ticks), the report line tells what was moved and what was not, and the Trash is measured again
// (when the tab has a `remeasure`) before `done` runs. With nothing chosen only `done` runs, at once.
void moveToTrash(const CleanupServices& services, const host::Lifetime& owner, CleanupReport& report,
                 CleanupReport::TrashRemeasure remeasure, std::vector<LargeFileEntry> chosen,
                 LargeFileScanner::Freshness freshness,
                 std::function<void(const LargeFileScanner::TrashResult& moved)> apply,
                 std::function<void()> done);

} // namespace corvella::TickedFiles
