#pragma once

#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsService.h"

#include <vector>

namespace corvella::BackgroundItemsRows {

// What a row's status line says, the first that holds.
enum class Status { programGone, turnedOff, stateUnknown, notRunning, running, runningWithMemory };
Status status(const BackgroundItemsService::Row& row);

// What a row offers.
enum class Control { moveToTrash, toggle, none };
Control control(const BackgroundItemsService::Row& row);

// The row's list may go to the Trash: its program is gone and the list stands on its own. A list
// inside an application bundle is part of the bundle and stays; of the session's units and
// autostart entries only the user's own may go.
bool canMoveToTrash(const BackgroundItemsService::Row& row);

// What the row is called: its owner's name, else its own, else its label.
const std::string& title(const BackgroundItemsService::Row& row);

// Sorted by the title, as file names are (case ignored, numbers by value);
// equal keys keep their order.
std::vector<BackgroundItemsService::Row> sorted(std::vector<BackgroundItemsService::Row> rows);

} // namespace corvella::BackgroundItemsRows
