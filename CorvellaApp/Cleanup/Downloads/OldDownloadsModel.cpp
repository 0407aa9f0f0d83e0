/*
 * Keeps the list of old downloads, its selection and the state of the search, and signals changes
 * to whoever shows them. A search takes copies of its inputs to a worker, then delivers the
 * outcome to the main queue, where the fields are set one by one. The setters signal only when a
 * value really differs, which also ends the round trip between the model and a view that writes
 * back what it was told.
 */
#include "CorvellaApp/Cleanup/Downloads/OldDownloadsModel.h"

#include "CorvellaApp/Cleanup/TickedFiles.h"
#include "Host/Clock.h"

namespace corvella {

// The report is held by reference and must outlive the model.
OldDownloadsModel::OldDownloadsModel(CleanupServices services, CleanupReport& report,
                                     CleanupReport::TrashRemeasure remeasureTrash, QObject* parent)
    : QObject(parent), services_(std::move(services)), report_(report),
      remeasureTrash_(std::move(remeasureTrash)) {}

// Only stores the age; a new search is up to the caller.
void OldDownloadsModel::setDownloadsAge(int days) {
    if (days == downloadsAge_)
        return;
    downloadsAge_ = days;
    emit downloadsAgeChanged();
}

void OldDownloadsModel::setDownloadSelection(PathSet selection) {
    if (selection == downloadSelection_)
        return;
    downloadSelection_ = std::move(selection);
    emit downloadSelectionChanged();
}

void OldDownloadsModel::setOldDownloads(std::vector<LargeFileEntry> entries) {
    if (entries == oldDownloads_)
        return;
    oldDownloads_ = std::move(entries);
    emit oldDownloadsChanged();
}

void OldDownloadsModel::setIsScanningDownloads(bool value) {
    if (value == isScanningDownloads_)
        return;
    isScanningDownloads_ = value;
    emit isScanningDownloadsChanged();
}

void OldDownloadsModel::setHasScannedDownloads(bool value) {
    if (value == hasScannedDownloads_)
        return;
    hasScannedDownloads_ = value;
    emit hasScannedDownloadsChanged();
}

void OldDownloadsModel::setDownloadsError(std::optional<std::string> message) {
    if (message == downloadsError_)
        return;
    downloadsError_ = std::move(message);
    emit downloadsErrorChanged();
}

void OldDownloadsModel::scanDownloads(std::function<void()> done) {
    setIsScanningDownloads(true);
    // The worker gets a pointer to the clock and copies of the rest, and does not touch the
    // model's fields. The clock must therefore outlive the search, and an age changed meanwhile
    // counts only for the next one.
    host::Clock* clock = &services_.clock;
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [scanner = services_.scanner, files = services_.files, folder = services_.userFolders.downloads,
         days = downloadsAge_, clock](std::stop_token) {
            // A Downloads folder kept elsewhere behind a link is searched where it really is, so
            // what is found is moved from there and never through the link.
            const auto real = files ? files->resolved(folder) : std::nullopt;
            // Without a file service, or when the link cannot be resolved, the folder is searched
            // under its given path.
            return scanner->oldItems(real ? real->string() : folder, days, [clock] { return clock->now(); });
        },
        [this, done = std::move(done)](LargeFileScanner::Outcome outcome) {
            // Each setter may signal at once, so the list and the error go in before the search is
            // marked as done. Otherwise a first search would briefly look as if it had found
            // nothing.
            setOldDownloads(std::move(outcome.entries));
            setDownloadSelection({});
            setDownloadsError(std::move(outcome.errorMessage));
            setIsScanningDownloads(false);
            setHasScannedDownloads(true);
            if (done)
                done();
        });
}

// Goes through the list, not the selection, so a selected path that is no longer listed adds
// nothing.
std::int64_t OldDownloadsModel::selectedDownloadBytes() const {
    std::int64_t total = 0;
    for (const LargeFileEntry& entry : oldDownloads_) {
        if (downloadSelection_.contains(entry.path))
            total += entry.sizeBytes;
    }
    return total;
}

void OldDownloadsModel::trashSelectedDownloads(std::function<void()> done) {
    // Something put under the same name since the search is not what the user chose.
    TickedFiles::moveToTrash(
        services_, lifetime_, report_, remeasureTrash_, TickedFiles::of(oldDownloads_, downloadSelection_),
        LargeFileScanner::Freshness::arrival,
        [this](const LargeFileScanner::TrashResult& moved) {
            // The list is updated from the result of the move, and the selection is emptied even
            // if some rows could not be moved.
            setOldDownloads(TickedFiles::left(oldDownloads_, moved));
            setDownloadSelection({});
        },
        std::move(done));
}

} // namespace corvella
