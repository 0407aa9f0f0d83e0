#include "CorvellaApp/Widgets/AllDesktopsFilter.h"

#include "Host/WindowServer.h"

#include <QEvent>
#include <QWidget>

namespace corvella {

AllDesktopsFilter::AllDesktopsFilter(QWidget& panel, host::WindowServer& windowServer)
    : QObject(&panel), windowServer_(windowServer) {
    setObjectName(QStringLiteral("allDesktopsFilter"));
}

void AllDesktopsFilter::install(QWidget& panel, host::WindowServer& windowServer) {
    panel.installEventFilter(new AllDesktopsFilter(panel, windowServer));
}

bool AllDesktopsFilter::eventFilter(QObject* watched, QEvent* event) {
    // A widget's show event comes after its native window is made and before the window is mapped.
    if (event->type() == QEvent::Show && watched == parent()) {
        auto* panel = static_cast<QWidget*>(watched);
        if (panel->isWindow() && panel->internalWinId() != 0)
            (void)windowServer_.showOnAllDesktops(static_cast<std::uint64_t>(panel->internalWinId()));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvella
