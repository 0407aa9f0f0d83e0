/*
 * Turns the cleanup page's state into what it should show: titles, totals, which state an area is
 * in, which buttons can be pressed. Nothing here keeps state or touches a widget; the functions
 * read their arguments and return a value. Where several conditions can hold at once, the tests
 * run in order and the first match wins, so moving one changes what the user sees.
 */
#include "CorvellaApp/Cleanup/CleanupViewRules.h"

#include "CorvellaApp/Cleanup/Downloads/OldDownloadsModel.h"
#include "CorvellaApp/Cleanup/Junk/JunkFilesModel.h"

#include <QCoreApplication>

namespace corvella::CleanupViewRules {

// Works on its own copy, so the caller's set stays as it was and the result has to be stored.
// Ticking a path twice or unticking an absent one changes nothing.
std::set<std::string> ticked(std::set<std::string> selection, const std::string& path, bool on) {
    if (on)
        selection.insert(path);
    else
        selection.erase(path);
    return selection;
}

const char* tabTitle(Tab tab) {
    switch (tab) {
    case Tab::junk:
        // The macro only marks the text for translation and returns it in English; the caller
        // translates it, with this same context.
        return QT_TRANSLATE_NOOP("corvella::CleanupView", "Junk Files");
    case Tab::largeFiles:
        return QT_TRANSLATE_NOOP("corvella::CleanupView", "Large Files");
    case Tab::oldDownloads:
        return QT_TRANSLATE_NOOP("corvella::CleanupView", "Old Downloads");
    case Tab::uninstall:
        return QT_TRANSLATE_NOOP("corvella::CleanupView", "Uninstall");
    case Tab::backgroundItems:
        return QT_TRANSLATE_NOOP("corvella::CleanupView", "Background Items");
    }
    return "";
}

std::int64_t junkTotal(const std::vector<JunkTarget>& targets,
                       const std::map<std::string, std::int64_t>& sizes) {
    std::int64_t total = 0;
    for (const JunkTarget& target : JunkTarget::withoutNested(targets)) {
        // A location without a measured size is skipped, so the total can still grow while sizes
        // come in.
        if (const auto size = sizes.find(target.path); size != sizes.end())
            total += size->second;
    }
    return total;
}

bool junkCleanEnabled(const JunkFilesModel& model) {
    return !model.junkSelection().empty() && !model.isMeasuring() && !model.isCleaning();
}

LargeFilesState largeFilesState(bool isScanning, bool hasError, bool hasResults, bool hasScanned) {
    if (isScanning)
        return LargeFilesState::scanning;
    if (hasError)
        return LargeFilesState::failed;
    if (hasResults)
        return LargeFilesState::results;
    if (!hasScanned)
        return LargeFilesState::notScanned;
    return LargeFilesState::nothingFound;
}

DownloadsState downloadsState(const OldDownloadsModel& model) {
    if (model.downloadsError())
        return DownloadsState::failed;
    if (!model.oldDownloads().empty())
        return DownloadsState::list;
    if (!model.hasScannedDownloads())
        return DownloadsState::notSearched;
    return DownloadsState::nothingOld;
}

std::vector<DeveloperRow> developerRows(const std::optional<DeveloperToolsCleaner::Status>& status,
                                        const std::optional<DeveloperToolsCleaner::Tool>& running) {
    using Tool = DeveloperToolsCleaner::Tool;
    std::vector<DeveloperRow> rows;
    if (!status)
        return rows;
    if (status->unavailableSimulators) {
        // A count of zero still gives a row, with its button disabled. With 3 simulators while
        // Homebrew runs, this row is shown, not running and not enabled, because any running tool
        // blocks both buttons.
        rows.push_back({Tool::simulators, running == Tool::simulators,
                        *status->unavailableSimulators > 0 && !running});
    }
    if (status->hasHomebrew)
        rows.push_back({Tool::homebrew, running == Tool::homebrew, status->homebrewReclaimable && !running});
    return rows;
}

} // namespace corvella::CleanupViewRules
