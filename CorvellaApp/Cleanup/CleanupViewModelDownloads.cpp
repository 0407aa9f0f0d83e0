/*
 * Searches the Downloads folder for items older than the chosen age and moves the selected ones to
 * the Trash. A search replaces the list and clears the selection, and the totals and the move both
 * work on entries that are in the list and selected. After a move the list is trimmed in place
 * without a new search, and the Trash is measured again before the completion runs.
 */
#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "Host/FileTree.h"
#include "Host/Host.h"

namespace corvella {

// Only stores the age; the list keeps the results of the earlier age until scanDownloads runs
// again.
void CleanupViewModel::setDownloadsAge(int days) {
    if (days == downloadsAge_)
        return;
    downloadsAge_ = days;
    emit downloadsAgeChanged();
}

void CleanupViewModel::setDownloadSelection(PathSet selection) {
    if (selection == downloadSelection_)
        return;
    downloadSelection_ = std::move(selection);
    emit downloadSelectionChanged();
}

void CleanupViewModel::setOldDownloads(std::vector<LargeFileEntry> entries) {
    if (entries == oldDownloads_)
        return;
    oldDownloads_ = std::move(entries);
    emit oldDownloadsChanged();
}

void CleanupViewModel::setIsScanningDownloads(bool value) {
    if (value == isScanningDownloads_)
        return;
    isScanningDownloads_ = value;
    emit isScanningDownloadsChanged();
}

void CleanupViewModel::setHasScannedDownloads(bool value) {
    if (value == hasScannedDownloads_)
        return;
    hasScannedDownloads_ = value;
    emit hasScannedDownloadsChanged();
}

void CleanupViewModel::setDownloadsError(std::optional<std::string> message) {
    if (message == downloadsError_)
        return;
    downloadsError_ = std::move(message);
    emit downloadsErrorChanged();
}

void CleanupViewModel::scanDownloads(std::function<void()> done) {
    setIsScanningDownloads(true);
    // Looked up before the work is handed over. The worker keeps only this pointer, so the clock
    // has to outlive the search.
    host::Clock* clock = &host::current().clock;
    runOffMain(
        [scanner = services_.scanner, files = services_.files, folder = services_.userFolders.downloads,
         days = downloadsAge_, clock] {
            // A Downloads folder kept elsewhere behind a link is searched where it really is, so
            // what is found is moved from there and never through the link.
            const auto real = files ? files->resolved(folder) : std::nullopt;
            // Falls back to the configured folder when there is no file tree or the path cannot be
            // resolved.
            return scanner->oldItems(real ? real->string() : folder, days, [clock] { return clock->now(); });
        },
        [this, done = std::move(done)](LargeFileScanner::Outcome outcome) {
            setOldDownloads(std::move(outcome.entries));
            setDownloadSelection({});
            setDownloadsError(std::move(outcome.errorMessage));
            setIsScanningDownloads(false);
            // Set after a failed search too: it tells that a search has ended, and downloadsError_
            // tells whether it went wrong.
            setHasScannedDownloads(true);
            if (done)
                done();
        });
}

std::int64_t CleanupViewModel::selectedDownloadBytes() const {
    std::int64_t total = 0;
    for (const LargeFileEntry& entry : oldDownloads_) {
        if (downloadSelection_.contains(entry.path))
            total += entry.sizeBytes;
    }
    return total;
}

void CleanupViewModel::trashSelectedDownloads(std::function<void()> done) {
    std::vector<LargeFileEntry> chosen;
    for (const LargeFileEntry& entry : oldDownloads_) {
        if (downloadSelection_.contains(entry.path))
            chosen.push_back(entry);
    }
    if (chosen.empty()) {
        if (done)
            done();
        return;
    }
    runOffMain(
        [scanner = services_.scanner, chosen] {
            // Something put under the same name since the search is not what the user chose.
            return scanner->moveToTrash(chosen, LargeFileScanner::Freshness::arrival);
        },
        [this, done = std::move(done)](LargeFileScanner::TrashResult result) mutable {
            // Built from the current list and what really moved, so failures stay visible: of
            // three chosen entries with two moved, the third remains, though no longer selected.
            std::vector<LargeFileEntry> remaining;
            for (const LargeFileEntry& entry : oldDownloads_) {
                if (!result.trashedPaths.contains(entry.path))
                    remaining.push_back(entry);
            }
            setOldDownloads(std::move(remaining));
            setDownloadSelection({});
            setStatusMessage(trashReport(result.freedBytes, result.failedNames));
            remeasureTrash(std::move(done));
        });
}

} // namespace corvella
