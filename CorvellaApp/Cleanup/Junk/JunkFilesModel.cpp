/*
 * Holds the list of junk locations, their sizes and the ticked paths, and drives measuring and
 * cleaning through the cleaner. An operation copies what it needs on the main thread, does the
 * slow part on the lane through runThenDeliver, and changes the fields in callbacks posted to the
 * main queue. The locations have to be loaded first, because the Trash is recognised from that
 * list. A clean goes from cleanSelected to finishClean, which writes the report and measures again
 * before the cleaning flag comes down.
 */
#include "CorvellaApp/Cleanup/Junk/JunkFilesModel.h"

#include "CorvellaApp/Cleanup/CleanupReport.h"
#include "CorvellaApp/Shell/AppLocale.h"

#include <QCoreApplication>

#include <algorithm>

namespace corvella {

namespace {

// The cleanup models' texts share one translation context.
constexpr const char* context = "corvella::CleanupViewModel";

// QT_TRANSLATE_NOOP only marks a literal for extraction; the lookup happens in text() when a
// report is put together. The context is spelled out in each macro because the extraction tool
// reads the source text and can't follow a constant. It must stay equal to `context`, or the
// lookup misses.
const char* const freedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Freed %1.");
const char* const movedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Moved %1 to the Trash.");
const char* const notClearedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Not fully cleared: %1.");
const char* const refusedWayText =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                      "Left untouched because a link or another file system lies on the way: %1.");
const char* const fileManagerEmptiedText =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "The file manager emptied the Trash.");
const char* const fileManagerRefusedText =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                      "The file manager didn't empty the Trash. Corvella can't read the Trash folder: "
                      "check that it belongs to your user and that you may open it, or empty the Trash "
                      "from the file manager.");

QString text(const char* english) {
    return AppLocale::text(context, english);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}

} // namespace

JunkFilesModel::JunkFilesModel(CleanupServices services, CleanupReport& report, QObject* parent)
    : QObject(parent), services_(std::move(services)), report_(report) {}

std::optional<std::string> JunkFilesModel::trashPath() const {
    for (const JunkTarget& target : junkTargets_) {
        if (target.deletesPermanently)
            return target.path;
    }
    return std::nullopt;
}

// Leaves the measuring flag alone, so it shows no progress and can run beside a full measurement.
// When there is nothing to measure, `done` runs before this call returns.
void JunkFilesModel::remeasureTrash(std::function<void()> done) {
    const std::optional<std::string> trash = trashPath();
    if (!trash || !trashIsReadable_) {
        if (done)
            done();
        return;
    }
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [cleaner = services_.cleaner, path = *trash](std::stop_token) { return cleaner->directorySize(path); },
        [this, path = *trash, done = std::move(done)](std::int64_t bytes) {
            setJunkSize(path, bytes);
            if (done)
                done();
        });
}

// Entries are added or overwritten here, not removed. A path without an entry has not been
// measured yet, which differs from an entry of 0 bytes.
void JunkFilesModel::setJunkSize(const std::string& path, std::int64_t bytes) {
    // An entry written in place is always announced, even with the same value.
    junkSizes_[path] = bytes;
    emit junkSizesChanged();
}

void JunkFilesModel::setJunkTargets(std::vector<JunkTarget> targets) {
    if (targets == junkTargets_)
        return;
    junkTargets_ = std::move(targets);
    emit junkTargetsChanged();
}

// The equality test ends the round trip with the view: a tick sets the selection, the signal
// refreshes the ticks, and setting the same selection again announces nothing.
void JunkFilesModel::setJunkSelection(PathSet selection) {
    if (selection == junkSelection_)
        return;
    junkSelection_ = std::move(selection);
    emit junkSelectionChanged();
}

void JunkFilesModel::setIsMeasuring(bool value) {
    if (value == isMeasuring_)
        return;
    isMeasuring_ = value;
    emit isMeasuringChanged();
}

void JunkFilesModel::setIsCleaning(bool value) {
    if (value == isCleaning_)
        return;
    isCleaning_ = value;
    emit isCleaningChanged();
}

void JunkFilesModel::setTrashIsReadable(bool value) {
    if (value == trashIsReadable_)
        return;
    trashIsReadable_ = value;
    emit trashIsReadableChanged();
}

void JunkFilesModel::loadJunkTargetsIfNeeded(std::function<void()> done) {
    if (!junkTargets_.empty() || isLoadingTargets_) {
        if (done)
            done();
        return;
    }
    isLoadingTargets_ = true;
    host::runThenDeliver(services_.lane, services_.mainQueue, lifetime_,
                         [cleaner = services_.cleaner](std::stop_token) { return cleaner->targets(); },
                         [this, done = std::move(done)](std::vector<JunkTarget> targets) {
                             // The flag comes down even when no location was found; the list is
                             // then still empty, and the next call asks the cleaner again.
                             isLoadingTargets_ = false;
                             // setJunkTargets is public and may have filled the list in the
                             // meantime; that list is kept.
                             if (junkTargets_.empty())
                                 setJunkTargets(std::move(targets));
                             if (done)
                                 done();
                         });
}

void JunkFilesModel::measureJunk(std::function<void()> done) {
    measure(false, std::move(done));
}

// `keepsStatus` is true only for the measurement after a clean, whose report would otherwise be
// wiped as soon as it was written.
void JunkFilesModel::measure(bool keepsStatus, std::function<void()> done) {
    if (isMeasuring_) {
        if (done)
            done();
        return;
    }
    setIsMeasuring(true);
    if (!keepsStatus)
        report_.setStatusMessage(std::nullopt);
    // Read here because the work below runs off the main thread, where the list of locations must
    // not be touched. The work captures `this` only to hand it on to the posted callbacks.
    const std::optional<std::string> trash = trashPath();
    // Each size is handed back as it is measured, ahead of the end of the measurement.
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [this, life = lifetime_.handle(), &queue = services_.mainQueue, trash,
         cleaner = services_.cleaner](std::stop_token) {
            // Asked once per measurement, and before any size is posted. The filter below uses
            // this local answer, since the field belongs to the main thread.
            const bool readable = cleaner->trashIsReadable();
            life.post(queue, [this, readable] { setTrashIsReadable(readable); });
            // Capturing by reference is enough: measureAll returns only when every location is
            // measured, so these locals outlive the calls.
            cleaner->measureAll([&](const JunkCleanerService::Measurement& measurement) {
                // An unreadable Trash measures as nothing; its entry stays as it was.
                if (!readable && trash && measurement.path == *trash)
                    return;
                // The posted callback runs later, so it takes its own copy of the measurement.
                life.post(queue, [this, measurement] { setJunkSize(measurement.path, measurement.bytes); });
            });
        },
        [this, done = std::move(done)] {
            // Lowered before `done` runs, so that `done` may start another measurement without
            // being refused.
            setIsMeasuring(false);
            if (done)
                done();
        });
}

// Adds up the known sizes of the ticked locations after dropping nested ones. With /a at 100 bytes
// and /a/b at 30 both ticked, only /a counts and the result is 100, not 130. A location not
// measured yet adds nothing.
std::int64_t JunkFilesModel::selectedJunkBytes() const {
    std::vector<JunkTarget> selected;
    for (const JunkTarget& target : junkTargets_) {
        if (junkSelection_.contains(target.path))
            selected.push_back(target);
    }
    std::int64_t total = 0;
    for (const JunkTarget& target : JunkTarget::withoutNested(selected)) {
        if (const auto size = junkSizes_.find(target.path); size != junkSizes_.end())
            total += size->second;
    }
    return total;
}

void JunkFilesModel::cleanSelected(std::function<void()> done) {
    PathSet paths = junkSelection_;
    if (paths.empty() || isCleaning_) {
        if (done)
            done();
        return;
    }
    // Stays up through the measurement that finishClean starts, so a second call is refused until
    // that has called back.
    setIsCleaning(true);
    const std::optional<std::string> trash = trashPath();
    // Only a ticked Trash that can't be read here goes to the file manager. It leaves `paths`, so
    // with the Trash and one cache ticked the cleaner gets just the cache, and finishClean doesn't
    // count the Trash as destroyed by the cleaner.
    const bool asksFileManager = trash && paths.contains(*trash) && !trashIsReadable_;
    if (asksFileManager)
        paths.erase(*trash);

    // The file manager first (when the Trash cannot be read here), then the cleaner.
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [asksFileManager, emptyTrash = services_.emptyTrashInFileManager, cleaner = services_.cleaner, paths,
         known = junkSizes_](std::stop_token) {
            // An empty first part means the file manager was not asked; an empty second part means
            // nothing was left for the cleaner. finishClean picks its texts by this difference.
            std::pair<std::optional<bool>, std::optional<JunkCleanerService::CleanResult>> outcome;
            if (asksFileManager) {
                // The tool's own answer is not enough (it answers success over a Trash it could not
                // read): the Trash must be found empty afterwards.
                const bool answered = emptyTrash && emptyTrash();
                // With no tool to call, `answered` is false, and the outcome is reported as a
                // refusal.
                outcome.first = answered && cleaner->trashIsEmpty();
            }
            if (!paths.empty())
                outcome.second = cleaner->clean(paths, known);
            return outcome;
        },
        [this, paths, done = std::move(done)](auto outcome) mutable {
            // `paths` is the set given to the cleaner, without a Trash handed to the file manager,
            // and not the selection as it was ticked.
            finishClean(paths, outcome.second, outcome.first, std::move(done));
        });
}

void JunkFilesModel::finishClean(const PathSet& paths,
                                 const std::optional<JunkCleanerService::CleanResult>& result,
                                 const std::optional<bool>& fileManagerAnswer, std::function<void()> done) {
    const std::string fileManagerText =
        fileManagerAnswer
            ? text(*fileManagerAnswer ? fileManagerEmptiedText : fileManagerRefusedText).toStdString()
            : std::string();
    // `paths` refers to the caller's own copy, so clearing the selection does not empty it for the
    // checks below.
    setJunkSelection({});
    // The selection was not empty, so the cleaner is left out only when the Trash was the sole
    // path and went to the file manager. The text written here is therefore filled.
    if (!result) {
        report_.setStatusMessage(fileManagerText);
    } else {
        // One wording covers the whole clean: as soon as the Trash is among the cleaned paths, the
        // full amount is reported as freed, otherwise as moved.
        const bool destroyed =
            std::any_of(junkTargets_.begin(), junkTargets_.end(), [&](const JunkTarget& target) {
                return target.deletesPermanently && paths.contains(target.path);
            });
        const QString amount = QString::fromStdString(CleanupReport::reportBytes(result->freedBytes));
        std::string report = text(destroyed ? freedText : movedText).arg(amount).toStdString();
        if (!result->skipped.empty())
            report +=
                " " + text(notClearedText).arg(QString::fromStdString(joined(result->skipped))).toStdString();
        // A location reached through a link or across a mount was not even opened: say why, so the
        // user knows the folder there is not the one Corvella cleans.
        std::vector<std::string> refused;
        // Going through `skipped` keeps the cleaner's order; the map alone would give the names
        // sorted. A refused location is named in both sentences, first as not cleared and then
        // with the reason.
        for (const std::string& name : result->skipped) {
            if (result->refusedWays.contains(name))
                refused.push_back(name);
        }
        if (!refused.empty())
            report += " " + text(refusedWayText).arg(QString::fromStdString(joined(refused))).toStdString();
        if (fileManagerAnswer)
            report += " " + fileManagerText;
        report_.setStatusMessage(std::move(report));
    }
    // Every location again, the report left in place.
    measure(true, [this, done = std::move(done)] {
        setIsCleaning(false);
        if (done)
            done();
    });
}

} // namespace corvella
