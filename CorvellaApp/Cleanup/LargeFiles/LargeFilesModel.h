#pragma once

#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Cleanup/CleanupServices.h"
#include "CorvellaCore/Cleanup/LargeFileEntry.h"
#include "CorvellaCore/Cleanup/ScanRoot.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace corvella {

// The cleanup page's large files tab: the folders offered, the search of one of them for files
// above a size with its progress, the results and the ticked ones, showing them in the file
// manager and moving them to the Trash. The search runs off the main thread; every field is read
// and written on the main thread, and every move writes its report to the shared report line.
class LargeFilesModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<corvella::ScanRoot> scanRoots READ scanRoots NOTIFY scanRootsChanged)
    Q_PROPERTY(std::string selectedRootPath READ selectedRootPath WRITE setSelectedRootPath NOTIFY
                   selectedRootPathChanged)
    Q_PROPERTY(int minimumMB READ minimumMB WRITE setMinimumMB NOTIFY minimumMBChanged)
    Q_PROPERTY(bool includeHidden READ includeHidden WRITE setIncludeHidden NOTIFY includeHiddenChanged)
    Q_PROPERTY(std::vector<corvella::LargeFileEntry> scanResults READ scanResults NOTIFY scanResultsChanged)
    Q_PROPERTY(corvella::LargeFilesModel::PathSet fileSelection READ fileSelection WRITE setFileSelection
                   NOTIFY fileSelectionChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(qint64 scannedFiles READ scannedFiles NOTIFY scannedFilesChanged)
    Q_PROPERTY(std::string currentFolder READ currentFolder NOTIFY currentFolderChanged)
    Q_PROPERTY(qint64 matchedBytes READ matchedBytes NOTIFY matchedBytesChanged)
    Q_PROPERTY(
        std::optional<std::string> scanErrorMessage READ scanErrorMessage NOTIFY scanErrorMessageChanged)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY hasScannedChanged)

public:
    using PathSet = std::set<std::string>;

    static constexpr std::int64_t bytesPerMB = 1048576;

    // `remeasureTrash` measures the Trash again after a move; none measures nothing.
    LargeFilesModel(CleanupServices services, CleanupReport& report,
                    CleanupReport::TrashRemeasure remeasureTrash = {}, QObject* parent = nullptr);

    const std::vector<ScanRoot>& scanRoots() const { return scanRoots_; }
    const std::string& selectedRootPath() const { return selectedRootPath_; }
    void setSelectedRootPath(std::string path);
    int minimumMB() const { return minimumMB_; }
    void setMinimumMB(int megabytes);
    bool includeHidden() const { return includeHidden_; }
    void setIncludeHidden(bool include);
    const std::vector<LargeFileEntry>& scanResults() const { return scanResults_; }
    const PathSet& fileSelection() const { return fileSelection_; }
    void setFileSelection(PathSet selection);
    bool isScanning() const { return isScanning_; }
    qint64 scannedFiles() const { return scannedFiles_; }
    const std::string& currentFolder() const { return currentFolder_; }
    qint64 matchedBytes() const { return matchedBytes_; }
    const std::optional<std::string>& scanErrorMessage() const { return scanErrorMessage_; }
    bool hasScanned() const { return hasScanned_; }
    // Counts the searches started; progress is applied only while it is unchanged.
    std::uint64_t scanGeneration() const { return scanGeneration_; }

    // Offers the preset folders that exist and picks Downloads (else the first), once a folder
    // exists; later calls keep the user's choice.
    void loadScanRoots();
    // Starts a search of the chosen folder, stopping a running one first. Nothing without a folder.
    void startScan();
    // Stops the running search; its outcome is dropped, the results stay as they are.
    void cancelScan();
    // Shows the selected results in the file manager.
    void revealSelectedFiles();
    // Moves the selected results to the Trash, reports and measures the Trash again. `done` runs
    // on the main thread when it has finished (at once with an empty selection).
    void trashSelectedFiles(std::function<void()> done = {});

signals:
    void scanRootsChanged();
    void selectedRootPathChanged();
    void minimumMBChanged();
    void includeHiddenChanged();
    void scanResultsChanged();
    void fileSelectionChanged();
    void isScanningChanged();
    void scannedFilesChanged();
    void currentFolderChanged();
    void matchedBytesChanged();
    void scanErrorMessageChanged();
    void hasScannedChanged();

private:
    void setScanResults(std::vector<LargeFileEntry> results);
    void setIsScanning(bool value);
    void setScannedFiles(qint64 value);
    void setCurrentFolder(std::string folder);
    void setMatchedBytes(qint64 value);
    void setScanErrorMessage(std::optional<std::string> message);
    void setHasScanned(bool value);

    CleanupServices services_;
    CleanupReport& report_;
    CleanupReport::TrashRemeasure remeasureTrash_;

    std::vector<ScanRoot> scanRoots_;
    std::string selectedRootPath_;
    int minimumMB_ = 100;
    bool includeHidden_ = false;
    std::vector<LargeFileEntry> scanResults_;
    PathSet fileSelection_;
    bool isScanning_ = false;
    qint64 scannedFiles_ = 0;
    std::string currentFolder_;
    qint64 matchedBytes_ = 0;
    std::optional<std::string> scanErrorMessage_;
    bool hasScanned_ = false;
    std::stop_source scan_; // stops the running search
    std::uint64_t scanGeneration_ = 0;
    host::Lifetime lifetime_;
};

} // namespace corvella
