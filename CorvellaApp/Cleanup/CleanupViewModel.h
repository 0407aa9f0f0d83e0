#pragma once

#include "CorvellaApp/Cleanup/DeveloperToolsCleaner.h"
#include "CorvellaApp/Cleanup/JunkCleanerService.h"
#include "CorvellaApp/Cleanup/LargeFileScanner.h"
#include "CorvellaCore/System/JunkTarget.h"
#include "CorvellaCore/System/LargeFileEntry.h"
#include "CorvellaCore/System/ScanRoot.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

namespace host {
class FileTree;
}

// The one observable model behind every cleanup view: the cleanup page with its tabs and the
// menu-bar panel's cleanup tab. It holds the state of each cleanup activity and runs it through the
// cleanup services, off the main thread; every field is read and written on the main thread, and
// every finished action writes its report to `statusMessage`.
//
// The activities live in their own source files: the frame and the junk locations
// (CleanupViewModel.cpp), large files (CleanupViewModelLargeFiles.cpp), developer tools
// (CleanupViewModelDeveloperTools.cpp), old downloads (CleanupViewModelDownloads.cpp).
class CleanupViewModel : public QObject {
    Q_OBJECT
    // Junk locations.
    Q_PROPERTY(std::vector<corvella::JunkTarget> junkTargets READ junkTargets WRITE setJunkTargets NOTIFY junkTargetsChanged)
    Q_PROPERTY(corvella::CleanupViewModel::SizeTable junkSizes READ junkSizes NOTIFY junkSizesChanged)
    Q_PROPERTY(corvella::CleanupViewModel::PathSet junkSelection READ junkSelection WRITE setJunkSelection NOTIFY junkSelectionChanged)
    Q_PROPERTY(bool isMeasuring READ isMeasuring NOTIFY isMeasuringChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(std::optional<std::string> statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(bool trashIsReadable READ trashIsReadable NOTIFY trashIsReadableChanged)
    // Large files.
    Q_PROPERTY(std::vector<corvella::ScanRoot> scanRoots READ scanRoots NOTIFY scanRootsChanged)
    Q_PROPERTY(std::string selectedRootPath READ selectedRootPath WRITE setSelectedRootPath NOTIFY selectedRootPathChanged)
    Q_PROPERTY(int minimumMB READ minimumMB WRITE setMinimumMB NOTIFY minimumMBChanged)
    Q_PROPERTY(bool includeHidden READ includeHidden WRITE setIncludeHidden NOTIFY includeHiddenChanged)
    Q_PROPERTY(std::vector<corvella::LargeFileEntry> scanResults READ scanResults NOTIFY scanResultsChanged)
    Q_PROPERTY(corvella::CleanupViewModel::PathSet fileSelection READ fileSelection WRITE setFileSelection NOTIFY fileSelectionChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(qint64 scannedFiles READ scannedFiles NOTIFY scannedFilesChanged)
    Q_PROPERTY(std::string currentFolder READ currentFolder NOTIFY currentFolderChanged)
    Q_PROPERTY(qint64 matchedBytes READ matchedBytes NOTIFY matchedBytesChanged)
    Q_PROPERTY(std::optional<std::string> scanErrorMessage READ scanErrorMessage NOTIFY scanErrorMessageChanged)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY hasScannedChanged)
    // Developer tools.
    Q_PROPERTY(std::optional<corvella::DeveloperToolsCleaner::Status> developerStatus READ developerStatus NOTIFY developerStatusChanged)
    Q_PROPERTY(std::optional<corvella::CleanupViewModel::DeveloperTool> runningDeveloperTool READ runningDeveloperTool NOTIFY runningDeveloperToolChanged)
    // Old downloads.
    Q_PROPERTY(int downloadsAge READ downloadsAge WRITE setDownloadsAge NOTIFY downloadsAgeChanged)
    Q_PROPERTY(std::vector<corvella::LargeFileEntry> oldDownloads READ oldDownloads NOTIFY oldDownloadsChanged)
    Q_PROPERTY(corvella::CleanupViewModel::PathSet downloadSelection READ downloadSelection WRITE setDownloadSelection NOTIFY downloadSelectionChanged)
    Q_PROPERTY(bool isScanningDownloads READ isScanningDownloads NOTIFY isScanningDownloadsChanged)
    Q_PROPERTY(bool hasScannedDownloads READ hasScannedDownloads NOTIFY hasScannedDownloadsChanged)
    Q_PROPERTY(std::optional<std::string> downloadsError READ downloadsError NOTIFY downloadsErrorChanged)

public:
    using SizeTable = std::map<std::string, std::int64_t>;
    using PathSet = std::set<std::string>;
    // The developer tools whose cleanup the model can run.
    enum class DeveloperTool { simulators, homebrew };
    // Runs a piece of work off the main thread.
    using Executor = std::function<void(std::function<void()>)>;

    // What the model works with. The services are the model's own; the scheduler makes its own.
    struct Services {
        std::shared_ptr<JunkCleanerService> cleaner;
        std::shared_ptr<LargeFileScanner> scanner;
        std::shared_ptr<DeveloperToolsCleaner> developerTools;
        // The file tree the services work on, for the model's own checks (which roots exist).
        host::FileTree* files = nullptr;
        // Asks the file manager to empty the Trash (blocking); true when it did.
        std::function<bool()> emptyTrashInFileManager;
        // Shows a file in the file manager.
        std::function<void(const std::string& path)> reveal;
        Executor executor;
        ScanRoot::UserFolders userFolders;
    };

    explicit CleanupViewModel(Services services, QObject* parent = nullptr);
    ~CleanupViewModel() override;

    // The process-wide model over this computer's folders, made on first use; never destroyed.
    static CleanupViewModel& shared();

    const Services& services() const { return services_; }

    // --- Junk locations -------------------------------------------------------------------
    const std::vector<JunkTarget>& junkTargets() const { return junkTargets_; }
    void setJunkTargets(std::vector<JunkTarget> targets);
    const SizeTable& junkSizes() const { return junkSizes_; }
    const PathSet& junkSelection() const { return junkSelection_; }
    void setJunkSelection(PathSet selection);
    bool isMeasuring() const { return isMeasuring_; }
    bool isCleaning() const { return isCleaning_; }
    const std::optional<std::string>& statusMessage() const { return statusMessage_; }
    bool trashIsReadable() const { return trashIsReadable_; }

    // Fills `junkTargets` from the cleaner's locations when it is empty; the list is decided off the
    // main thread the first time. `done` runs on the main thread once the list is there.
    void loadJunkTargetsIfNeeded(std::function<void()> done = {});
    // Measures every location again; sizes arrive one by one. Refused while a measurement runs.
    // `done` runs on the main thread when it has finished (at once when refused).
    void measureJunk(std::function<void()> done = {});
    // The total size of the selection, a location inside another selected one counted once.
    std::int64_t selectedJunkBytes() const;
    // Cleans the selected locations, reports and measures again. Refused on an empty selection
    // and while a clean runs. `done` runs on the main thread when it has finished.
    void cleanSelected(std::function<void()> done = {});

    // --- Large files ----------------------------------------------------------------------
    static constexpr std::int64_t bytesPerMB = 1048576;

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

    // --- Developer tools ------------------------------------------------------------------
    const std::optional<DeveloperToolsCleaner::Status>& developerStatus() const { return developerStatus_; }
    const std::optional<DeveloperTool>& runningDeveloperTool() const { return runningDeveloperTool_; }

    // Reads what the developer tools can clean. `done` runs on the main thread afterwards.
    void checkDeveloperTools(std::function<void()> done = {});
    // Runs one tool's cleanup, reports, and reads the status again; refused while any tool runs.
    // `done` runs on the main thread when it has finished (at once when refused).
    void run(DeveloperTool tool, std::function<void()> done = {});

    // --- Old downloads --------------------------------------------------------------------
    int downloadsAge() const { return downloadsAge_; }
    void setDownloadsAge(int days);
    const std::vector<LargeFileEntry>& oldDownloads() const { return oldDownloads_; }
    const PathSet& downloadSelection() const { return downloadSelection_; }
    void setDownloadSelection(PathSet selection);
    bool isScanningDownloads() const { return isScanningDownloads_; }
    bool hasScannedDownloads() const { return hasScannedDownloads_; }
    const std::optional<std::string>& downloadsError() const { return downloadsError_; }

    // Lists what has sat in the downloads folder for more than `downloadsAge` days. Not guarded:
    // a second call starts a second search. `done` runs on the main thread when it has finished.
    void scanDownloads(std::function<void()> done = {});
    // The total size of the ticked rows.
    std::int64_t selectedDownloadBytes() const;
    // Moves the ticked rows to the Trash, reports and measures the Trash again; it does not
    // search again. `done` runs on the main thread when it has finished.
    void trashSelectedDownloads(std::function<void()> done = {});

    // The amount of bytes as every report writes it (never below 0).
    static std::string reportBytes(std::int64_t bytes);
    // "Moved … to the Trash." with at most three of the failed names after "Could not move: ".
    static std::string trashReport(std::int64_t freedBytes, const std::vector<std::string>& failedNames);

signals:
    void junkTargetsChanged();
    void junkSizesChanged();
    void junkSelectionChanged();
    void isMeasuringChanged();
    void isCleaningChanged();
    void statusMessageChanged();
    void trashIsReadableChanged();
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
    void developerStatusChanged();
    void runningDeveloperToolChanged();
    void downloadsAgeChanged();
    void oldDownloadsChanged();
    void downloadSelectionChanged();
    void isScanningDownloadsChanged();
    void hasScannedDownloadsChanged();
    void downloadsErrorChanged();

protected:
    // --- Shared by every activity ---------------------------------------------------------
    // Runs `work` off the main thread, then `landing` with its result on the main thread, unless
    // the model is gone by then.
    template <typename Work, typename Landing>
    void runOffMain(Work work, Landing landing);
    // Posts `work` to the main thread; it is dropped when the model is gone by then. Safe from
    // any thread.
    static void postIfAlive(const std::weak_ptr<int>& alive, std::function<void()> work);
    // The path of the first location that is emptied for good (the Trash); absent before the
    // locations are known.
    std::optional<std::string> trashPath() const;
    // Measures the Trash again after something was moved there; nothing while it cannot be read.
    // `done` runs on the main thread afterwards.
    void remeasureTrash(std::function<void()> done = {});
    void setStatusMessage(std::optional<std::string> message);
    void setJunkSize(const std::string& path, std::int64_t bytes);

private:
    void measure(bool keepsStatus, std::function<void()> done);
    void finishClean(const PathSet& paths, const std::optional<JunkCleanerService::CleanResult>& result,
                     const std::optional<bool>& fileManagerAnswer, std::function<void()> done);
    void setIsMeasuring(bool value);
    void setIsCleaning(bool value);
    void setTrashIsReadable(bool value);

    void setScanResults(std::vector<LargeFileEntry> results);
    void setIsScanning(bool value);
    void setScannedFiles(qint64 value);
    void setCurrentFolder(std::string folder);
    void setMatchedBytes(qint64 value);
    void setScanErrorMessage(std::optional<std::string> message);
    void setHasScanned(bool value);

    void setDeveloperStatus(DeveloperToolsCleaner::Status status);
    void setRunningDeveloperTool(std::optional<DeveloperTool> tool);

    void setOldDownloads(std::vector<LargeFileEntry> entries);
    void setIsScanningDownloads(bool value);
    void setHasScannedDownloads(bool value);
    void setDownloadsError(std::optional<std::string> message);

    Services services_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::vector<JunkTarget> junkTargets_;
    SizeTable junkSizes_;
    PathSet junkSelection_;
    bool isMeasuring_ = false;
    bool isCleaning_ = false;
    std::optional<std::string> statusMessage_;
    bool trashIsReadable_ = true;
    bool isLoadingTargets_ = false;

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
    std::shared_ptr<std::atomic<bool>> scanTask_; // the running search's stop flag
    std::uint64_t scanGeneration_ = 0;

    std::optional<DeveloperToolsCleaner::Status> developerStatus_;
    std::optional<DeveloperTool> runningDeveloperTool_;

    int downloadsAge_ = 30;
    std::vector<LargeFileEntry> oldDownloads_;
    PathSet downloadSelection_;
    bool isScanningDownloads_ = false;
    bool hasScannedDownloads_ = false;
    std::optional<std::string> downloadsError_;
};

template <typename Work, typename Landing>
void CleanupViewModel::runOffMain(Work work, Landing landing) {
    std::weak_ptr<int> alive = alive_;
    services_.executor([alive, work = std::move(work), landing = std::move(landing)]() mutable {
        auto result = work();
        postIfAlive(alive, [landing = std::move(landing), result = std::move(result)]() mutable {
            landing(std::move(result));
        });
    });
}

} // namespace corvella
