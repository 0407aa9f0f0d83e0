#include "CorvellaApp/Cleanup/CleanupViewModel.h"

namespace corvella {

namespace {

// The Trash is one of the junk locations: a tab that moved files there has the junk locations
// measure it again.
CleanupReport::TrashRemeasure remeasuring(JunkFilesModel& junk) {
    return [&junk](std::function<void()> done) { junk.remeasureTrash(std::move(done)); };
}

} // namespace

CleanupViewModel::CleanupViewModel(Services services)
    : services_(std::move(services)), junk_(services_, report_),
      largeFiles_(services_, report_, remeasuring(junk_)),
      oldDownloads_(services_, report_, remeasuring(junk_)),
      uninstall_(services_, report_, remeasuring(junk_)), developerTools_(services_, report_) {}

} // namespace corvella
