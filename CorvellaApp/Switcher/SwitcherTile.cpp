/*
 * Paints one switcher item by hand, without child widgets: highlight first, then the picture or
 * large icon, then the caption row. The setters only store a value and schedule a repaint, and
 * `paintEvent` works out the whole arrangement from the current members each time.
 */
#include "CorvellaApp/Switcher/SwitcherTile.h"

#include "CorvellaCore/Switcher/SwitcherPanelLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvella {

SwitcherTile::SwitcherTile(SwitcherItem item, QIcon icon, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), icon_(std::move(icon)) {
    setFixedSize(static_cast<int>(SwitcherPanelLayout::tileWidth), static_cast<int>(SwitcherPanelLayout::tileHeight));
    setObjectName(QStringLiteral("switcherTile_") + QString::fromStdString(item_.id()));
    setAccessibleName(QString::fromStdString(item_.title));
}

void SwitcherTile::setSelected(bool selected) {
    // The panel calls this on every tile at each selection change; the early return limits
    // repainting to the tiles that really change.
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void SwitcherTile::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void SwitcherTile::mousePressEvent(QMouseEvent* event) {
    // Reports at the press, without waiting for the release; other buttons do nothing.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void SwitcherTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    // The 2-pixel pen is centred on the outline, so one pixel of margin keeps the whole stroke
    // inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (selected_) {
        QColor fill = accent;
        fill.setAlphaF(0.35f);
        painter.setBrush(fill);
        painter.setPen(QPen(accent, 2));
        painter.drawRoundedRect(bounds, 10, 10);
    }

    constexpr int inset = 6;
    const QRectF pictureArea(inset, inset, width() - 2 * inset, pictureHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 46));
    painter.drawRoundedRect(pictureArea, 8, 8);
    if (!picture_.isNull()) {
        const QRectF room = pictureArea.adjusted(4, 4, -4, -4);
        // Fits the picture into the room without distortion. In a 200-wide tile the room is 180 ×
        // 102, so a 1600 × 1000 picture becomes 163.2 × 102 and is centred with its left edge at
        // 18.4.
        QSizeF shown = QSizeF(picture_.size()).scaled(room.size(), Qt::KeepAspectRatio);
        const QRectF target(room.center().x() - shown.width() / 2, room.center().y() - shown.height() / 2,
                            shown.width(), shown.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 6, 6);
        // Confines the rounded clip to the picture; left in place, it would cut off the caption
        // drawn later.
        painter.save();
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture_);
        painter.restore();
    } else if (!icon_.isNull()) {
        const QRect iconRect(static_cast<int>(pictureArea.center().x()) - iconSize / 2,
                             static_cast<int>(pictureArea.center().y()) - iconSize / 2, iconSize, iconSize);
        icon_.paint(&painter, iconRect);
    }

    // For a height of 150, the row starts at 6 + 110 + 6 = 122 and is 22 high, so the small icon
    // sits at 125 and the text starts at 6 + 16 + 5 = 27.
    const int rowTop = inset + pictureHeight + 6;
    const int rowHeight = height() - rowTop - inset;
    int textLeft = inset;
    if (!icon_.isNull()) {
        icon_.paint(&painter, QRect(inset, rowTop + (rowHeight - smallIconSize) / 2, smallIconSize, smallIconSize));
        textLeft += smallIconSize + 5;
    }
    QFont caption = font();
    // One point smaller than the widget's font but at least 7. The lower bound also covers a font
    // sized in pixels, whose point size reads as -1.
    caption.setPointSizeF(std::max(caption.pointSizeF() - 1, 7.0));
    painter.setFont(caption);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect textRect(textLeft, rowTop, width() - textLeft - inset, rowHeight);
    const QString title =
        painter.fontMetrics().elidedText(QString::fromStdString(item_.title), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

} // namespace corvella
