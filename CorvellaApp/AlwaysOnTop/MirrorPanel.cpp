#include "CorvellaApp/AlwaysOnTop/MirrorPanel.h"

#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvella {

MirrorPanel::MirrorPanel(std::function<void()> onClick, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("windowMirror"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // The corners outside a window's rounding are see-through in its picture, as on screen.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void MirrorPanel::setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void MirrorPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), palette().window());
    } else {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect(), picture_);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QRect badge = badgeRect(size());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().highlight());
    painter.drawEllipse(badge);
    symbolIcon("pin.circle.fill", QPalette::HighlightedText).paint(&painter, badge.adjusted(3, 3, -3, -3));
}

QRect MirrorPanel::badgeRect(QSize panel) {
    // The bottom-right corner: the top edge is the window's title bar, whose buttons (close first
    // of all) the badge must leave free, at whichever side the desktop puts them.
    return {panel.width() - badgeInset - badgeSize, panel.height() - badgeInset - badgeSize, badgeSize,
            badgeSize};
}

void MirrorPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onClick_)
        onClick_();
}

} // namespace corvella
