#pragma once

#include "CorvellaApp/Cleanup/CleanupServices.h"
#include "CorvellaApp/Cleanup/Junk/JunkCleanerService.h"
#include "CorvellaCore/Cleanup/JunkTarget.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella {

class CleanupReport;

// The junk locations behind the cleanup page's junk tab and the panel's cleanup tab: the
// locations, their sizes, the ticked ones, measuring and cleaning them. It measures the Trash
// again when another tab has moved files there. Work runs off the main thread; every field is read
// and written on the main thread, and every clean writes its report to the shared report line.
class JunkFilesModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<corvella::JunkTarget> junkTargets READ junkTargets WRITE setJunkTargets NOTIFY
                   junkTargetsChanged)
    Q_PROPERTY(corvella::JunkFilesModel::SizeTable junkSizes READ junkSizes NOTIFY junkSizesChanged)
    Q_PROPERTY(corvella::JunkFilesModel::PathSet junkSelection READ junkSelection WRITE setJunkSelection
                   NOTIFY junkSelectionChanged)
    Q_PROPERTY(bool isMeasuring READ isMeasuring NOTIFY isMeasuringChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(bool trashIsReadable READ trashIsReadable NOTIFY trashIsReadableChanged)

public:
    using SizeTable = std::map<std::string, std::int64_t>;
    using PathSet = std::set<std::string>;

    JunkFilesModel(CleanupServices services, CleanupReport& report, QObject* parent = nullptr);

    const std::vector<JunkTarget>& junkTargets() const { return junkTargets_; }
    void setJunkTargets(std::vector<JunkTarget> targets);
    const SizeTable& junkSizes() const { return junkSizes_; }
    const PathSet& junkSelection() const { return junkSelection_; }
    void setJunkSelection(PathSet selection);
    bool isMeasuring() const { return isMeasuring_; }
    bool isCleaning() const { return isCleaning_; }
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
    // Measures the Trash again after something was moved there; nothing while it cannot be read or
    // before the locations are known. `done` runs on the main thread afterwards.
    void remeasureTrash(std::function<void()> done = {});

signals:
    void junkTargetsChanged();
    void junkSizesChanged();
    void junkSelectionChanged();
    void isMeasuringChanged();
    void isCleaningChanged();
    void trashIsReadableChanged();

private:
    // The path of the first location that is emptied for good (the Trash); absent before the
    // locations are known.
    std::optional<std::string> trashPath() const;
    void measure(bool keepsStatus, std::function<void()> done);
    void finishClean(const PathSet& paths, const std::optional<JunkCleanerService::CleanResult>& result,
                     const std::optional<bool>& fileManagerAnswer, std::function<void()> done);
    void setJunkSize(const std::string& path, std::int64_t bytes);
    void setIsMeasuring(bool value);
    void setIsCleaning(bool value);
    void setTrashIsReadable(bool value);

    CleanupServices services_;
    CleanupReport& report_;

    std::vector<JunkTarget> junkTargets_;
    SizeTable junkSizes_;
    PathSet junkSelection_;
    bool isMeasuring_ = false;
    bool isCleaning_ = false;
    bool trashIsReadable_ = true;
    bool isLoadingTargets_ = false;
    host::Lifetime lifetime_;
};

} // namespace corvella
