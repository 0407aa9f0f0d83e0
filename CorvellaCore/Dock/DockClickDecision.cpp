#include "CorvellaCore/Dock/DockClickDecision.h"

namespace corvella::DockClickDecision {

DockClickAction decide(const DockClick& click, DockClickPreference preference, bool stageManager) {
    // Stage Manager does not let other applications minimize windows: leave Dock clicks to the system.
    if (stageManager)
        return DockClickAction::none;
    if (click.isExcluded)
        return DockClickAction::none;
    // Written so that a NaN fails both tests.
    if (!(click.travel <= maxTravel))
        return DockClickAction::none;
    if (!(click.heldSeconds < maxHeldSeconds))
        return DockClickAction::none;
    if (click.hasWindowsMinimizedByCorvella && (!click.appWasInFront || click.visibleWindows == 0))
        return DockClickAction::restoreMinimized;
    if (!click.hasWindowsMinimizedByCorvella && !click.appWasInFront)
        return DockClickAction::none;
    if (click.visibleWindows > 0)
        return preference == DockClickPreference::hide ? DockClickAction::hide
                                                       : DockClickAction::minimizeWindows;
    return DockClickAction::none;
}

} // namespace corvella::DockClickDecision
