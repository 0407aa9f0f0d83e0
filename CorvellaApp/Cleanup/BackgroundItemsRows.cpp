/*
 * Decides from a loaded row which status line and which control it gets, and puts rows in order.
 */
#include "CorvellaApp/Cleanup/BackgroundItemsRows.h"

#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/LaunchItems.h"

#include <algorithm>

namespace corvella::BackgroundItemsRows {

using Row = BackgroundItemsService::Row;

Status status(const Row& row) {
    // A missing program outranks the rest: an orphan that is also disabled reads as programGone.
    if (row.isOrphan)
        return Status::programGone;
    if (row.isDisabled)
        return Status::turnedOff;
    if (!row.memoryBytes && !row.pid)
        return Status::notRunning;
    if (!row.memoryBytes)
        return Status::running;
    return Status::runningWithMemory;
}

bool canMoveToTrash(const Row& row) {
    return row.isOrphan && row.item.scope != LaunchItem::Scope::appAgent &&
           row.item.scope != LaunchItem::Scope::appDaemon && !LaunchItems::appBundle(row.item.plistPath);
}

Control control(const Row& row) {
    if (row.isOrphan)
        return canMoveToTrash(row) ? Control::moveToTrash : Control::none;
    // The one scope that setEnabled() of the service accepts; a switch on another would be refused
    // there.
    if (row.item.scope == LaunchItem::Scope::userAgent)
        return Control::toggle;
    return Control::none;
}

std::vector<Row> sorted(std::vector<Row> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // A row owned by Zeta is compared as Zeta, even when its label starts with com.a.
        return CleanupText::standardCompare(a.ownerName.value_or(a.item.label), b.ownerName.value_or(b.item.label)) < 0;
    });
    return rows;
}

} // namespace corvella::BackgroundItemsRows
