/*
 * Finds files left behind by applications that are gone, grouped, and moves the selected ones to
 * the Trash. Opening this list closes any single-application review, and starting such a review
 * closes this list. After a move the search is run again, so the groups show what is really left,
 * and then the Trash is measured.
 */
#include "CorvellaApp/Cleanup/CleanupViewModel.h"

namespace corvella {

// No value means the section is closed, while an empty list means it is open with nothing to show.
// The two compare as different, so opening it sends a signal.
void CleanupViewModel::setOrphanGroups(std::optional<std::vector<AppUninstaller::OrphanGroup>> groups) {
    if (groups == orphanGroups_)
        return;
    orphanGroups_ = std::move(groups);
    emit orphanGroupsChanged();
}

void CleanupViewModel::setOrphanSelection(PathSet selection) {
    if (selection == orphanSelection_)
        return;
    orphanSelection_ = std::move(selection);
    emit orphanSelectionChanged();
}

void CleanupViewModel::setIsFindingOrphans(bool value) {
    if (value == isFindingOrphans_)
        return;
    isFindingOrphans_ = value;
    emit isFindingOrphansChanged();
}

void CleanupViewModel::findOrphans(std::function<void()> done) {
    clearUninstall();
    setOrphanSelection({});
    // An empty list, not none: the section opens at once, busy.
    setOrphanGroups(std::vector<AppUninstaller::OrphanGroup>{});
    setIsFindingOrphans(true);
    // Without an uninstaller the section stays open and empty, and is no longer busy.
    if (!services_.uninstaller) {
        setIsFindingOrphans(false);
        if (done)
            done();
        return;
    }
    runOffMain([uninstaller = services_.uninstaller] { return uninstaller->orphans(uninstaller->library()); },
               [this, done = std::move(done)](std::vector<AppUninstaller::OrphanGroup> groups) {
                   setOrphanGroups(std::move(groups));
                   setIsFindingOrphans(false);
                   if (done)
                       done();
               });
}

std::int64_t CleanupViewModel::selectedOrphanBytes() const {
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

// Selected items are gathered across all groups into one move, so the report covers them together.
void CleanupViewModel::trashSelectedOrphans(std::function<void()> done) {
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
    runOffMain([uninstaller = services_.uninstaller, chosen] { return uninstaller->moveToTrash(chosen); },
               [this, done = std::move(done)](AppUninstaller::TrashResult result) mutable {
                   setStatusMessage(trashReport(result.movedBytes, result.failedPaths));
                   // Clears the selection and replaces the groups, so items that could not be
                   // moved are listed again only if the search still finds them.
                   findOrphans([this, done = std::move(done)]() mutable { remeasureTrash(std::move(done)); });
               });
}

} // namespace corvella
