/*
 * Turns a row into what a list shows of it: a status, the control it offers, a title and a place
 * in the order. No function here keeps state or asks the system anything, so the answers are as
 * old as the row. The control rests on the trash rule, and the order rests on the title.
 */
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsRows.h"

#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/LaunchItems.h"

#include <algorithm>

namespace corvella::BackgroundItemsRows {

using Row = BackgroundItemsService::Row;

Status status(const Row& row) {
    if (row.isOrphan)
        return Status::programGone;
    if (row.isDisabled)
        return Status::turnedOff;
    if (!row.isStateKnown)
        return Status::stateUnknown;
    // A footprint alone is enough to count as running with memory; only a row with neither value
    // is called not running.
    if (!row.memoryBytes && !row.pid)
        return Status::notRunning;
    if (!row.memoryBytes)
        return Status::running;
    return Status::runningWithMemory;
}

bool canMoveToTrash(const Row& row) {
    if (LaunchItem::isSessionItem(row.item.scope))
        return row.isOrphan && (row.item.scope == LaunchItem::Scope::userUnit ||
                                row.item.scope == LaunchItem::Scope::userAutostart);
    return row.isOrphan && row.item.scope != LaunchItem::Scope::appAgent &&
           row.item.scope != LaunchItem::Scope::appDaemon && !LaunchItems::appBundle(row.item.plistPath);
}

Control control(const Row& row) {
    if (row.isOrphan)
        return canMoveToTrash(row) ? Control::moveToTrash : Control::none;
    // load() sets the switchable flag on session rows alone, so the user's own launch agents are
    // let in by scope.
    if (row.item.scope == LaunchItem::Scope::userAgent || row.isSwitchable)
        return Control::toggle;
    return Control::none;
}

const std::string& title(const Row& row) {
    if (row.ownerName)
        return *row.ownerName;
    return row.displayName ? *row.displayName : row.item.label;
}

std::vector<Row> sorted(std::vector<Row> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return CleanupText::standardCompare(title(a), title(b)) < 0; });
    return rows;
}

} // namespace corvella::BackgroundItemsRows
