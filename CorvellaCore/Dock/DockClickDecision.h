#pragma once

#include "CorvellaCore/Dock/DockClick.h"
#include "CorvellaCore/Dock/DockClickAction.h"
#include "CorvellaCore/Dock/DockClickPreference.h"

namespace corvella {

// The rule that turns one observed Dock click into one action. Pure: no state, no side effect.
namespace DockClickDecision {

// The farthest the pointer may travel, in points, for a press and release to count as a click.
inline constexpr double maxTravel = 4.0;
// A press must be released in less than this many seconds to count as a click.
inline constexpr double maxHeldSeconds = 0.5;

// The action for `click`, given the user's preference and whether Stage Manager is on. A travel or
// held time that is not a number never counts as a click.
DockClickAction decide(const DockClick& click, DockClickPreference preference, bool stageManager);

} // namespace DockClickDecision

} // namespace corvella
