/*
 * Loads the installed applications, measures their sizes in the background, filters and sorts them
 * for display, and moves the selected ones to the Trash as one batch. A load publishes the list
 * first and fills in missing sizes afterwards, one application at a time, so rows can appear
 * before their sizes are known. Sizes and selection are both tied to an application's path, which
 * lets them survive a reload. A batch uninstall ends by measuring the Trash and then loading the
 * list again, and calls its completion only after both.
 */
#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Cleanup/CleanupText.h"

#include <algorithm>
#include <map>

namespace corvella {

namespace {

constexpr const char* context = "corvella::CleanupViewModel";

// QT_TRANSLATE_NOOP only marks these strings for translation and leaves them in English; the
// lookup happens in text() when a report is built. Its context has to match the one named here.
const char* const movedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Moved %1 to the Trash.");
const char* const skippedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Skipped because open: %1.");
const char* const failedText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel", "Could not move: %1");
const char* const keptText = QT_TRANSLATE_NOOP("corvella::CleanupViewModel",
                                               "Files left by an app that could not be moved were kept.");

QString text(const char* english) {
    return AppLocale::text(context, english);
}

// Joins at most count names and gives no sign of the rest: five names with a count of 3 yield the
// first three. A count above the size takes them all.
QString joined(const std::vector<std::string>& names, std::size_t count) {
    QStringList parts;
    for (std::size_t i = 0; i < std::min(count, names.size()); ++i)
        parts << QString::fromStdString(names[i]);
    return parts.join(QStringLiteral(", "));
}

// Strips spaces and tabs at both ends. For "  ab " the first kept index is 2 and the last is 3, so
// 3 - 2 + 1 = 2 characters remain. Blank text becomes empty, which filteredAndSorted reads as no
// filter.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

void CleanupViewModel::setInstalledApps(std::vector<AppUninstaller::InstalledApp> apps) {
    // Every new list is announced.
    installedApps_ = std::move(apps);
    emit installedAppsChanged();
}

// Like the setters below, it signals only on a real change, so setting the same value twice does
// not make observers refresh again.
void CleanupViewModel::setIsLoadingApps(bool value) {
    if (value == isLoadingApps_)
        return;
    isLoadingApps_ = value;
    emit isLoadingAppsChanged();
}

void CleanupViewModel::setIsMeasuringApps(bool value) {
    if (value == isMeasuringApps_)
        return;
    isMeasuringApps_ = value;
    emit isMeasuringAppsChanged();
}

void CleanupViewModel::setIsUninstallingApps(bool value) {
    if (value == isUninstallingApps_)
        return;
    isUninstallingApps_ = value;
    emit isUninstallingAppsChanged();
}

void CleanupViewModel::setAppQuery(std::string query) {
    if (query == appQuery_)
        return;
    appQuery_ = std::move(query);
    emit appQueryChanged();
}

void CleanupViewModel::setAppSort(AppSort sort) {
    if (sort == appSort_)
        return;
    appSort_ = sort;
    emit appSortChanged();
}

void CleanupViewModel::setAppSelection(PathSet selection) {
    if (selection == appSelection_)
        return;
    appSelection_ = std::move(selection);
    emit appSelectionChanged();
}

// Calls done after both the listing and the measuring. When a load is already running, or there is
// no uninstaller, done is called at once and nothing new starts, so it does not mean that the
// running load has finished.
void CleanupViewModel::loadInstalledApps(std::function<void()> done) {
    if (isLoadingApps_ || !services_.uninstaller) {
        if (done)
            done();
        return;
    }
    setIsLoadingApps(true);
    runOffMain([uninstaller = services_.uninstaller] { return uninstaller->installedApps(); },
               [this, done = std::move(done)](std::vector<AppUninstaller::InstalledApp> fresh) mutable {
                   // Points into installedApps_, so it may be used only until setInstalledApps
                   // replaces that list below.
                   std::map<std::string, const AppUninstaller::InstalledApp*> old;
                   for (const auto& app : installedApps_)
                       old.emplace(app.path, &app);
                   PathSet listed;
                   for (auto& app : fresh) {
                       if (const auto found = old.find(app.path); found != old.end()) {
                           // Carries known sizes over, so a reload neither blanks them nor
                           // measures those applications again.
                           app.appBytes = found->second->appBytes;
                           app.leftoverBytes = found->second->leftoverBytes;
                       }
                       listed.insert(app.path);
                   }
                   setInstalledApps(std::move(fresh));
                   // Drops selected paths that are no longer listed: a selection of A and B with
                   // only B and C listed leaves B. set_intersection needs both sets in sorted
                   // order.
                   PathSet kept;
                   std::set_intersection(appSelection_.begin(), appSelection_.end(), listed.begin(), listed.end(),
                                         std::inserter(kept, kept.end()));
                   setAppSelection(std::move(kept));
                   setIsLoadingApps(false);
                   // An earlier measurement is still running, so this load ends here instead of
                   // starting a second one beside it.
                   if (isMeasuringApps_) {
                       if (done)
                           done();
                       return;
                   }
                   // Copies, since the worker reads them while installedApps_ may change. If A
                   // already has a size and B and C have none, only B and C are measured.
                   std::vector<AppUninstaller::InstalledApp> unsized;
                   for (const auto& app : installedApps_) {
                       if (!app.appBytes)
                           unsized.push_back(app);
                   }
                   setIsMeasuringApps(true);
                   std::weak_ptr<int> alive = alive_;
                   // Runs through the executor directly because measuring reports many results,
                   // not one. Each size is posted back as it comes, and the flag is lowered by a
                   // last post made after measure returns. The alive token guards every post
                   // against a model that is gone.
                   services_.executor([this, alive, unsized = std::move(unsized), uninstaller = services_.uninstaller,
                                       done = std::move(done)]() mutable {
                       uninstaller->measure(unsized, uninstaller->library(),
                                            [this, alive](const std::string& path, std::int64_t appBytes,
                                                          std::int64_t leftoverBytes) {
                                                postIfAlive(alive, [this, path, appBytes, leftoverBytes] {
                                                    setSize(appBytes, leftoverBytes, path);
                                                });
                                            });
                       postIfAlive(alive, [this, done = std::move(done)] {
                           setIsMeasuringApps(false);
                           if (done)
                               done();
                       });
                   });
               });
}

// The list may have been replaced while the measurement ran, so the row is looked up by path and a
// missing one is ignored. The bundle's size is announced before the leftovers' size: with 100 and
// 20 bytes on a new row, rowSize gives 100 at the first signal and 120 at the second.
void CleanupViewModel::setSize(std::int64_t appBytes, std::int64_t leftoverBytes, const std::string& path) {
    const auto row = std::find_if(installedApps_.begin(), installedApps_.end(),
                                  [&](const AppUninstaller::InstalledApp& app) { return app.path == path; });
    if (row == installedApps_.end())
        return;
    const auto index = row - installedApps_.begin();
    row->appBytes = appBytes;
    emit installedAppsChanged();
    installedApps_[static_cast<std::size_t>(index)].leftoverBytes = leftoverBytes;
    emit installedAppsChanged();
}

// No value means not measured yet, which differs from a size of zero. Unknown leftovers count as 0
// once the bundle itself has a size.
std::optional<std::int64_t> CleanupViewModel::rowSize(const AppUninstaller::InstalledApp& app) {
    if (!app.appBytes)
        return std::nullopt;
    return *app.appBytes + app.leftoverBytes.value_or(0);
}

std::vector<AppUninstaller::InstalledApp>
CleanupViewModel::filteredAndSorted(std::vector<AppUninstaller::InstalledApp> apps, const std::string& query,
                                    AppSort sort) {
    // Case and outer blanks in the query do not matter, and the query may match anywhere in the
    // name.
    const std::string wanted = CleanupText::lowerCased(trimmed(query));
    if (!wanted.empty()) {
        std::erase_if(apps, [&](const AppUninstaller::InstalledApp& app) {
            return CleanupText::lowerCased(app.name).find(wanted) == std::string::npos;
        });
    }
    // The sorts are stable, so applications that compare equal keep the order of the incoming
    // list.
    switch (sort) {
    case AppSort::name:
        std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
            return CleanupText::standardCompare(a.name, b.name) < 0;
        });
        break;
    case AppSort::size:
        std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
            return rowSize(a).value_or(-1) > rowSize(b).value_or(-1);
        });
        break;
    case AppSort::lastUsed:
        // Never opened, or not recorded: first, as the oldest.
        std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
            return a.lastUsed.has_value() ? b.lastUsed.has_value() && *a.lastUsed < *b.lastUsed
                                          : b.lastUsed.has_value();
        });
        break;
    }
    return apps;
}

std::vector<AppUninstaller::InstalledApp> CleanupViewModel::shownApps() const {
    return filteredAndSorted(installedApps_, appQuery_, appSort_);
}

// Sums over the whole list, not the filtered one, so a selected application hidden by the query
// still counts. Unmeasured ones add 0.
std::int64_t CleanupViewModel::selectedAppsBytes() const {
    std::int64_t total = 0;
    for (const auto& app : installedApps_) {
        if (appSelection_.contains(app.path))
            total += rowSize(app).value_or(0);
    }
    return total;
}

// Works on copies of the selected rows taken now, so later changes to the list or the selection do
// not alter the batch.
void CleanupViewModel::uninstallSelectedApps(std::function<void()> done) {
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
    struct Outcome {
        std::int64_t movedBytes = 0;
        std::vector<std::string> skipped;
        std::vector<std::string> failed;
        bool keptLeftovers = false;
    };
    runOffMain(
        [uninstaller = services_.uninstaller, bundles = services_.bundles, chosen] {
            Outcome outcome;
            const std::string library = uninstaller->library();
            for (const auto& app : chosen) {
                // Asked for each application just before its own files move, since one could have
                // been opened while earlier ones were being moved. An open one is skipped and the
                // batch goes on.
                if (!runningCopies(bundles, app.bundleID).empty()) {
                    outcome.skipped.push_back(app.name);
                    continue;
                }
                auto items = uninstaller->items(app.path, app.bundleID, app.name, library);
                // Files matched only by the name are reviewed one application at a time; and while
                // another copy lives, what is named after the identifier is its data too.
                const bool shared = !uninstaller->otherLiveCopies(app.bundleID, app.path).empty();
                // With a bundle, a file matched by identifier and a file matched by name, the
                // first two stay; when another copy lives, only the bundle stays.
                std::erase_if(items, [shared](const AppUninstaller::Item& item) {
                    return !item.isAppBundle && (item.matchedByName || shared);
                });
                const auto result = uninstaller->moveToTrash(items);
                outcome.movedBytes += result.movedBytes;
                outcome.failed.insert(outcome.failed.end(), result.failedPaths.begin(), result.failedPaths.end());
                outcome.keptLeftovers = outcome.keptLeftovers || !result.keptPaths.empty();
            }
            return outcome;
        },
        [this, done = std::move(done)](Outcome outcome) mutable {
            QString report = text(movedText).arg(QString::fromStdString(reportBytes(outcome.movedBytes)));
            if (!outcome.skipped.empty())
                report += QLatin1Char(' ') + text(skippedText).arg(joined(outcome.skipped, outcome.skipped.size()));
            // Skipped applications are all listed by name, but at most three failed paths are
            // shown, which keeps the report short.
            if (!outcome.failed.empty())
                report += QLatin1Char(' ') + text(failedText).arg(joined(outcome.failed, 3));
            if (outcome.keptLeftovers)
                report += QLatin1Char(' ') + text(keptText);
            setStatusMessage(report.toStdString());
            // Clears the ticks of skipped and failed applications too; they have to be selected
            // again for another try.
            setAppSelection({});
            setIsUninstallingApps(false);
            remeasureTrash([this, done = std::move(done)]() mutable { loadInstalledApps(std::move(done)); });
        });
}

} // namespace corvella
