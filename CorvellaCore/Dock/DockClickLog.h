#pragma once

#include "CorvellaCore/Dock/DockClick.h"
#include "CorvellaCore/Dock/DockClickAction.h"

#include <optional>
#include <string>

namespace corvella::DockClickLog {

// The log line of one decided click: the application's identifier ("?" without one), the facts,
// the travel with one decimal, the held time with two, and the action's name. The numbers never
// depend on the locale.
std::string clickLine(const std::optional<std::string>& identifier, const DockClick& click, bool stageManager,
                      DockClickAction action);

// The log line after a minimizing: the application brought forward ("none" without one or
// without an identifier) and whether it became frontmost.
std::string nextAppLine(const std::optional<std::string>& identifier, bool frontmost);

} // namespace corvella::DockClickLog
