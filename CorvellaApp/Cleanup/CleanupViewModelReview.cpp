/*
 * Reviews one application before it is uninstalled: checks that it may be removed, lists its files
 * with suggested ticks, and moves the ticked ones to the Trash unless it is open. A review starts
 * from a path in prepareUninstall or from an application already removed in showLeftovers, and
 * both lead to listReviewItems. Each start, and each clearing, raises reviewGeneration_;
 * background answers carry the number they began with, and one that no longer matches is not
 * applied to the current review.
 */
#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Cleanup/CleanupText.h"
#include "Host/AppBundles.h"
#include "Host/FileTree.h"

#include <filesystem>
#include <variant>

namespace corvella {

namespace {

constexpr const char* context = "corvella::CleanupViewModel";

const char* const linkReason = QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                                                 "%1 is a link or sits inside another app, so it isn't removed here.");
const char* const notBundleReason =
    QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                      "%1 isn't an application bundle. Only application bundles can be uninstalled here.");
const char* const systemReason = QT_TRANSLATE_NOOP(
    "corvella::CleanupViewModel", "%1 is part of the system or is Corvella itself, so it isn't removed here.");
const char* const skippedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Skipped because open: %1.");
const char* const keptText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                                               "Files left by an app that could not be moved were kept.");

QString text(const char* english) {
    return AppLocale::text(context, english);
}

// Why an application is not reviewed: the English reason and the name it names.
struct Refusal {
    // Stays in English until prepareUninstall translates it, so examine can run off the main
    // thread without touching the translations.
    const char* reason;
    std::string name;
};

// Needs at least one character before the suffix: "A.APP" passes, while a folder named just ".app"
// does not.
bool endsWithApp(const std::string& name) {
    return name.size() > 4 && CleanupText::lowerCased(name.substr(name.size() - 4)) == ".app";
}

// Looks at every part of the path, not just the last. Callers pass the parent folder, because the
// application's own name would otherwise match: for /Applications/A.app/Contents/B.app the parent
// contains A.app.
bool insideBundle(const std::filesystem::path& folder) {
    for (const auto& part : folder) {
        if (endsWithApp(part.string()))
            return true;
    }
    return false;
}

// A missing key and a value that is not text both give no value.
std::optional<std::string> textValue(const PropertyValue::Dictionary& info, const char* key) {
    if (const auto found = info.find(key); found != info.end() && found->second.text())
        return *found->second.text();
    return std::nullopt;
}

// What is at `path`: the application to review, or why it is not reviewed. Links, bundles inside
// other bundles and system places are recognised on the resolved folder, so that a linked parent
// folder, a doubled slash or an upper-case suffix changes nothing.
std::variant<Refusal, CleanupViewModel::UninstallApp> examine(const std::string& path, const host::FileTree* files,
                                                              const host::AppBundles* bundles) {
    // "/Applications//A.app/" becomes "/Applications/A.app/", which has no file name because of
    // the last slash; taking the parent path then gives "/Applications/A.app", with the stem "A".
    const std::filesystem::path lexical = std::filesystem::path(path).lexically_normal();
    std::filesystem::path bundlePath = lexical;
    if (!bundlePath.has_filename())
        bundlePath = bundlePath.parent_path();
    const std::string stem = bundlePath.stem().string();
    const std::filesystem::path parent = bundlePath.parent_path();
    // Only the parent is resolved. Resolving the whole path would follow a link at the bundle
    // itself and hide that it is one, so that is tested separately.
    const auto resolvedParent = files ? files->resolved(parent) : std::nullopt;
    const bool isLink = files && files->isSymbolicLink(bundlePath);
    if (isLink || insideBundle(parent) || (resolvedParent && insideBundle(*resolvedParent)))
        return Refusal{linkReason, stem};

    // The real location of the bundle, or the given one when the parent could not be resolved. The
    // property list is read from here.
    const std::string real = ((resolvedParent ? *resolvedParent : parent) / bundlePath.filename()).string();
    const auto info = bundles ? bundles->readPropertyList(real + "/Contents/Info.plist") : std::nullopt;
    const std::optional<std::string> bundleID = info ? textValue(*info, "CFBundleIdentifier") : std::nullopt;
    // An application bundle is a folder named "….app" whose Contents/Info.plist names it.
    if (!endsWithApp(bundlePath.filename().string()) || !bundleID)
        return Refusal{notBundleReason, bundlePath.filename().string()};
    // Both spellings are tested, since a link can make a protected place look ordinary in one of
    // them. This comes after the bundle test because it needs the identifier.
    if (AppLeftovers::isProtected(bundleID, real) || AppLeftovers::isProtected(bundleID, lexical.string()) ||
        AppLeftovers::isOwnIdentifier(*bundleID))
        return Refusal{systemReason, stem};
    // Keeps the path as it was given, only tidied, and prefers the bundle's own name over the
    // folder's.
    return CleanupViewModel::UninstallApp{bundlePath.string(), *bundleID,
                                          textValue(*info, "CFBundleName").value_or(stem),
                                          textValue(*info, "CFBundleShortVersionString"), false};
}

} // namespace

// Returns the process of every running bundle with this identifier, wherever it lies, ignoring
// case. No bundle service gives an empty list, which callers read as not running. It reads
// property lists, so its callers here run it off the main thread.
std::vector<std::int32_t> CleanupViewModel::runningCopies(const host::AppBundles* bundles,
                                                          const std::string& bundleID) {
    std::vector<std::int32_t> pids;
    if (!bundles)
        return pids;
    const std::string wanted = CleanupText::lowerCased(bundleID);
    std::map<std::string, bool> matches; // by bundle path, each read once
    for (const auto& running : bundles->runningBundles()) {
        auto found = matches.find(running.bundlePath);
        if (found == matches.end()) {
            const auto info = bundles->readPropertyList(running.bundlePath + "/Contents/Info.plist");
            const auto id = info ? textValue(*info, "CFBundleIdentifier") : std::nullopt;
            // An unreadable property list is remembered as no match. Two processes from one bundle
            // path share one read, yet both are returned.
            found = matches.emplace(running.bundlePath, id && CleanupText::lowerCased(*id) == wanted).first;
        }
        if (found->second)
            pids.push_back(running.pid);
    }
    return pids;
}

void CleanupViewModel::setUninstallApp(std::optional<UninstallApp> app) {
    if (app == uninstallApp_)
        return;
    uninstallApp_ = std::move(app);
    emit uninstallAppChanged();
}

void CleanupViewModel::setUninstallItems(std::vector<AppUninstaller::Item> items) {
    if (items == uninstallItems_)
        return;
    uninstallItems_ = std::move(items);
    emit uninstallItemsChanged();
}

void CleanupViewModel::setUninstallSelection(PathSet selection) {
    if (selection == uninstallSelection_)
        return;
    uninstallSelection_ = std::move(selection);
    emit uninstallSelectionChanged();
}

void CleanupViewModel::setIsFindingLeftovers(bool value) {
    if (value == isFindingLeftovers_)
        return;
    isFindingLeftovers_ = value;
    emit isFindingLeftoversChanged();
}

void CleanupViewModel::setUninstallRefusal(std::optional<std::string> refusal) {
    if (refusal == uninstallRefusal_)
        return;
    uninstallRefusal_ = std::move(refusal);
    emit uninstallRefusalChanged();
}

void CleanupViewModel::setUninstallAppIsRunning(bool value) {
    if (value == uninstallAppIsRunning_)
        return;
    uninstallAppIsRunning_ = value;
    emit uninstallAppIsRunningChanged();
}

// The page lowers this after switching tabs. While it is still raised, raising it again sends no
// signal.
void CleanupViewModel::setOpensUninstallTab(bool value) {
    if (value == opensUninstallTab_)
        return;
    opensUninstallTab_ = value;
    emit opensUninstallTabChanged();
}

// The path may arrive after the model is gone, so the token is tested before any member is used.
void CleanupViewModel::chooseAppToUninstall() {
    if (!services_.chooseApplication)
        return;
    std::weak_ptr<int> alive = alive_;
    services_.chooseApplication([this, alive](const std::string& path) {
        if (!alive.expired())
            prepareUninstall(path);
    });
}

// Clears the earlier results at once, but the earlier application stays set until examine has
// answered. A refusal then removes it and shows the reason instead.
void CleanupViewModel::prepareUninstall(const std::string& path, std::function<void()> done) {
    setOrphanGroups(std::nullopt);
    setOrphanSelection({});
    setUninstallItems({});
    setUninstallSelection({});
    setUninstallRefusal(std::nullopt);
    const std::uint64_t generation = ++reviewGeneration_;
    runOffMain([path, files = services_.files, bundles = services_.bundles] { return examine(path, files, bundles); },
               [this, generation, done = std::move(done)](std::variant<Refusal, UninstallApp> outcome) mutable {
                   // If A is chosen as review 5 and B as review 6 before A's answer arrives, 5 no
                   // longer matches and A is dropped. Its done is still called, so the caller does
                   // not wait forever.
                   if (generation != reviewGeneration_) {
                       if (done)
                           done();
                       return;
                   }
                   if (const auto* refusal = std::get_if<Refusal>(&outcome)) {
                       setUninstallApp(std::nullopt);
                       setUninstallRefusal(
                           text(refusal->reason).arg(QString::fromStdString(refusal->name)).toStdString());
                       if (done)
                           done();
                       return;
                   }
                   // Has to come before the next calls: both the running check and the listing
                   // read uninstallApp_.
                   setUninstallApp(std::get<UninstallApp>(std::move(outcome)));
                   refreshUninstallAppIsRunning();
                   setIsFindingLeftovers(true);
                   listReviewItems(std::move(done));
               });
}

// Starts a review for an application whose bundle is already gone. An identifier without a record
// changes nothing, not even the tab.
void CleanupViewModel::showLeftovers(const std::string& bundleID, std::function<void()> done) {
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
    // Makes answers for the earlier review stale before the new application is set.
    ++reviewGeneration_;
    setUninstallApp(UninstallApp{removed->path, removed->app.bundleID, removed->app.name, std::nullopt, true});
    refreshUninstallAppIsRunning();
    setIsFindingLeftovers(true);
    listReviewItems(std::move(done));
}

// Takes the current generation and does not raise it, so a caller starting a review has to raise
// it first. The caller also raises the busy flag, which is lowered here when the listing ends or
// cannot start.
void CleanupViewModel::listReviewItems(std::function<void()> done) {
    if (!uninstallApp_ || !services_.uninstaller) {
        setIsFindingLeftovers(false);
        if (done)
            done();
        return;
    }
    const std::uint64_t generation = reviewGeneration_;
    // Counts listings that are still running, including outdated ones. With an old and a new one
    // under way, the old one ending leaves 1, so the busy flag stays up for the new one. After a
    // review is cleared, the last outdated listing brings it to 0 and lowers the flag.
    ++listingsInFlight_;
    struct Listing {
        std::vector<AppUninstaller::Item> items;
        bool sharedWithLiveCopy = false;
    };
    runOffMain(
        [uninstaller = services_.uninstaller, app = *uninstallApp_] {
            const std::string library = uninstaller->library();
            Listing listing;
            // A removed application has no bundle to list, so only its leftovers are looked for.
            listing.items = app.isRemoved ? uninstaller->leftovers(app.bundleID, app.name, library)
                                          : uninstaller->items(app.path, app.bundleID, app.name, library);
            listing.sharedWithLiveCopy = !uninstaller->otherLiveCopies(app.bundleID, app.path).empty();
            return listing;
        },
        [this, generation, done = std::move(done)](Listing listing) {
            --listingsInFlight_;
            if (generation != reviewGeneration_) {
                // Another review started meanwhile: these items are not its own.
                if (listingsInFlight_ == 0)
                    setIsFindingLeftovers(false);
            } else {
                PathSet ticked;
                // Items matched only by name are listed but left without a tick, because another
                // application's files could carry the same name. The user can still tick them.
                for (const auto& item : listing.items) {
                    // While another copy of the application lives, what is named after its
                    // identifier is that copy's data too: only the bundle is ticked.
                    if (item.isAppBundle || (!item.matchedByName && !listing.sharedWithLiveCopy))
                        ticked.insert(item.path);
                }
                setUninstallItems(std::move(listing.items));
                setUninstallSelection(std::move(ticked));
                setIsFindingLeftovers(false);
            }
            if (done)
                done();
        });
}

// Asks again whether the reviewed application is open. The answer is stored only while the same
// review is on, so one about an earlier application cannot mark the current one.
void CleanupViewModel::refreshUninstallAppIsRunning(std::function<void()> done) {
    if (!uninstallApp_) {
        setUninstallAppIsRunning(false);
        if (done)
            done();
        return;
    }
    const std::uint64_t generation = reviewGeneration_;
    runOffMain([bundles = services_.bundles, id = uninstallApp_->bundleID] { return !runningCopies(bundles, id).empty(); },
               [this, generation, done = std::move(done)](bool running) {
                   if (generation == reviewGeneration_)
                       setUninstallAppIsRunning(running);
                   if (done)
                       done();
               });
}

// Asks every running copy to end and does not wait. The running flag is not changed here;
// refreshUninstallAppIsRunning has to be called to see the result.
void CleanupViewModel::quitUninstallApp() {
    if (!uninstallApp_ || !services_.bundles)
        return;
    services_.executor([bundles = services_.bundles, id = uninstallApp_->bundleID] {
        for (const std::int32_t pid : runningCopies(bundles, id))
            bundles->terminate(pid);
    });
}

std::int64_t CleanupViewModel::selectedUninstallBytes() const {
    std::int64_t total = 0;
    for (const auto& item : uninstallItems_) {
        if (uninstallSelection_.contains(item.path))
            total += item.bytes;
    }
    return total;
}

// Moves the ticked items of the current review. If the application is open, nothing moves, the
// review and its ticks stay, and the report says that it was skipped.
void CleanupViewModel::uninstallSelected(std::function<void()> done) {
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
    struct Outcome {
        bool running = false;
        AppUninstaller::TrashResult result;
    };
    runOffMain(
        [uninstaller = services_.uninstaller, bundles = services_.bundles, id = uninstallApp_->bundleID, chosen] {
            // Checked again right before moving: an open application writes its files back.
            if (!runningCopies(bundles, id).empty())
                return Outcome{true, {}};
            return Outcome{false, uninstaller->moveToTrash(chosen)};
        },
        [this, generation, name = uninstallApp_->name, done = std::move(done)](Outcome outcome) mutable {
            if (outcome.running) {
                // The report is written in either case, but the flag belongs to the review on
                // screen and is left alone if that has changed.
                if (generation == reviewGeneration_)
                    setUninstallAppIsRunning(true);
                setStatusMessage(text(skippedText).arg(QString::fromStdString(name)).toStdString());
                if (done)
                    done();
                return;
            }
            std::string report = trashReport(outcome.result.movedBytes, outcome.result.failedPaths);
            if (!outcome.result.keptPaths.empty())
                report += " " + text(keptText).toStdString();
            setStatusMessage(std::move(report));
            // A review opened while the items moved stays open.
            if (generation == reviewGeneration_)
                clearUninstall();
            // Runs in sequence: the Trash is measured, then the applications are loaded again, and
            // done is passed on to that last step.
            remeasureTrash([this, done = std::move(done)]() mutable { loadInstalledApps(std::move(done)); });
        });
}

// Raising the generation makes pending examinations, listings and running checks stale, so none of
// them can fill the cleared review again. The busy flag is left to a listing still under way.
void CleanupViewModel::clearUninstall() {
    ++reviewGeneration_;
    setUninstallApp(std::nullopt);
    setUninstallItems({});
    setUninstallSelection({});
    setUninstallRefusal(std::nullopt);
}

} // namespace corvella
