/*
 * Delivers scripted mouse events to the observers subscribed at that moment, each of which stays
 * registered until its subscription ends.
 */
#include "Host/Simulated/SimulatedDragMonitor.h"

namespace corvella::host {

Subscription SimulatedDragMonitor::monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) {
    if (!available)
        return {};
    const int id = nextId_++;
    observers_.emplace(id, std::move(observer));
    ++installed_;
    return Subscription([this, id] { observers_.erase(id); });
}

void SimulatedDragMonitor::send(GlobalMouseEvent event) {
    // A copy, because an observer may subscribe or unsubscribe during the call; the lookup skips
    // those removed meanwhile.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers) {
        if (observers_.count(id))
            observer(event);
    }
}

} // namespace corvella::host
