/*
 * Reports mouse presses on a transparent window that lies under the others. The constructor sets
 * the window's type and focus behaviour, cover() sizes and shows it, and each press runs the
 * stored callback.
 */
#include "CorvellaApp/Widgets/DesktopClickCatcher.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace corvella {

DesktopClickCatcher::DesktopClickCatcher(std::function<void()> clicked, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      clicked_(std::move(clicked)) {
    setObjectName(QStringLiteral("desktopClickCatcher"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // The desktop's own layer: below every window, out of the task bar, the overview and window
    // cycling.
    setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    // Closing only hides the window, so its owner can call cover() again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// The virtual geometry spans all screens of the desktop. Without a primary screen the old geometry
// stays.
void DesktopClickCatcher::cover() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->virtualGeometry());
    show();
    lower();
}

void DesktopClickCatcher::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (clicked_)
        clicked_();
}

void DesktopClickCatcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode overwrites the pixels with transparency; with the default mode, painting a
    // transparent colour would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
}

} // namespace corvella
