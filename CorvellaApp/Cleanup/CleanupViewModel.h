#pragma once

#include "CorvellaApp/Cleanup/AppRemovalWatcher.h"
#include "CorvellaApp/Cleanup/AppUninstaller.h"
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
class AppBundles;
class FileTree;
}

// The one observable model behind every cleanup view: the cleanup page with its tabs and the
// menu-bar panel's cleanup tab. It holds the state of each cleanup activity and runs it through the
// cleanup services, off the main thread; every field is read and written on the main thread, and
// every finished action writes its report to `statusMessage`.
//
// The activities live in their own source files: the frame and the junk locations
// (CleanupViewModel.cpp), large files (CleanupViewModelLargeFiles.cpp), developer tools
// (CleanupViewModelDeveloperTools.cpp), old downloads (CleanupViewModelDownloads.cpp), the installed
// applications and their batch uninstall (CleanupViewModelApps.cpp), the review of one application
// (CleanupViewModelReview.cpp) and the files left by removed applications
// (CleanupViewModelLeftovers.cpp).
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
    // Reviewing one application.
    Q_PROPERTY(std::optional<corvella::CleanupViewModel::UninstallApp> uninstallApp READ uninstallApp NOTIFY uninstallAppChanged)
    Q_PROPERTY(std::vector<corvella::AppUninstaller::Item> uninstallItems READ uninstallItems NOTIFY uninstallItemsChanged)
    Q_PROPERTY(corvella::CleanupViewModel::PathSet uninstallSelection READ uninstallSelection WRITE setUninstallSelection NOTIFY uninstallSelectionChanged)
    Q_PROPERTY(bool isFindingLeftovers READ isFindingLeftovers NOTIFY isFindingLeftoversChanged)
    Q_PROPERTY(std::optional<std::string> uninstallRefusal READ uninstallRefusal NOTIFY uninstallRefusalChanged)
    Q_PROPERTY(bool uninstallAppIsRunning READ uninstallAppIsRunning NOTIFY uninstallAppIsRunningChanged)
    Q_PROPERTY(bool opensUninstallTab READ opensUninstallTab WRITE setOpensUninstallTab NOTIFY opensUninstallTabChanged)
    // Installed applications.
    Q_PROPERTY(std::vector<corvella::AppUninstaller::InstalledApp> installedApps READ installedApps NOTIFY installedAppsChanged)
    Q_PROPERTY(bool isLoadingApps READ isLoadingApps NOTIFY isLoadingAppsChanged)
    Q_PROPERTY(bool isMeasuringApps READ isMeasuringApps NOTIFY isMeasuringAppsChanged)
    Q_PROPERTY(bool isUninstallingApps READ isUninstallingApps NOTIFY isUninstallingAppsChanged)
    Q_PROPERTY(std::string appQuery READ appQuery WRITE setAppQuery NOTIFY appQueryChanged)
    Q_PROPERTY(corvella::CleanupViewModel::AppSort appSort READ appSort WRITE setAppSort NOTIFY appSortChanged)
    Q_PROPERTY(corvella::CleanupViewModel::PathSet appSelection READ appSelection WRITE setAppSelection NOTIFY appSelectionChanged)
    // Files left by removed applications.
    Q_PROPERTY(std::optional<std::vector<corvella::AppUninstaller::OrphanGroup>> orphanGroups READ orphanGroups WRITE setOrphanGroups NOTIFY orphanGroupsChanged)
    Q_PROPERTY(corvella::CleanupViewModel::PathSet orphanSelection READ orphanSelection WRITE setOrphanSelection NOTIFY orphanSelectionChanged)
    Q_PROPERTY(bool isFindingOrphans READ isFindingOrphans NOTIFY isFindingOrphansChanged)

public:
    using SizeTable = std::map<std::string, std::int64_t>;
    using PathSet = std::set<std::string>;
    // The developer tools whose cleanup the model can run.
    enum class DeveloperTool { simulators, homebrew };
    // Runs a piece of work off the main thread.
    using Executor = std::function<void(std::function<void()>)>;
    // The order of the installed-application list.
    enum class AppSort { name, size, lastUsed };

    // The application under review: present, or already removed with only its leftovers offered.
    struct UninstallApp {
        std::string path; // where the bundle is, or was
        std::string bundleID;
        std::string name;
        std::optional<std::string> version;
        bool isRemoved = false;
        bool operator==(const UninstallApp&) const = default;
    };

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
        // The applications: their bundles, leftovers and the move to the Trash.
        std::shared_ptr<AppUninstaller> uninstaller = {};
        // Which bundles run, and asking them to quit.
        host::AppBundles* bundles = nullptr;
        // Asks the user for an application to review; the answer comes later, and only when the
        // user picked one.
        std::function<void(std::function<void(const std::string& path)>)> chooseApplication = {};
        // A removed application remembered under its identifier; none when it is not.
        std::function<std::optional<AppRemovalWatcher::Removed>(const std::string& bundleID)> removedApp = {};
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

    // --- Reviewing one application ---------------------------------------------------------
    const std::optional<UninstallApp>& uninstallApp() const { return uninstallApp_; }
    const std::vector<AppUninstaller::Item>& uninstallItems() const { return uninstallItems_; }
    const PathSet& uninstallSelection() const { return uninstallSelection_; }
    void setUninstallSelection(PathSet selection);
    bool isFindingLeftovers() const { return isFindingLeftovers_; }
    const std::optional<std::string>& uninstallRefusal() const { return uninstallRefusal_; }
    bool uninstallAppIsRunning() const { return uninstallAppIsRunning_; }
    bool opensUninstallTab() const { return opensUninstallTab_; }
    void setOpensUninstallTab(bool value);

    // Asks for an application and reviews it; nothing when the user cancels.
    void chooseAppToUninstall();
    // Opens the review of the application at `path`, or refuses it with a reason: a link, a bundle
    // inside another one, no bundle, or one of the system or this program itself. Results of an
    // earlier review that arrive later are dropped. `done` runs on the main thread afterwards.
    void prepareUninstall(const std::string& path, std::function<void()> done = {});
    // Opens the review of a removed application remembered by the watcher, its leftovers only.
    // Nothing for an identifier it does not remember.
    void showLeftovers(const std::string& bundleID, std::function<void()> done = {});
    // Finds out again whether the reviewed application runs. `done` runs on the main thread.
    void refreshUninstallAppIsRunning(std::function<void()> done = {});
    // Asks every running copy of the reviewed application to quit.
    void quitUninstallApp();
    std::int64_t selectedUninstallBytes() const;
    // Moves the ticked items to the Trash, reports, closes the review, measures the Trash again and
    // reloads the list. Nothing while the application runs: that is reported instead.
    void uninstallSelected(std::function<void()> done = {});
    // Closes the review.
    void clearUninstall();

    // --- Installed applications -----------------------------------------------------------
    const std::vector<AppUninstaller::InstalledApp>& installedApps() const { return installedApps_; }
    bool isLoadingApps() const { return isLoadingApps_; }
    bool isMeasuringApps() const { return isMeasuringApps_; }
    bool isUninstallingApps() const { return isUninstallingApps_; }
    const std::string& appQuery() const { return appQuery_; }
    void setAppQuery(std::string query);
    AppSort appSort() const { return appSort_; }
    void setAppSort(AppSort sort);
    const PathSet& appSelection() const { return appSelection_; }
    void setAppSelection(PathSet selection);

    // Reloads the list, keeping the sizes measured already, drops ticks of applications that are
    // gone, then measures the rows without a size. Refused while a load runs. `done` runs on the
    // main thread once the list is there (before the measurement ends).
    void loadInstalledApps(std::function<void()> done = {});
    // The list as shown: filtered by the query, in the chosen order.
    std::vector<AppUninstaller::InstalledApp> shownApps() const;
    std::int64_t selectedAppsBytes() const;
    // Moves every ticked application that does not run, with its identifier leftovers, to the
    // Trash; reports, clears the ticks, measures the Trash again and reloads. `done` runs on the
    // main thread when it has finished.
    void uninstallSelectedApps(std::function<void()> done = {});
    // The size a row is sorted and totalled by; none until the bundle is measured.
    static std::optional<std::int64_t> rowSize(const AppUninstaller::InstalledApp& app);
    // The rows that match `query` (spaces and tabs trimmed), in the order `sort` gives.
    static std::vector<AppUninstaller::InstalledApp> filteredAndSorted(std::vector<AppUninstaller::InstalledApp> apps,
                                                                       const std::string& query, AppSort sort);

    // --- Files left by removed applications -----------------------------------------------
    const std::optional<std::vector<AppUninstaller::OrphanGroup>>& orphanGroups() const { return orphanGroups_; }
    void setOrphanGroups(std::optional<std::vector<AppUninstaller::OrphanGroup>> groups);
    const PathSet& orphanSelection() const { return orphanSelection_; }
    void setOrphanSelection(PathSet selection);
    bool isFindingOrphans() const { return isFindingOrphans_; }

    // Closes any review and searches the Library for what removed applications left. `done` runs
    // on the main thread when the groups are there.
    void findOrphans(std::function<void()> done = {});
    std::int64_t selectedOrphanBytes() const;
    // Moves the ticked items to the Trash, reports, searches again and measures the Trash again.
    // Nothing (not even a report) with nothing ticked.
    void trashSelectedOrphans(std::function<void()> done = {});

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
    void uninstallAppChanged();
    void uninstallItemsChanged();
    void uninstallSelectionChanged();
    void isFindingLeftoversChanged();
    void uninstallRefusalChanged();
    void uninstallAppIsRunningChanged();
    void opensUninstallTabChanged();
    void installedAppsChanged();
    void isLoadingAppsChanged();
    void isMeasuringAppsChanged();
    void isUninstallingAppsChanged();
    void appQueryChanged();
    void appSortChanged();
    void appSelectionChanged();
    void orphanGroupsChanged();
    void orphanSelectionChanged();
    void isFindingOrphansChanged();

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

    void setUninstallApp(std::optional<UninstallApp> app);
    void setUninstallItems(std::vector<AppUninstaller::Item> items);
    void setIsFindingLeftovers(bool value);
    void setUninstallRefusal(std::optional<std::string> refusal);
    void setUninstallAppIsRunning(bool value);
    // Lists the reviewed application's items off the main thread and ticks the default ones; the
    // listing is dropped when another review has started meanwhile.
    void listReviewItems(std::function<void()> done);
    // The processes of the running copies of an application, wherever they were started from.
    static std::vector<std::int32_t> runningCopies(const host::AppBundles* bundles, const std::string& bundleID);
    void setSize(std::int64_t appBytes, std::int64_t leftoverBytes, const std::string& path);
    void setInstalledApps(std::vector<AppUninstaller::InstalledApp> apps);
    void setIsLoadingApps(bool value);
    void setIsMeasuringApps(bool value);
    void setIsUninstallingApps(bool value);
    void setIsFindingOrphans(bool value);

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

    std::optional<UninstallApp> uninstallApp_;
    std::vector<AppUninstaller::Item> uninstallItems_;
    PathSet uninstallSelection_;
    bool isFindingLeftovers_ = false;
    std::optional<std::string> uninstallRefusal_;
    bool uninstallAppIsRunning_ = false;
    bool opensUninstallTab_ = false;
    // Counts the reviews opened and closed; results of an older one are dropped.
    std::uint64_t reviewGeneration_ = 0;
    int listingsInFlight_ = 0;

    std::vector<AppUninstaller::InstalledApp> installedApps_;
    bool isLoadingApps_ = false;
    bool isMeasuringApps_ = false;
    bool isUninstallingApps_ = false;
    std::string appQuery_;
    AppSort appSort_ = AppSort::name;
    PathSet appSelection_;

    std::optional<std::vector<AppUninstaller::OrphanGroup>> orphanGroups_;
    PathSet orphanSelection_;
    bool isFindingOrphans_ = false;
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
