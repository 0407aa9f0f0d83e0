#pragma once

#include "CorvellaApp/Cleanup/BackgroundItemsService.h"

#include <vector>

namespace corvella::BackgroundItemsRows {

// What a row's status line says, the first that holds.
enum class Status { programGone, turnedOff, notRunning, running, runningWithMemory };
Status status(const BackgroundItemsService::Row& row);

// What a row offers.
enum class Control { moveToTrash, toggle, none };
Control control(const BackgroundItemsService::Row& row);

// The row's list may go to the Trash: its program is gone and the list stands on its own. A list
// inside an application bundle is part of the bundle and stays.
bool canMoveToTrash(const BackgroundItemsService::Row& row);

// Sorted by the owner's name, else the label, as file names are (case ignored, numbers by value);
// equal keys keep their order.
std::vector<BackgroundItemsService::Row> sorted(std::vector<BackgroundItemsService::Row> rows);

} // namespace corvella::BackgroundItemsRows
