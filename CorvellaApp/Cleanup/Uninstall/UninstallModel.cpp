/*
 * Finds installed applications, reviews one of them with its leftovers or several as a batch,
 * moves what is ticked to the Trash and reports the outcome. Slow work is queued on the services'
 * lane and its results come back on the main queue, where the state is changed and the signals are
 * sent. A review starts with a path or a removed application's identifier, lists the items, ticks
 * a first choice and ends in the move. A review counter ties late answers to the review that asked
 * for them, so a stale one changes no application, item or tick. After a move the Trash is
 * measured first and the application list loaded second. Reviewing an application and searching
 * for orphaned files exclude each other: starting one clears the other.
 */
#include "CorvellaApp/Cleanup/Uninstall/UninstallModel.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Cleanup/CleanupText.h"
#include "Host/AppBundles.h"
#include "Host/FileTree.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <variant>

namespace corvella {

namespace {

// The cleanup models' texts share one translation context.
constexpr const char* context = "corvella::CleanupViewModel";

// These texts stay in English here and are translated when a message is built. The macro only
// marks them for Qt's extraction tool, so the context written in it has to match the constant
// above. The caller fills in %1.
const char* const linkReason = QT_TRANSLATE_NOOP(
    "corvella::CleanupViewModel", "%1 is a link or sits inside another app, so it isn't removed here.");
const char* const notBundleReason =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                      "%1 isn't an application bundle. Only application bundles can be uninstalled here.");
const char* const systemReason =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                      "%1 is part of the system or is Corvella itself, so it isn't removed here.");
const char* const movedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Moved %1 to the Trash.");
const char* const failedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Could not move: %1");
const char* const skippedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Skipped because open: %1.");
const char* const uninstalledText =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Uninstalled %1 through Flatpak.");
const char* const keptText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                                               "Files left by an app that could not be moved were kept.");

// The context is fixed, so a text passed in is found only if it was marked under that same
// context.
QString text(const char* english) {
    return AppLocale::text(context, english);
}

// Names at most count entries and gives no hint of the ones left out: with a count of 3, five
// names come out as the first three.
QString joined(const std::vector<std::string>& names, std::size_t count) {
    QStringList parts;
    for (std::size_t i = 0; i < std::min(count, names.size()); ++i)
        parts << QString::fromStdString(names[i]);
    return parts.join(QStringLiteral(", "));
}

// A report that also says what Flatpak uninstalled: that is gone for good, not in the Trash. When
// nothing was moved and nothing failed, it is the whole report.
QString withUninstalled(const QString& trashReport, std::int64_t movedBytes, bool moveFailed,
                        std::int64_t uninstalledBytes) {
    // With nothing uninstalled through Flatpak the Trash report stands unchanged.
    if (uninstalledBytes <= 0)
        return trashReport;
    const QString uninstalled =
        text(uninstalledText).arg(QString::fromStdString(CleanupReport::reportBytes(uninstalledBytes)));
    // A failed move keeps the Trash report even when no bytes were moved, so the failure is not
    // hidden behind the Flatpak sentence.
    if (movedBytes <= 0 && !moveFailed)
        return uninstalled;
    return trashReport + QLatin1Char(' ') + uninstalled;
}

// Strips spaces and tabs only, and a blank text becomes empty. For two spaces, "ab" and one space,
// the first kept position is 2 and the last is 3, so 3 - 2 + 1 = 2 characters remain.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Why an application is not reviewed: the English reason and the name it names.
struct Refusal {
    // Points at one of the literals above, so it stays valid while the refusal travels from the
    // lane to the main queue. Translation waits until prepareUninstall builds the message.
    const char* reason;
    std::string name;
};

// The length test demands at least one character before the suffix: "Foo.APP" passes, a bare
// ".app" does not.
bool endsWithApp(const std::string& name) {
    return name.size() > 4 && CleanupText::lowerCased(name.substr(name.size() - 4)) == ".app";
}

// Looks at every component, not just the last: "/Apps/Suite.app/Contents" counts as inside a
// bundle.
bool insideBundle(const std::filesystem::path& folder) {
    for (const auto& part : folder) {
        if (endsWithApp(part.string()))
            return true;
    }
    return false;
}

// A missing key and a value that is not text both give no value, so callers need only one test.
std::optional<std::string> textValue(const PropertyValue::Dictionary& info, const char* key) {
    if (const auto found = info.find(key); found != info.end() && found->second.text())
        return *found->second.text();
    return std::nullopt;
}

// What is at `path`: the application to review, or why it is not reviewed. Links, bundles inside
// other bundles and system places are recognised on the resolved folder, so that a linked parent
// folder, a doubled slash or an upper-case suffix changes nothing.
std::variant<Refusal, UninstallModel::UninstallApp>
examine(const std::string& path, const host::FileTree* files, const host::AppBundles* bundles,
        const AppUninstaller* uninstaller) {
    // Normalising works on the text alone and follows no links: "/Apps//Foo.app/" becomes
    // "/Apps/Foo.app/".
    const std::filesystem::path lexical = std::filesystem::path(path).lexically_normal();
    std::filesystem::path bundlePath = lexical;
    // A trailing slash leaves the path without a file name. Dropping it makes the stem "Foo"
    // instead of empty, and the parent "/Apps" instead of the bundle itself.
    if (!bundlePath.has_filename())
        bundlePath = bundlePath.parent_path();
    const std::string stem = bundlePath.stem().string();
    const std::filesystem::path parent = bundlePath.parent_path();
    // Only the parent is resolved. Whether the last component is itself a link is asked
    // separately, since resolving it would hide that.
    const auto resolvedParent = files ? files->resolved(parent) : std::nullopt;
    const bool isLink = files && files->isSymbolicLink(bundlePath);
    // The parent is tested rather than the whole path, because the bundle's own name ends in
    // ".app" and would always match. Both spellings of the parent count, so a linked folder that
    // leads into a bundle is caught as well.
    if (isLink || insideBundle(parent) || (resolvedParent && insideBundle(*resolvedParent)))
        return Refusal{linkReason, stem};

    // A Flatpak app or an AppImage of the application folders.
    if (uninstaller && uninstaller->kindAt(bundlePath.string()) != AppRemoval::AppKind::bundle) {
        // When no packaged application can be read here, the path goes on to the bundle test below
        // instead of being refused at once.
        if (const auto packaged = uninstaller->packagedApp(bundlePath.string()))
            return UninstallModel::UninstallApp{bundlePath.string(), packaged->bundleID, packaged->name,
                                                std::nullopt,        false,              packaged->kind};
    }

    // Rebuilt from the resolved parent and the original file name; when the parent can't be
    // resolved, the parent as given is used.
    const std::string real = ((resolvedParent ? *resolvedParent : parent) / bundlePath.filename()).string();
    const auto info = bundles ? bundles->readPropertyList(real + "/Contents/Info.plist") : std::nullopt;
    // A path that doesn't exist, an unreadable property list and one without an identifier all end
    // here without a value, and so in the refusal below.
    const std::optional<std::string> bundleID = info ? textValue(*info, "CFBundleIdentifier") : std::nullopt;
    // An application bundle is a folder named "….app" whose Contents/Info.plist names it.
    if (!endsWithApp(bundlePath.filename().string()) || !bundleID)
        return Refusal{notBundleReason, bundlePath.filename().string()};
    // The resolved and the given path are both checked, so a system place is refused whichever of
    // the two spellings reveals it.
    if (AppLeftovers::isProtected(bundleID, real) || AppLeftovers::isProtected(bundleID, lexical.string()) ||
        AppLeftovers::isOwnIdentifier(*bundleID))
        return Refusal{systemReason, stem};
    // The path kept is the normalised one, not the resolved one. A bundle without a name of its
    // own is shown under its file name without the suffix, while a missing version stays missing.
    return UninstallModel::UninstallApp{bundlePath.string(), *bundleID,
                                        textValue(*info, "CFBundleName").value_or(stem),
                                        textValue(*info, "CFBundleShortVersionString"), false};
}

} // namespace

UninstallModel::UninstallModel(CleanupServices services, CleanupReport& report,
                               CleanupReport::TrashRemeasure remeasureTrash, QObject* parent)
    : QObject(parent), services_(std::move(services)), report_(report),
      remeasureTrash_(std::move(remeasureTrash)) {}

// The callback is run with or without a measuring function, so a chain such as measure, then
// reload, never stalls here.
void UninstallModel::remeasureTrash(std::function<void()> done) {
    if (remeasureTrash_)
        remeasureTrash_(std::move(done));
    else if (done)
        done();
}

// --- Reviewing one application ---------------------------------------------------------------

std::vector<std::int32_t> UninstallModel::runningCopies(const host::AppBundles* bundles, const std::string& path,
                                                        const std::string& bundleID, AppRemoval::AppKind kind) {
    std::vector<std::int32_t> pids;
    // Without the bundle service nothing can be seen running, so the callers treat the application
    // as closed.
    if (!bundles)
        return pids;
    // Packaged applications are told apart without a property list: a Flatpak by its identifier,
    // any other package by its exact path. The test for an empty path keeps processes without a
    // known path from matching.
    if (kind != AppRemoval::AppKind::bundle) {
        for (const auto& running : bundles->runningBundles()) {
            if (kind == AppRemoval::AppKind::flatpak ? running.flatpakID == bundleID
                                                     : !running.bundlePath.empty() && running.bundlePath == path)
                pids.push_back(running.pid);
        }
        return pids;
    }
    // A bundle is matched by identifier, not by path, so a running second copy in another folder
    // counts too. Case is ignored on both sides.
    const std::string wanted = CleanupText::lowerCased(bundleID);
    std::map<std::string, bool> matches; // by bundle path, each read once
    for (const auto& running : bundles->runningBundles()) {
        // A Flatpak process is matched in the branch above only, and without a path there is no
        // property list to read.
        if (!running.flatpakID.empty() || running.bundlePath.empty())
            continue;
        auto found = matches.find(running.bundlePath);
        if (found == matches.end()) {
            // A failed read is remembered as no match, so several processes of one unreadable
            // bundle cost a single attempt.
            const auto info = bundles->readPropertyList(running.bundlePath + "/Contents/Info.plist");
            const auto id = info ? textValue(*info, "CFBundleIdentifier") : std::nullopt;
            found = matches.emplace(running.bundlePath, id && CleanupText::lowerCased(*id) == wanted).first;
        }
        if (found->second)
            pids.push_back(running.pid);
    }
    return pids;
}

// As in the other setters that compare first, an equal value sends no signal. The member is
// changed before the signal, so a listener that reads it back sees the new value.
void UninstallModel::setUninstallApp(std::optional<UninstallApp> app) {
    if (app == uninstallApp_)
        return;
    uninstallApp_ = std::move(app);
    emit uninstallAppChanged();
}

void UninstallModel::setUninstallItems(std::vector<AppUninstaller::Item> items) {
    if (items == uninstallItems_)
        return;
    uninstallItems_ = std::move(items);
    emit uninstallItemsChanged();
}

void UninstallModel::setUninstallSelection(PathSet selection) {
    if (selection == uninstallSelection_)
        return;
    uninstallSelection_ = std::move(selection);
    emit uninstallSelectionChanged();
}

void UninstallModel::setIsFindingLeftovers(bool value) {
    if (value == isFindingLeftovers_)
        return;
    isFindingLeftovers_ = value;
    emit isFindingLeftoversChanged();
}

void UninstallModel::setUninstallRefusal(std::optional<std::string> refusal) {
    if (refusal == uninstallRefusal_)
        return;
    uninstallRefusal_ = std::move(refusal);
    emit uninstallRefusalChanged();
}

void UninstallModel::setUninstallAppIsRunning(bool value) {
    if (value == uninstallAppIsRunning_)
        return;
    uninstallAppIsRunning_ = value;
    emit uninstallAppIsRunningChanged();
}

void UninstallModel::setOpensUninstallTab(bool value) {
    if (value == opensUninstallTab_)
        return;
    opensUninstallTab_ = value;
    emit opensUninstallTabChanged();
}

// Does nothing when no chooser is provided. The chosen path gets the same examination as one that
// comes in by another way.
void UninstallModel::chooseAppToUninstall() {
    if (!services_.chooseApplication)
        return;
    services_.chooseApplication(lifetime_.guard([this](const std::string& path) { prepareUninstall(path); }));
}

void UninstallModel::prepareUninstall(const std::string& path, std::function<void()> done) {
    // The orphan search and the previous items, ticks and refusal are cleared at once. The
    // previous application stays set until the examination has an outcome to replace it with.
    setOrphanGroups(std::nullopt);
    setOrphanSelection({});
    setUninstallItems({});
    setUninstallSelection({});
    setUninstallRefusal(std::nullopt);
    // Makes every earlier review stale. If review 4 is still being examined when review 5 starts,
    // the outcome of 4 finds the counter at 5 and is dropped.
    const std::uint64_t generation = ++reviewGeneration_;
    // The examination works on copies of the path and the service handles and touches no member of
    // the model; those are changed in the second function, on the main queue.
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [path, files = services_.files, bundles = services_.bundles,
         uninstaller = services_.uninstaller](std::stop_token) {
            return examine(path, files, bundles, uninstaller.get());
        },
        [this, generation, done = std::move(done)](std::variant<Refusal, UninstallApp> outcome) mutable {
            // A stale outcome changes nothing, but its caller is still told that the work is over.
            if (generation != reviewGeneration_) {
                if (done)
                    done();
                return;
            }
            if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
                // A refusal leaves no application under review, so the message never stands beside
                // the one reviewed before.
                setUninstallApp(std::nullopt);
                setUninstallRefusal(
                    text(refusal->reason).arg(QString::fromStdString(refusal->name)).toStdString());
                if (done)
                    done();
                return;
            }
            // The application has to be set first, because the running check and the listing both
            // read it.
            setUninstallApp(std::get<UninstallApp>(std::move(outcome)));
            refreshUninstallAppIsRunning();
            // Switched on before the listing, which is what switches it off again, even when it
            // returns early.
            setIsFindingLeftovers(true);
            listReviewItems(std::move(done));
        });
}

// Reviews what a removed application left behind. An identifier with no known removed application
// leaves the whole state as it was.
void UninstallModel::showLeftovers(const std::string& bundleID, std::function<void()> done) {
    const auto removed = services_.removedApp ? services_.removedApp(bundleID) : std::nullopt;
    if (!removed) {
        if (done)
            done();
        return;
    }
    setOrphanGroups(std::nullopt);
    setOrphanSelection({});
    setOpensUninstallTab(true);
    setUninstallItems({});
    setUninstallSelection({});
    setUninstallRefusal(std::nullopt);
    // Raised although nothing is examined here, so that answers still on their way for the
    // previous review are dropped.
    ++reviewGeneration_;
    // The removed flag, true here, makes the listing look for leftovers alone rather than for the
    // application with its files. The version is not known and stays empty.
    setUninstallApp(
        UninstallApp{removed->path, removed->app.bundleID, removed->app.name, std::nullopt, true, removed->app.kind});
    refreshUninstallAppIsRunning();
    setIsFindingLeftovers(true);
    listReviewItems(std::move(done));
}

// Finds the items of the application under review and ticks the first choice. The caller must have
// set the application and raised the counter already.
void UninstallModel::listReviewItems(std::function<void()> done) {
    if (!uninstallApp_ || !services_.uninstaller) {
        setIsFindingLeftovers(false);
        if (done)
            done();
        return;
    }
    // Read, not raised: the listing belongs to the review its caller has just begun.
    const std::uint64_t generation = reviewGeneration_;
    // Counts the listings not yet delivered, stale ones included, so that the busy flag can be
    // cleared by the last of them.
    ++listingsInFlight_;
    struct Listing {
        std::vector<AppUninstaller::Item> items;
        bool sharedWithLiveCopy = false;
    };
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [uninstaller = services_.uninstaller, app = *uninstallApp_](std::stop_token) {
            const std::string library = uninstaller->library();
            Listing listing;
            listing.items = app.isRemoved ? uninstaller->leftovers(app.bundleID, app.name, library, app.path)
                                          : uninstaller->items(app.path, app.bundleID, app.name, library);
            // Asked together with the listing, so the ticks and the labels rest on what was found
            // in the same pass.
            listing.sharedWithLiveCopy = !uninstaller->otherLiveCopies(app.bundleID, app.path).empty();
            return listing;
        },
        [this, generation, done = std::move(done)](Listing listing) {
            // Counted down before the test, so zero means no other listing is pending. With two
            // under way and the first one stale, the count falls to 1 and the flag stays on for
            // the second.
            --listingsInFlight_;
            if (generation != reviewGeneration_) {
                // Another review started meanwhile: these items are not its own.
                if (listingsInFlight_ == 0)
                    setIsFindingLeftovers(false);
            } else {
                // Built while the items can still be changed, since the loop may also relabel them
                // before they are handed over.
                PathSet ticked;
                for (auto& item : listing.items) {
                    // While another copy of the application lives, what is named after its
                    // identifier is that copy's data too: only the bundle is ticked, and the rest
                    // is labelled as possibly another app's, as a match by name is.
                    if (AppUninstaller::isTicked(item, listing.sharedWithLiveCopy))
                        ticked.insert(item.path);
                    else if (listing.sharedWithLiveCopy && !item.isAppBundle)
                        item.matchedByName = true;
                }
                // Items go in before ticks, so a directly connected listener of the selection
                // signal already finds the items that the ticks name.
                setUninstallItems(std::move(listing.items));
                setUninstallSelection(std::move(ticked));
                setIsFindingLeftovers(false);
            }
            if (done)
                done();
        });
}

// Without an application the answer is no, given at once and without the lane.
void UninstallModel::refreshUninstallAppIsRunning(std::function<void()> done) {
    if (!uninstallApp_) {
        setUninstallAppIsRunning(false);
        if (done)
            done();
        return;
    }
    // The counter is only noted here; a check for running copies does not start a new review.
    const std::uint64_t generation = reviewGeneration_;
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [bundles = services_.bundles, app = *uninstallApp_](std::stop_token) {
            return !runningCopies(bundles, app.path, app.bundleID, app.kind).empty();
        },
        [this, generation, done = std::move(done)](bool running) {
            // An answer about an application no longer under review is ignored, yet the callback
            // still runs.
            if (generation == reviewGeneration_)
                setUninstallAppIsRunning(running);
            if (done)
                done();
        });
}

void UninstallModel::quitUninstallApp() {
    if (!uninstallApp_ || !services_.bundles)
        return;
    // The processes are looked up when the task runs, not when it is queued. Nothing waits for
    // them to end and the running flag is not touched, so it has to be refreshed afterwards to
    // show the effect.
    services_.lane.post([bundles = services_.bundles, app = *uninstallApp_](std::stop_token) {
        for (const std::int32_t pid : runningCopies(bundles, app.path, app.bundleID, app.kind))
            (void)bundles->terminate(pid);
    });
}

// Adds up listed items only; a ticked path that is not in the list counts for nothing.
std::int64_t UninstallModel::selectedUninstallBytes() const {
    std::int64_t total = 0;
    for (const auto& item : uninstallItems_) {
        if (uninstallSelection_.contains(item.path))
            total += item.bytes;
    }
    return total;
}

void UninstallModel::uninstallSelected(std::function<void()> done) {
    // Copied out now, because the list and the ticks may belong to another review by the time the
    // move runs.
    std::vector<AppUninstaller::Item> chosen;
    for (const auto& item : uninstallItems_) {
        if (uninstallSelection_.contains(item.path))
            chosen.push_back(item);
    }
    if (chosen.empty() || !uninstallApp_ || !services_.uninstaller) {
        if (done)
            done();
        return;
    }
    const std::uint64_t generation = reviewGeneration_;
    // When running is true, nothing was moved and the result is empty.
    struct Outcome {
        bool running = false;
        AppUninstaller::TrashResult result;
    };
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [uninstaller = services_.uninstaller, bundles = services_.bundles, app = *uninstallApp_,
         chosen](std::stop_token) {
            // Checked again right before moving: an open application writes its files back.
            if (!runningCopies(bundles, app.path, app.bundleID, app.kind).empty())
                return Outcome{true, {}};
            return Outcome{false, uninstaller->moveToTrash(chosen)};
        },
        [this, generation, name = uninstallApp_->name, done = std::move(done)](Outcome outcome) mutable {
            // The review stays open with its ticks, so the user can close the application and try
            // again. The message appears even if another review has begun, but the running flag is
            // set only for the review that asked.
            if (outcome.running) {
                if (generation == reviewGeneration_)
                    setUninstallAppIsRunning(true);
                report_.setStatusMessage(text(skippedText).arg(QString::fromStdString(name)).toStdString());
                if (done)
                    done();
                return;
            }
            std::string report =
                withUninstalled(QString::fromStdString(CleanupReport::trashReport(outcome.result.movedBytes,
                                                                                  outcome.result.failedPaths)),
                                outcome.result.movedBytes, !outcome.result.failedPaths.empty(),
                                outcome.result.uninstalledBytes)
                    .toStdString();
            // Added after the rest, because kept files are neither moved nor failed and the report
            // would not mention them otherwise.
            if (!outcome.result.keptPaths.empty())
                report += " " + text(keptText).toStdString();
            report_.setStatusMessage(std::move(report));
            // A review opened while the items moved stays open.
            if (generation == reviewGeneration_)
                clearUninstall();
            // The callback is passed down the chain, so it runs after the Trash has been measured
            // and the list load has finished.
            remeasureTrash([this, done = std::move(done)]() mutable { loadInstalledApps(std::move(done)); });
        });
}

// Raising the counter drops answers still on their way. The busy flag is left alone: the last
// pending listing clears it.
void UninstallModel::clearUninstall() {
    ++reviewGeneration_;
    setUninstallApp(std::nullopt);
    setUninstallItems({});
    setUninstallSelection({});
    setUninstallRefusal(std::nullopt);
}

// --- Installed applications -----------------------------------------------------------------

void UninstallModel::setInstalledApps(std::vector<AppUninstaller::InstalledApp> apps) {
    // Every new list is announced.
    installedApps_ = std::move(apps);
    emit installedAppsChanged();
}

void UninstallModel::setIsLoadingApps(bool value) {
    if (value == isLoadingApps_)
        return;
    isLoadingApps_ = value;
    emit isLoadingAppsChanged();
}

void UninstallModel::setIsMeasuringApps(bool value) {
    if (value == isMeasuringApps_)
        return;
    isMeasuringApps_ = value;
    emit isMeasuringAppsChanged();
}

void UninstallModel::setIsUninstallingApps(bool value) {
    if (value == isUninstallingApps_)
        return;
    isUninstallingApps_ = value;
    emit isUninstallingAppsChanged();
}

void UninstallModel::setAppQuery(std::string query) {
    if (query == appQuery_)
        return;
    appQuery_ = std::move(query);
    emit appQueryChanged();
}

void UninstallModel::setAppSort(AppSort sort) {
    if (sort == appSort_)
        return;
    appSort_ = sort;
    emit appSortChanged();
}

void UninstallModel::setAppSelection(PathSet selection) {
    if (selection == appSelection_)
        return;
    appSelection_ = std::move(selection);
    emit appSelectionChanged();
}

void UninstallModel::loadInstalledApps(std::function<void()> done) {
    // A call during a load starts no second one, and its callback runs at once, before the list
    // under way has arrived.
    if (isLoadingApps_ || !services_.uninstaller) {
        if (done)
            done();
        return;
    }
    setIsLoadingApps(true);
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [uninstaller = services_.uninstaller](std::stop_token) { return uninstaller->installedApps(); },
        [this, done = std::move(done)](std::vector<AppUninstaller::InstalledApp> fresh) mutable {
            // Holds pointers into the current list to spare copies; they are valid only until that
            // list is replaced below.
            std::map<std::string, const AppUninstaller::InstalledApp*> old;
            for (const auto& app : installedApps_)
                old.emplace(app.path, &app);
            PathSet listed;
            for (auto& app : fresh) {
                if (const auto found = old.find(app.path); found != old.end()) {
                    // Known sizes are carried over by path, so a reload doesn't blank them. If A
                    // has 300 bytes and the fresh list holds A and B, only B is left to measure.
                    app.appBytes = found->second->appBytes;
                    app.leftoverBytes = found->second->leftoverBytes;
                }
                listed.insert(app.path);
            }
            // From here on the lookup above must not be used: the entries it points to are gone.
            setInstalledApps(std::move(fresh));
            // Drops ticks for applications no longer installed: ticks on A and C with A and B
            // listed leave A. The intersection needs both sets in the same sort order.
            PathSet kept;
            std::set_intersection(appSelection_.begin(), appSelection_.end(), listed.begin(), listed.end(),
                                  std::inserter(kept, kept.end()));
            setAppSelection(std::move(kept));
            setIsLoadingApps(false);
            // One measurement runs at a time. A list that arrives during it is shown, and the load
            // counts as finished.
            if (isMeasuringApps_) {
                if (done)
                    done();
                return;
            }
            std::vector<AppUninstaller::InstalledApp> unsized;
            // The application's own size decides; a missing leftover size alone doesn't cause
            // another measurement.
            for (const auto& app : installedApps_) {
                if (!app.appBytes)
                    unsized.push_back(app);
            }
            setIsMeasuringApps(true);
            // Each size is handed back as it is measured, ahead of the end of the measurement.
            host::runThenDeliver(
                services_.lane, services_.mainQueue, lifetime_,
                [this, life = lifetime_.handle(), &queue = services_.mainQueue, unsized = std::move(unsized),
                 uninstaller = services_.uninstaller](std::stop_token) {
                    // The callback is called on the lane, so it posts each size to the main queue
                    // instead of writing to the list. It captures by reference and must not be
                    // kept beyond the call.
                    uninstaller->measure(unsized, uninstaller->library(),
                                         [&](const std::string& path, std::int64_t appBytes,
                                             std::int64_t leftoverBytes) {
                                             life.post(queue, [this, path, appBytes, leftoverBytes] {
                                                 setSize(appBytes, leftoverBytes, path);
                                             });
                                         });
                },
                [this, done = std::move(done)] {
                    // Reached when the whole measurement is over, so a caller's callback waits for
                    // the sizes too and not just for the list.
                    setIsMeasuringApps(false);
                    if (done)
                        done();
                });
        });
}

void UninstallModel::setSize(std::int64_t appBytes, std::int64_t leftoverBytes, const std::string& path) {
    // Looked up by path, because the list may have been replaced since the measurement began. A
    // size for an application no longer listed is dropped.
    const auto row = std::find_if(installedApps_.begin(), installedApps_.end(),
                                  [&](const AppUninstaller::InstalledApp& app) { return app.path == path; });
    if (row == installedApps_.end())
        return;
    const auto index = row - installedApps_.begin();
    // The two sizes are announced one after the other. For a new row with 200 and 50 bytes,
    // rowSize gives 200 at the first signal and 250 at the second.
    row->appBytes = appBytes;
    emit installedAppsChanged();
    installedApps_[static_cast<std::size_t>(index)].leftoverBytes = leftoverBytes;
    emit installedAppsChanged();
}

// No value means not measured yet, which differs from a size of 0. A missing leftover size counts
// as 0 once the application itself is measured.
std::optional<std::int64_t> UninstallModel::rowSize(const AppUninstaller::InstalledApp& app) {
    if (!app.appBytes)
        return std::nullopt;
    return *app.appBytes + app.leftoverBytes.value_or(0);
}

std::vector<AppUninstaller::InstalledApp>
UninstallModel::filteredAndSorted(std::vector<AppUninstaller::InstalledApp> apps, const std::string& query,
                                  AppSort sort) {
    // A query of spaces and tabs alone becomes empty and filters nothing. Otherwise the name has
    // to contain the query somewhere, whatever the case.
    const std::string wanted = CleanupText::lowerCased(trimmed(query));
    if (!wanted.empty()) {
        std::erase_if(apps, [&](const AppUninstaller::InstalledApp& app) {
            return CleanupText::lowerCased(app.name).find(wanted) == std::string::npos;
        });
    }
    switch (sort) {
    case AppSort::name:
        // The sort is stable here and below, so equal rows keep the order of the incoming list and
        // don't jump when it is sorted again.
        std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
            return CleanupText::standardCompare(a.name, b.name) < 0;
        });
        break;
    case AppSort::size:
        std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
            // Largest first. Taking -1 for an unmeasured row puts it behind even an empty one:
            // 500, unmeasured and 0 are shown as 500, 0, unmeasured.
            return rowSize(a).value_or(-1) > rowSize(b).value_or(-1);
        });
        break;
    case AppSort::lastUsed:
        // Never opened, or not recorded: first, as the oldest.
        std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
            // A row without a date precedes one with a date, and two without are equal, as a
            // sort's comparison requires. With dates of day 9, none and day 3 the order is none,
            // 3, 9.
            return a.lastUsed.has_value() ? b.lastUsed.has_value() && *a.lastUsed < *b.lastUsed
                                          : b.lastUsed.has_value();
        });
        break;
    }
    return apps;
}

std::vector<AppUninstaller::InstalledApp> UninstallModel::shownApps() const {
    return filteredAndSorted(installedApps_, appQuery_, appSort_);
}

// Goes through the full list, not the filtered one, so a ticked application hidden by the search
// still counts.
std::int64_t UninstallModel::selectedAppsBytes() const {
    std::int64_t total = 0;
    for (const auto& app : installedApps_) {
        if (appSelection_.contains(app.path))
            total += rowSize(app).value_or(0);
    }
    return total;
}

void UninstallModel::uninstallSelectedApps(std::function<void()> done) {
    // As with the byte total, ticked applications hidden by the current search are included.
    std::vector<AppUninstaller::InstalledApp> chosen;
    for (const auto& app : installedApps_) {
        if (appSelection_.contains(app.path))
            chosen.push_back(app);
    }
    if (chosen.empty() || !services_.uninstaller) {
        if (done)
            done();
        return;
    }
    setIsUninstallingApps(true);
    // Gathers the results of all chosen applications, so that the batch ends in one message.
    struct Outcome {
        std::int64_t movedBytes = 0;
        std::int64_t uninstalledBytes = 0;
        std::vector<std::string> skipped;
        std::vector<std::string> failed;
        bool keptLeftovers = false;
    };
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [uninstaller = services_.uninstaller, bundles = services_.bundles, chosen](std::stop_token) {
            Outcome outcome;
            const std::string library = uninstaller->library();
            for (const auto& app : chosen) {
                // Tested for each application just before its turn, since one may be opened while
                // those ahead of it are moved. A running one is skipped and the others go on.
                if (!runningCopies(bundles, app.path, app.bundleID, app.kind).empty()) {
                    outcome.skipped.push_back(app.name);
                    continue;
                }
                auto items = uninstaller->items(app.path, app.bundleID, app.name, library);
                // Files matched only by the name are reviewed one application at a time; and while
                // another copy lives, what is named after the identifier is its data too.
                const bool shared = !uninstaller->otherLiveCopies(app.bundleID, app.path).empty();
                // Keeps exactly what a review of the same application would tick at first, as
                // nobody sees the items of a batch one by one.
                std::erase_if(items, [shared](const AppUninstaller::Item& item) {
                    return !AppUninstaller::isTicked(item, shared);
                });
                const auto result = uninstaller->moveToTrash(items);
                outcome.movedBytes += result.movedBytes;
                outcome.uninstalledBytes += result.uninstalledBytes;
                // Paths that failed are collected across applications and don't stop the batch.
                outcome.failed.insert(outcome.failed.end(), result.failedPaths.begin(),
                                      result.failedPaths.end());
                outcome.keptLeftovers = outcome.keptLeftovers || !result.keptPaths.empty();
            }
            return outcome;
        },
        [this, done = std::move(done)](Outcome outcome) mutable {
            QString report = withUninstalled(
                text(movedText).arg(QString::fromStdString(CleanupReport::reportBytes(outcome.movedBytes))),
                outcome.movedBytes, !outcome.failed.empty(), outcome.uninstalledBytes);
            // Skipped applications are all named, since the user has to close each of them; only
            // the first three failed paths are given.
            if (!outcome.skipped.empty())
                report +=
                    QLatin1Char(' ') + text(skippedText).arg(joined(outcome.skipped, outcome.skipped.size()));
            if (!outcome.failed.empty())
                report += QLatin1Char(' ') + text(failedText).arg(joined(outcome.failed, 3));
            if (outcome.keptLeftovers)
                report += QLatin1Char(' ') + text(keptText);
            report_.setStatusMessage(report.toStdString());
            // A reload alone would keep the ticks of skipped and failed applications, because
            // these are still installed.
            setAppSelection({});
            setIsUninstallingApps(false);
            remeasureTrash([this, done = std::move(done)]() mutable { loadInstalledApps(std::move(done)); });
        });
}

// --- Files left by removed applications -----------------------------------------------------

void UninstallModel::setOrphanGroups(std::optional<std::vector<AppUninstaller::OrphanGroup>> groups) {
    // No value means that no orphan search is open, which differs from an empty list, so going
    // from one to the other is announced.
    if (groups == orphanGroups_)
        return;
    orphanGroups_ = std::move(groups);
    emit orphanGroupsChanged();
}

void UninstallModel::setOrphanSelection(PathSet selection) {
    if (selection == orphanSelection_)
        return;
    orphanSelection_ = std::move(selection);
    emit orphanSelectionChanged();
}

void UninstallModel::setIsFindingOrphans(bool value) {
    if (value == isFindingOrphans_)
        return;
    isFindingOrphans_ = value;
    emit isFindingOrphansChanged();
}

void UninstallModel::findOrphans(std::function<void()> done) {
    // Ends an open review and makes its late answers stale before the search takes over.
    clearUninstall();
    setOrphanSelection({});
    // An empty list, not none: the section opens at once, busy.
    setOrphanGroups(std::vector<AppUninstaller::OrphanGroup>{});
    setIsFindingOrphans(true);
    // Without the service the search ends at once with the empty list still in place.
    if (!services_.uninstaller) {
        setIsFindingOrphans(false);
        if (done)
            done();
        return;
    }
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [uninstaller = services_.uninstaller](std::stop_token) { return uninstaller->orphans(uninstaller->library()); },
        [this, done = std::move(done)](std::vector<AppUninstaller::OrphanGroup> groups) {
            // The groups arrive without ticks: unlike the items of a review, orphans are chosen by
            // the user alone.
            setOrphanGroups(std::move(groups));
            setIsFindingOrphans(false);
            if (done)
                done();
        });
}

// Without a search the total is 0, as it is when nothing is ticked.
std::int64_t UninstallModel::selectedOrphanBytes() const {
    std::int64_t total = 0;
    if (!orphanGroups_)
        return total;
    for (const auto& group : *orphanGroups_) {
        for (const auto& item : group.items) {
            if (orphanSelection_.contains(item.path))
                total += item.bytes;
        }
    }
    return total;
}

void UninstallModel::trashSelectedOrphans(std::function<void()> done) {
    // The chosen items are copied, because the search that follows the move empties the groups.
    std::vector<AppUninstaller::Item> chosen;
    if (orphanGroups_) {
        for (const auto& group : *orphanGroups_) {
            for (const auto& item : group.items) {
                if (orphanSelection_.contains(item.path))
                    chosen.push_back(item);
            }
        }
    }
    if (chosen.empty() || !services_.uninstaller) {
        if (done)
            done();
        return;
    }
    host::runThenDeliver(
        services_.lane, services_.mainQueue, lifetime_,
        [uninstaller = services_.uninstaller, chosen](std::stop_token) { return uninstaller->moveToTrash(chosen); },
        [this, done = std::move(done)](AppUninstaller::TrashResult result) mutable {
            report_.setStatusMessage(CleanupReport::trashReport(result.movedBytes, result.failedPaths));
            // Searching again replaces the moved items with what is still there, including items
            // that failed to move, and clears the ticks. The Trash is measured after that, and the
            // callback comes last.
            findOrphans([this, done = std::move(done)]() mutable { remeasureTrash(std::move(done)); });
        });
}

} // namespace corvella
