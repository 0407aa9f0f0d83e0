#include "Host/Linux/LinuxDragMonitor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace corvella::host {

Subscription LinuxDragMonitor::monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) {
    (void)observer;
    return {};
}

double LinuxDragMonitor::desktopHeight() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

DropZonePoint LinuxDragMonitor::pointerLocation() const {
    const QPoint p = QCursor::pos();
    return DesktopCoordinates::pointFromTopLeft(p.x(), p.y(), desktopHeight());
}

std::vector<DropZoneScreen> LinuxDragMonitor::screens() const {
    const double height = desktopHeight();
    std::vector<DropZoneScreen> result;
    QList<QScreen*> all = QGuiApplication::screens();
    // The primary screen first, as the desktop's main screen.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && all.removeOne(primary))
        all.prepend(primary);
    for (const QScreen* screen : all) {
        const QRect frame = screen->geometry();
        const QRect visible = screen->availableGeometry();
        DropZoneScreen entry;
        entry.frame = DesktopCoordinates::fromTopLeft(frame.x(), frame.y(), frame.width(), frame.height(), height);
        entry.visibleFrame =
            DesktopCoordinates::fromTopLeft(visible.x(), visible.y(), visible.width(), visible.height(), height);
        // No screen here has a camera housing in its top edge.
        result.push_back(entry);
    }
    return result;
}

} // namespace corvella::host
