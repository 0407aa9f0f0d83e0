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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void MirrorPanel::setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void MirrorPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(rect(), picture_);
    const QRect badge(width() - badgeInset - badgeSize, badgeInset, badgeSize, badgeSize);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().highlight());
    painter.drawEllipse(badge);
    symbolIcon("pin.circle.fill", QPalette::HighlightedText).paint(&painter, badge.adjusted(3, 3, -3, -3));
}

void MirrorPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onClick_)
        onClick_();
}

} // namespace corvella
