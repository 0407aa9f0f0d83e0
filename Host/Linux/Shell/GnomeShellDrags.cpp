/*
 * Turns the extension's drag signals into left-button events for the observers, and keeps the
 * drag's types, change count and last pointer for them to ask between or during events.
 */
#include "Host/Linux/Shell/GnomeShellDrags.h"

#include "Host/Linux/Shell/GnomeShellWindowTools.h"

#include <chrono>

namespace corvella::host {

GnomeShellDrags::GnomeShellDrags(GnomeShellWindowTools& tools) {
    connections_.push_back(
        QObject::connect(&tools, &GnomeShellWindowTools::dragBegan, [this](const QStringList& types) {
            // Sent before the types and the count change, so an observer of the press still reads
            // the previous drag's values.
            deliver(GlobalMouseEvent::Type::leftDown);
            types_.clear();
            for (const QString& type : types)
                types_.push_back(type.toStdString());
            ++changeCount_;
        }));
    connections_.push_back(QObject::connect(&tools, &GnomeShellWindowTools::dragMoved, [this](int x, int y) {
        pointer_ = std::pair<int, int>{x, y};
        deliver(GlobalMouseEvent::Type::leftDragged);
    }));
    connections_.push_back(QObject::connect(&tools, &GnomeShellWindowTools::dragEnded, [this] {
        // Cleared first, so observers of the release already find no pointer.
        pointer_.reset();
        deliver(GlobalMouseEvent::Type::leftUp);
    }));
}

GnomeShellDrags::~GnomeShellDrags() {
    // The lambdas capture `this` without a receiver object, so Qt would keep calling them after
    // this object is gone.
    for (const QMetaObject::Connection& connection : connections_)
        QObject::disconnect(connection);
}

Subscription GnomeShellDrags::monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) {
    const int id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    return Subscription([this, id] { observers_.erase(id); });
}

void GnomeShellDrags::deliver(GlobalMouseEvent::Type type) {
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // An observer may end its own subscription while it is called.
    const auto observers = observers_;
    // Going over a copy keeps the iteration valid; an observer added meanwhile hears from the next
    // event on.
    for (const auto& [id, observer] : observers)
        if (observers_.count(id))
            observer(GlobalMouseEvent{.type = type, .timestamp = now});
}

} // namespace corvella::host
