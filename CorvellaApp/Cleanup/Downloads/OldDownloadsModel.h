#pragma once

#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Cleanup/CleanupServices.h"
#include "CorvellaCore/Cleanup/LargeFileEntry.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

// The cleanup page's old downloads tab: what has sat in the downloads folder longer than the
// chosen age, the ticked rows, and moving them to the Trash. The search runs off the main thread;
// every field is read and written on the main thread, and every move writes its report to the
// shared report line.
class OldDownloadsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int downloadsAge READ downloadsAge WRITE setDownloadsAge NOTIFY downloadsAgeChanged)
    Q_PROPERTY(
        std::vector<corvella::LargeFileEntry> oldDownloads READ oldDownloads NOTIFY oldDownloadsChanged)
    Q_PROPERTY(corvella::OldDownloadsModel::PathSet downloadSelection READ downloadSelection WRITE
                   setDownloadSelection NOTIFY downloadSelectionChanged)
    Q_PROPERTY(bool isScanningDownloads READ isScanningDownloads NOTIFY isScanningDownloadsChanged)
    Q_PROPERTY(bool hasScannedDownloads READ hasScannedDownloads NOTIFY hasScannedDownloadsChanged)
    Q_PROPERTY(std::optional<std::string> downloadsError READ downloadsError NOTIFY downloadsErrorChanged)

public:
    using PathSet = std::set<std::string>;

    // `remeasureTrash` measures the Trash again after a move; none measures nothing.
    OldDownloadsModel(CleanupServices services, CleanupReport& report,
                      CleanupReport::TrashRemeasure remeasureTrash = {}, QObject* parent = nullptr);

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

signals:
    void downloadsAgeChanged();
    void oldDownloadsChanged();
    void downloadSelectionChanged();
    void isScanningDownloadsChanged();
    void hasScannedDownloadsChanged();
    void downloadsErrorChanged();

private:
    void setOldDownloads(std::vector<LargeFileEntry> entries);
    void setIsScanningDownloads(bool value);
    void setHasScannedDownloads(bool value);
    void setDownloadsError(std::optional<std::string> message);

    CleanupServices services_;
    CleanupReport& report_;
    CleanupReport::TrashRemeasure remeasureTrash_;

    int downloadsAge_ = 30;
    std::vector<LargeFileEntry> oldDownloads_;
    PathSet downloadSelection_;
    bool isScanningDownloads_ = false;
    bool hasScannedDownloads_ = false;
    std::optional<std::string> downloadsError_;
    host::Lifetime lifetime_;
};

} // namespace corvella
