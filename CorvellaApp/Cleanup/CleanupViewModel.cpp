#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "CorvellaApp/Cleanup/FileManagerTrash.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Domain/ByteCountText.h"
#include "Host/Host.h"
#include "Host/Linux/LinuxAppBundles.h"
#include "Host/Linux/LinuxCommandRunner.h"
#include "Host/Linux/LinuxFileTree.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <algorithm>
#include <mutex>

namespace corvella {

namespace {

constexpr const char* context = "corvella::CleanupViewModel";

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
const char* const movedFailedText =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Moved %1 to the Trash. Could not move: %2");

QString text(const char* english) {
    return AppLocale::text(context, english);
}

std::string userFolder(host::UserFolder folder, const std::string& fallback) {
    const auto path = host::current().paths.userFolder(folder);
    return path ? path->string() : fallback;
}

std::string joined(const std::vector<std::string>& names, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < std::min(count, names.size()); ++i) {
        if (i > 0)
            out += ", ";
        out += names[i];
    }
    return out;
}

} // namespace

CleanupViewModel::CleanupViewModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

CleanupViewModel::~CleanupViewModel() {
    if (scanTask_)
        scanTask_->store(true);
}

CleanupViewModel& CleanupViewModel::shared() {
    static CleanupViewModel* const instance = [] {
        host::Host& host = host::current();
        static host::LinuxFileTree files;
        const std::string home = host.paths.homeDirectory().string();
        JunkTarget::Folders folders{home, host.paths.cachesDirectory().string(),
                                    host.paths.applicationSupportDirectory().string()};
        ScanRoot::UserFolders defaults = ScanRoot::foldersOf(home);
        ScanRoot::UserFolders userFolders{home, userFolder(host::UserFolder::downloads, defaults.downloads),
                                          userFolder(host::UserFolder::desktop, defaults.desktop),
                                          userFolder(host::UserFolder::documents, defaults.documents),
                                          userFolder(host::UserFolder::videos, defaults.videos)};
        static host::LinuxCommandRunner commands;
        auto fileManagerTrash = std::make_shared<FileManagerTrash>(host.childProcesses);
        static host::LinuxAppBundles bundles(AppRemovalWatcher::roots(home));
        auto uninstaller = std::make_shared<AppUninstaller>(
            files, bundles, host.log, home, AppRemovalWatcher::roots(home),
            std::vector<std::string>{host::LinuxFileTree::trashDirectory().string()});
        Services services{
            std::make_shared<JunkCleanerService>(files, std::move(folders)),
            std::make_shared<LargeFileScanner>(
                files, std::vector<std::string>{host::LinuxFileTree::trashDirectory().string()}),
            std::make_shared<DeveloperToolsCleaner>(commands),
            &files,
            [fileManagerTrash] { return fileManagerTrash->empty(); },
            [](const std::string& path) { host::current().workspace.revealInFileManager(path); },
            host::runnerOn(host.executor.pool()),
            std::move(userFolders),
            std::move(uninstaller),
            &bundles,
            [home](std::function<void(const std::string&)> chosen) {
                // Bundles are folders: the dialog picks a folder, opened where applications live.
                auto* dialog = new QFileDialog(nullptr, QCoreApplication::translate("corvella::CleanupViewModel", "Choose App"),
                                               QString::fromStdString(home + "/Applications"));
                dialog->setFileMode(QFileDialog::Directory);
                dialog->setOption(QFileDialog::ShowDirsOnly);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                                 [chosen](const QString& path) { chosen(path.toStdString()); });
                dialog->open();
            },
            [](const std::string& bundleID) -> std::optional<AppRemovalWatcher::Removed> {
                const auto& removed = AppRemovalWatcher::shared().removed();
                if (const auto found = removed.find(bundleID); found != removed.end())
                    return found->second;
                return std::nullopt;
            },
        };
        return new CleanupViewModel(std::move(services));
    }();
    return *instance;
}

void CleanupViewModel::postIfAlive(const std::weak_ptr<int>& alive, std::function<void()> work) {
    host::current().mainQueue.post([alive, work = std::move(work)] {
        if (!alive.expired())
            work();
    });
}

// --- Shared state ---------------------------------------------------------------------------

std::optional<std::string> CleanupViewModel::trashPath() const {
    for (const JunkTarget& target : junkTargets_) {
        if (target.deletesPermanently)
            return target.path;
    }
    return std::nullopt;
}

void CleanupViewModel::remeasureTrash(std::function<void()> done) {
    const std::optional<std::string> trash = trashPath();
    if (!trash || !trashIsReadable_) {
        if (done)
            done();
        return;
    }
    runOffMain([cleaner = services_.cleaner, path = *trash] { return cleaner->directorySize(path); },
               [this, path = *trash, done = std::move(done)](std::int64_t bytes) {
                   setJunkSize(path, bytes);
                   if (done)
                       done();
               });
}

void CleanupViewModel::setStatusMessage(std::optional<std::string> message) {
    if (message == statusMessage_)
        return;
    statusMessage_ = std::move(message);
    emit statusMessageChanged();
}

void CleanupViewModel::setJunkSize(const std::string& path, std::int64_t bytes) {
    // An entry written in place is always announced, even with the same value.
    junkSizes_[path] = bytes;
    emit junkSizesChanged();
}

std::string CleanupViewModel::reportBytes(std::int64_t bytes) {
    return ByteCountText::format(std::max<std::int64_t>(bytes, 0));
}

std::string CleanupViewModel::trashReport(std::int64_t freedBytes, const std::vector<std::string>& failedNames) {
    const QString amount = QString::fromStdString(reportBytes(freedBytes));
    if (failedNames.empty())
        return text(movedText).arg(amount).toStdString();
    return text(movedFailedText).arg(amount, QString::fromStdString(joined(failedNames, 3))).toStdString();
}

// --- Junk locations -------------------------------------------------------------------------

void CleanupViewModel::setJunkTargets(std::vector<JunkTarget> targets) {
    if (targets == junkTargets_)
        return;
    junkTargets_ = std::move(targets);
    emit junkTargetsChanged();
}

void CleanupViewModel::setJunkSelection(PathSet selection) {
    if (selection == junkSelection_)
        return;
    junkSelection_ = std::move(selection);
    emit junkSelectionChanged();
}

void CleanupViewModel::setIsMeasuring(bool value) {
    if (value == isMeasuring_)
        return;
    isMeasuring_ = value;
    emit isMeasuringChanged();
}

void CleanupViewModel::setIsCleaning(bool value) {
    if (value == isCleaning_)
        return;
    isCleaning_ = value;
    emit isCleaningChanged();
}

void CleanupViewModel::setTrashIsReadable(bool value) {
    if (value == trashIsReadable_)
        return;
    trashIsReadable_ = value;
    emit trashIsReadableChanged();
}

void CleanupViewModel::loadJunkTargetsIfNeeded(std::function<void()> done) {
    if (!junkTargets_.empty() || isLoadingTargets_) {
        if (done)
            done();
        return;
    }
    isLoadingTargets_ = true;
    runOffMain([cleaner = services_.cleaner] { return cleaner->targets(); },
               [this, done = std::move(done)](std::vector<JunkTarget> targets) {
                   isLoadingTargets_ = false;
                   if (junkTargets_.empty())
                       setJunkTargets(std::move(targets));
                   if (done)
                       done();
               });
}

void CleanupViewModel::measureJunk(std::function<void()> done) {
    measure(false, std::move(done));
}

void CleanupViewModel::measure(bool keepsStatus, std::function<void()> done) {
    if (isMeasuring_) {
        if (done)
            done();
        return;
    }
    setIsMeasuring(true);
    if (!keepsStatus)
        setStatusMessage(std::nullopt);
    const std::optional<std::string> trash = trashPath();
    std::weak_ptr<int> alive = alive_;
    services_.executor([this, alive, trash, cleaner = services_.cleaner, done = std::move(done)]() mutable {
        const bool readable = cleaner->trashIsReadable();
        postIfAlive(alive, [this, readable] { setTrashIsReadable(readable); });
        cleaner->measureAll([&](const JunkCleanerService::Measurement& measurement) {
            // An unreadable Trash measures as nothing; its entry stays as it was.
            if (!readable && trash && measurement.path == *trash)
                return;
            postIfAlive(alive, [this, measurement] { setJunkSize(measurement.path, measurement.bytes); });
        });
        postIfAlive(alive, [this, done = std::move(done)] {
            setIsMeasuring(false);
            if (done)
                done();
        });
    });
}

std::int64_t CleanupViewModel::selectedJunkBytes() const {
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

void CleanupViewModel::cleanSelected(std::function<void()> done) {
    PathSet paths = junkSelection_;
    if (paths.empty() || isCleaning_) {
        if (done)
            done();
        return;
    }
    setIsCleaning(true);
    const std::optional<std::string> trash = trashPath();
    const bool asksFileManager = trash && paths.contains(*trash) && !trashIsReadable_;
    if (asksFileManager)
        paths.erase(*trash);

    // The file manager first (when the Trash cannot be read here), then the cleaner.
    runOffMain(
        [asksFileManager, emptyTrash = services_.emptyTrashInFileManager, cleaner = services_.cleaner, paths,
         known = junkSizes_] {
            std::pair<std::optional<bool>, std::optional<JunkCleanerService::CleanResult>> outcome;
            if (asksFileManager) {
                // The tool's own answer is not enough (it answers success over a Trash it could not
                // read): the Trash must be found empty afterwards.
                const bool answered = emptyTrash && emptyTrash();
                outcome.first = answered && cleaner->trashIsEmpty();
            }
            if (!paths.empty())
                outcome.second = cleaner->clean(paths, known);
            return outcome;
        },
        [this, paths, done = std::move(done)](auto outcome) mutable {
            finishClean(paths, outcome.second, outcome.first, std::move(done));
        });
}

void CleanupViewModel::finishClean(const PathSet& paths, const std::optional<JunkCleanerService::CleanResult>& result,
                                   const std::optional<bool>& fileManagerAnswer, std::function<void()> done) {
    const std::string fileManagerText =
        fileManagerAnswer ? text(*fileManagerAnswer ? fileManagerEmptiedText : fileManagerRefusedText).toStdString()
                          : std::string();
    setJunkSelection({});
    if (!result) {
        setStatusMessage(fileManagerText);
    } else {
        const bool destroyed = std::any_of(junkTargets_.begin(), junkTargets_.end(), [&](const JunkTarget& target) {
            return target.deletesPermanently && paths.contains(target.path);
        });
        const QString amount = QString::fromStdString(reportBytes(result->freedBytes));
        std::string report = text(destroyed ? freedText : movedText).arg(amount).toStdString();
        if (!result->skipped.empty()) {
            report += " " + text(notClearedText)
                                .arg(QString::fromStdString(joined(result->skipped, result->skipped.size())))
                                .toStdString();
        }
        // A location reached through a link or across a mount was not even opened: say why, so the
        // user knows the folder there is not the one Corvella cleans.
        std::vector<std::string> refused;
        for (const std::string& name : result->skipped) {
            if (result->refusedWays.contains(name))
                refused.push_back(name);
        }
        if (!refused.empty())
            report += " " + text(refusedWayText).arg(QString::fromStdString(joined(refused, refused.size()))).toStdString();
        if (fileManagerAnswer)
            report += " " + fileManagerText;
        setStatusMessage(std::move(report));
    }
    // Every location again, the report left in place.
    measure(true, [this, done = std::move(done)] {
        setIsCleaning(false);
        if (done)
            done();
    });
}

} // namespace corvella
