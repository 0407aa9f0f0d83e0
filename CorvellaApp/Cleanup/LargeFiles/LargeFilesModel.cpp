/*
 * Holds the state of the large-file view: settings, results, progress and ticked files. A search
 * runs on the services' lane with copies of the settings, and its progress and outcome come back
 * through the main queue, where the setters update the state and emit signals. A generation number
 * and a stop token keep an older search from writing over a newer one. Trashing goes through
 * TickedFiles, after which list, selection and total are brought into line with what is left.
 */
#include "CorvellaApp/Cleanup/LargeFiles/LargeFilesModel.h"

#include "CorvellaApp/Cleanup/TickedFiles.h"
#include "Host/FileTree.h"

#include <algorithm>
#include <numeric>

namespace corvella {

LargeFilesModel::LargeFilesModel(CleanupServices services, CleanupReport& report,
                                 CleanupReport::TrashRemeasure remeasureTrash, QObject* parent)
    : QObject(parent), services_(std::move(services)), report_(report),
      remeasureTrash_(std::move(remeasureTrash)) {}

// Like the setters below, it returns early on an equal value, so no signal goes out without a
// change, and stores the new value before emitting, so a slot already reads it.
void LargeFilesModel::setSelectedRootPath(std::string path) {
    if (path == selectedRootPath_)
        return;
    selectedRootPath_ = std::move(path);
    emit selectedRootPathChanged();
}

void LargeFilesModel::setMinimumMB(int megabytes) {
    if (megabytes == minimumMB_)
        return;
    minimumMB_ = megabytes;
    emit minimumMBChanged();
}

void LargeFilesModel::setIncludeHidden(bool include) {
    if (include == includeHidden_)
        return;
    includeHidden_ = include;
    emit includeHiddenChanged();
}

void LargeFilesModel::setFileSelection(PathSet selection) {
    if (selection == fileSelection_)
        return;
    fileSelection_ = std::move(selection);
    emit fileSelectionChanged();
}

void LargeFilesModel::setScanResults(std::vector<LargeFileEntry> results) {
    if (results == scanResults_)
        return;
    scanResults_ = std::move(results);
    emit scanResultsChanged();
}

void LargeFilesModel::setIsScanning(bool value) {
    if (value == isScanning_)
        return;
    isScanning_ = value;
    emit isScanningChanged();
}

void LargeFilesModel::setScannedFiles(qint64 value) {
    if (value == scannedFiles_)
        return;
    scannedFiles_ = value;
    emit scannedFilesChanged();
}

void LargeFilesModel::setCurrentFolder(std::string folder) {
    if (folder == currentFolder_)
        return;
    currentFolder_ = std::move(folder);
    emit currentFolderChanged();
}

void LargeFilesModel::setMatchedBytes(qint64 value) {
    if (value == matchedBytes_)
        return;
    matchedBytes_ = value;
    emit matchedBytesChanged();
}

void LargeFilesModel::setScanErrorMessage(std::optional<std::string> message) {
    if (message == scanErrorMessage_)
        return;
    scanErrorMessage_ = std::move(message);
    emit scanErrorMessageChanged();
}

void LargeFilesModel::setHasScanned(bool value) {
    if (value == hasScanned_)
        return;
    hasScanned_ = value;
    emit hasScannedChanged();
}

// Once roots are found, further calls do nothing. When none is found the list stays empty, and a
// later call looks again.
void LargeFilesModel::loadScanRoots() {
    if (!scanRoots_.empty())
        return;
    std::vector<ScanRoot> kept;
    for (ScanRoot& root : ScanRoot::presets(services_.userFolders)) {
        // A folder reached through a link (a Desktop kept on another disk) is offered as the
        // folder it leads to, resolved now: the search never walks through a link, and the user
        // sees where the files really are. One folder offered under two titles is offered once.
        const auto real = services_.files ? services_.files->resolved(root.path) : std::nullopt;
        // Also taken when there is no file service, so the line below can use `services_.files`
        // without a test of its own.
        if (!real)
            continue;
        const auto status = services_.files->status(*real);
        if (!status || status->kind != host::FileTree::Kind::directory)
            continue;
        root.path = real->string();
        // Compared by resolved path, so of two titles leading to one folder the first in the
        // presets stays.
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const ScanRoot& other) { return other.path == root.path; }))
            kept.push_back(std::move(root));
    }
    if (kept.empty())
        return;
    const auto downloads = std::find_if(kept.begin(), kept.end(),
                                        [](const ScanRoot& root) { return root.title == "Downloads"; });
    // The path is copied out before `kept` is moved away, and the selection is set after the
    // roots, so that a slot told of the new selection finds it among them.
    std::string chosen = downloads != kept.end() ? downloads->path : kept.front().path;
    scanRoots_ = std::move(kept);
    emit scanRootsChanged();
    setSelectedRootPath(std::move(chosen));
}

// Starts a new search with the present settings, replacing a running one. The old results and
// ticks are cleared at once, so no file of the earlier search can be trashed meanwhile.
void LargeFilesModel::startScan() {
    if (selectedRootPath_.empty())
        return;
    cancelScan();
    setScanResults({});
    setFileSelection({});
    setScannedFiles(0);
    setMatchedBytes(0);
    setScanErrorMessage(std::nullopt);
    setCurrentFolder(selectedRootPath_);
    setIsScanning(true);

    // The search gets copies: a setting changed while it runs takes effect with the next one.
    const std::string root = selectedRootPath_;
    // Widened before the multiplication, which could overflow an int for a large threshold.
    const std::int64_t minimumBytes = static_cast<std::int64_t>(minimumMB_) * bytesPerMB;
    const bool hidden = includeHidden_;
    const std::uint64_t generation = ++scanGeneration_;
    // A stop source cannot be reset once stopped, and cancelScan() has just stopped the old one,
    // so each search gets its own.
    scan_ = std::stop_source();
    const std::stop_token stop = scan_.get_token();

    // The search ends early once stopped: by `cancelScan`, a newer search or the model's end.
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [this, life = lifetime_.handle(), &queue = services_.mainQueue, generation, root, minimumBytes, hidden,
         scanner = services_.scanner](std::stop_token token) {
            return scanner->scan(root, minimumBytes, hidden, token,
                                 [this, &life, &queue, generation](const LargeFileScanner::Progress& progress) {
                                     // This callback runs off the main thread, so it does not
                                     // touch the model's state itself but posts the update to the
                                     // main queue.
                                     life.post(queue, [this, generation, progress] {
                                         // An update posted by an earlier search may arrive after
                                         // a newer one began; its number no longer fits and it is
                                         // dropped.
                                         if (generation != scanGeneration_)
                                             return;
                                         setScannedFiles(progress.scannedFiles);
                                         setCurrentFolder(progress.currentFolder);
                                     });
                                 });
        },
        [this, stop](LargeFileScanner::Outcome outcome) {
            if (stop.stop_requested())
                return; // stopped or superseded: the outcome is dropped
            setScanResults(std::move(outcome.entries));
            setScannedFiles(outcome.scannedFiles);
            setMatchedBytes(outcome.matchedBytes);
            setScanErrorMessage(std::move(outcome.errorMessage));
            setCurrentFolder({});
            setIsScanning(false);
            // Set after a search that failed to open its folder too, but not after a stopped one,
            // which returned above.
            setHasScanned(true);
        },
        stop);
}

// Requests the stop without waiting for the worker. The state is reset here because a stopped
// search returns before it would do so. Results and counts stay as they are.
void LargeFilesModel::cancelScan() {
    scan_.request_stop();
    setIsScanning(false);
    setCurrentFolder({});
}

void LargeFilesModel::revealSelectedFiles() {
    if (!services_.reveal)
        return;
    // Going through the results reveals the files in list order and passes over a ticked path that
    // is no longer listed.
    for (const LargeFileEntry& entry : scanResults_) {
        if (fileSelection_.contains(entry.path))
            services_.reveal(entry.path);
    }
}

void LargeFilesModel::trashSelectedFiles(std::function<void()> done) {
    TickedFiles::moveToTrash(
        services_, lifetime_, report_, remeasureTrash_, TickedFiles::of(scanResults_, fileSelection_),
        LargeFileScanner::Freshness::contents,
        [this](const LargeFileScanner::TrashResult& moved) {
            setScanResults(TickedFiles::left(scanResults_, moved));
            // Ticks go even from files that could not be moved; these stay in the list and have to
            // be chosen again.
            setFileSelection({});
            // The total is taken afresh from the entries still listed: of 5, 3 and 2 bytes,
            // trashing the first leaves 5.
            setMatchedBytes(std::accumulate(
                scanResults_.begin(), scanResults_.end(), std::int64_t{0},
                [](std::int64_t sum, const LargeFileEntry& entry) { return sum + entry.sizeBytes; }));
        },
        std::move(done));
}

} // namespace corvella
