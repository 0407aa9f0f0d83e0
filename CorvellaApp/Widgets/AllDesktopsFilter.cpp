#include "CorvellaApp/Widgets/AllDesktopsFilter.h"

#include "Host/Host.h"

#include <QEvent>
#include <QWidget>

namespace corvella {

AllDesktopsFilter::AllDesktopsFilter(QWidget& panel) : QObject(&panel) {
    setObjectName(QStringLiteral("allDesktopsFilter"));
}

void AllDesktopsFilter::install(QWidget& panel) {
    panel.installEventFilter(new AllDesktopsFilter(panel));
}

bool AllDesktopsFilter::eventFilter(QObject* watched, QEvent* event) {
    // A widget's show event comes after its native window is made and before the window is mapped.
    if (event->type() == QEvent::Show && watched == parent()) {
        auto* panel = static_cast<QWidget*>(watched);
        if (panel->isWindow() && panel->internalWinId() != 0 && host::isInstalled())
            host::current().windowServer.showOnAllDesktops(
                static_cast<std::uint64_t>(panel->internalWinId()));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvella
