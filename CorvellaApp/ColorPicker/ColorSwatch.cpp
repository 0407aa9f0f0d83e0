/*
 * Draws a color as a disc that works as a button, with an optional pin badge. A click or a menu
 * choice goes through the controller to copy the color, and copied() is emitted afterwards so that
 * the owner can respond. Clicks count only inside the circle, matching what is painted.
 */
#include "CorvellaApp/ColorPicker/ColorSwatch.h"

#include "CorvellaApp/ColorPicker/ColorPickerController.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace corvella {

// The cast values must lie in 0 to 255, the range QColor takes; with no alpha given, the result is
// opaque.
QColor toQColor(const PickedColor& color) {
    return QColor(static_cast<int>(color.red), static_cast<int>(color.green), static_cast<int>(color.blue));
}

ColorSwatch::ColorSwatch(const PickedColor& color, int size, ColorPickerController& colorPicker,
                         ExtraItems extra, QWidget* parent)
    : QAbstractButton(parent), color_(color), size_(size), colorPicker_(colorPicker),
      extra_(std::move(extra)) {
    setObjectName(QStringLiteral("colorSwatch"));
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, so the hex value is what a tooltip and a screen reader
    // offer.
    const QString hex = QString::fromStdString(color.hex());
    setToolTip(hex);
    setAccessibleName(hex);
    connect(this, &QAbstractButton::clicked, this, [this] {
        colorPicker_.copy(color_);
        emit copied(std::nullopt);
    });
}

QMenu* ColorSwatch::makeContextMenu() {
    auto* menu = new QMenu(this);
    for (const ColorFormat format : allCases<ColorFormat>()) {
        const std::string text = color_.string(format);
        menu->addAction(QString::fromStdString(text), this, [this, format] {
            colorPicker_.copy(color_, format);
            emit copied(format);
        });
    }
    // Added even when there are no further items; QMenu by default does not show a separator that
    // ends the menu.
    menu->addSeparator();
    if (extra_)
        extra_(*menu);
    return menu;
}

void ColorSwatch::setBadged(bool badged) {
    if (badged == badged_)
        return;
    badged_ = badged;
    update();
}

void ColorSwatch::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu();
    // popup() returns at once, so the menu has to live on after this function; the attribute
    // deletes it when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Compares squared distances from the centre, which avoids a square root. At size 20 the radius is
// 10: point (3, 3) gives 49 + 49 = 98, within 100, and hits; (2, 2) gives 128 and misses.
bool ColorSwatch::hitButton(const QPoint& position) const {
    const QPointF centre = QRectF(rect()).center();
    const double radius = size_ / 2.0;
    const QPointF offset = QPointF(position) - centre;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.15);
    painter.setBrush(toQColor(color_));
    painter.setPen(QPen(border, 1));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (badged_)
        paintBadge(painter);
}

void ColorSwatch::paintBadge(QPainter& painter) const {
    // A dark disc with a white pin, tucked into the bottom trailing corner of the swatch.
    const double diameter = std::max(8.0, size_ * 0.45);
    const QRectF disc(width() - diameter, height() - diameter, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 153));
    painter.drawEllipse(disc);
    const QPointF centre = disc.center();
    // The pin is drawn in eighths of the disc, so it scales along. At size 16 the minimum diameter
    // of 8 applies and a unit is 1; at size 40 the diameter is 18 and a unit is 2.25.
    const double unit = diameter / 8.0;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(centre.x(), centre.y() - unit), 1.6 * unit, 1.6 * unit);
    painter.setPen(QPen(Qt::white, std::max(1.0, 0.8 * unit), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(centre.x(), centre.y()), QPointF(centre.x(), centre.y() + 2.6 * unit));
}

} // namespace corvella
