#include "CorvellaApp/ColorPicker/ColorSwatch.h"

#include "CorvellaApp/ColorPicker/ColorPickerController.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace corvella {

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
    const QString hex = QString::fromStdString(color.hex());
    setToolTip(hex);
    setAccessibleName(hex);
    connect(this, &QAbstractButton::clicked, this, [this] { colorPicker_.copy(color_); });
}

QMenu* ColorSwatch::makeContextMenu() {
    auto* menu = new QMenu(this);
    for (const ColorFormat format : allCases<ColorFormat>()) {
        const std::string text = color_.string(format);
        menu->addAction(QString::fromStdString(text), this,
                        [this, format] { colorPicker_.copy(color_, format); });
    }
    menu->addSeparator();
    if (extra_)
        extra_(*menu);
    return menu;
}

void ColorSwatch::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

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
}

} // namespace corvella
