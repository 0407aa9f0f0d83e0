#pragma once

#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Cleanup/CleanupServices.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

namespace host {
class AppBundles;
}

// The cleanup page's Uninstall tab: the installed applications with their sizes and the batch
// uninstall of the ticked ones, the review of one application (or of a removed one's leftovers)
// with the items it would move, and the files left by removed applications. The three faces
// exclude one another: opening a review closes the leftovers list and the other way round. Work
// runs off the main thread; every field is read and written on the main thread, and every move
// writes its report to the shared report line.
class UninstallModel : public QObject {
    Q_OBJECT
    // Reviewing one application.
    Q_PROPERTY(std::optional<corvella::UninstallModel::UninstallApp> uninstallApp READ uninstallApp NOTIFY
                   uninstallAppChanged)
    Q_PROPERTY(std::vector<corvella::AppUninstaller::Item> uninstallItems READ uninstallItems NOTIFY
                   uninstallItemsChanged)
    Q_PROPERTY(corvella::UninstallModel::PathSet uninstallSelection READ uninstallSelection WRITE
                   setUninstallSelection NOTIFY uninstallSelectionChanged)
    Q_PROPERTY(bool isFindingLeftovers READ isFindingLeftovers NOTIFY isFindingLeftoversChanged)
    Q_PROPERTY(
        std::optional<std::string> uninstallRefusal READ uninstallRefusal NOTIFY uninstallRefusalChanged)
    Q_PROPERTY(bool uninstallAppIsRunning READ uninstallAppIsRunning NOTIFY uninstallAppIsRunningChanged)
    Q_PROPERTY(bool opensUninstallTab READ opensUninstallTab WRITE setOpensUninstallTab NOTIFY
                   opensUninstallTabChanged)
    // Installed applications.
    Q_PROPERTY(std::vector<corvella::AppUninstaller::InstalledApp> installedApps READ installedApps NOTIFY
                   installedAppsChanged)
    Q_PROPERTY(bool isLoadingApps READ isLoadingApps NOTIFY isLoadingAppsChanged)
    Q_PROPERTY(bool isMeasuringApps READ isMeasuringApps NOTIFY isMeasuringAppsChanged)
    Q_PROPERTY(bool isUninstallingApps READ isUninstallingApps NOTIFY isUninstallingAppsChanged)
    Q_PROPERTY(std::string appQuery READ appQuery WRITE setAppQuery NOTIFY appQueryChanged)
    Q_PROPERTY(corvella::UninstallModel::AppSort appSort READ appSort WRITE setAppSort NOTIFY appSortChanged)
    Q_PROPERTY(corvella::UninstallModel::PathSet appSelection READ appSelection WRITE setAppSelection NOTIFY
                   appSelectionChanged)
    // Files left by removed applications.
    Q_PROPERTY(std::optional<std::vector<corvella::AppUninstaller::OrphanGroup>> orphanGroups READ
                   orphanGroups WRITE setOrphanGroups NOTIFY orphanGroupsChanged)
    Q_PROPERTY(corvella::UninstallModel::PathSet orphanSelection READ orphanSelection WRITE setOrphanSelection
                   NOTIFY orphanSelectionChanged)
    Q_PROPERTY(bool isFindingOrphans READ isFindingOrphans NOTIFY isFindingOrphansChanged)

public:
    using PathSet = std::set<std::string>;
    // The order of the installed-application list.
    enum class AppSort { name, size, lastUsed };

    // The application under review: present, or already removed with only its leftovers offered.
    struct UninstallApp {
        std::string path; // where the bundle is, or was
        std::string bundleID;
        std::string name;
        std::optional<std::string> version;
        bool isRemoved = false;
        AppRemoval::AppKind kind = AppRemoval::AppKind::bundle;
        bool operator==(const UninstallApp&) const = default;
    };

    // `remeasureTrash` measures the Trash again after a move; none measures nothing.
    UninstallModel(CleanupServices services, CleanupReport& report,
                   CleanupReport::TrashRemeasure remeasureTrash = {}, QObject* parent = nullptr);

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
    static std::vector<AppUninstaller::InstalledApp>
    filteredAndSorted(std::vector<AppUninstaller::InstalledApp> apps, const std::string& query, AppSort sort);

    // --- Files left by removed applications -----------------------------------------------
    const std::optional<std::vector<AppUninstaller::OrphanGroup>>& orphanGroups() const {
        return orphanGroups_;
    }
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

signals:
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

private:
    void remeasureTrash(std::function<void()> done);

    void setUninstallApp(std::optional<UninstallApp> app);
    void setUninstallItems(std::vector<AppUninstaller::Item> items);
    void setIsFindingLeftovers(bool value);
    void setUninstallRefusal(std::optional<std::string> refusal);
    void setUninstallAppIsRunning(bool value);
    // Lists the reviewed application's items off the main thread and ticks the default ones; the
    // listing is dropped when another review has started meanwhile.
    void listReviewItems(std::function<void()> done);
    // The processes of the running copies of an application: for a bundle, of every bundle with its
    // identifier wherever it was started from; for a Flatpak app, those in its sandbox; for an
    // AppImage, those of that very file.
    static std::vector<std::int32_t> runningCopies(const host::AppBundles* bundles, const std::string& path,
                                                   const std::string& bundleID, AppRemoval::AppKind kind);

    void setSize(std::int64_t appBytes, std::int64_t leftoverBytes, const std::string& path);
    void setInstalledApps(std::vector<AppUninstaller::InstalledApp> apps);
    void setIsLoadingApps(bool value);
    void setIsMeasuringApps(bool value);
    void setIsUninstallingApps(bool value);

    void setIsFindingOrphans(bool value);

    CleanupServices services_;
    CleanupReport& report_;
    CleanupReport::TrashRemeasure remeasureTrash_;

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
    host::Lifetime lifetime_;
};

} // namespace corvella
