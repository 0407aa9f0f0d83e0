/*
 * Keeps a row's selected state in a field and a matching dynamic property, and paints a
 * translucent highlight from the field.
 */
#include "CorvellaApp/Clipboard/ClipboardRow.h"

#include <QPainter>

namespace corvella {

ClipboardRow::ClipboardRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("clipboardRow"));
    setProperty("selected", false);
}

void ClipboardRow::setSelected(bool selected) {
    // An unchanged state returns early, so it schedules no repaint.
    if (selected == selected_)
        return;
    selected_ = selected;
    setProperty("selected", selected);
    update();
}

void ClipboardRow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!selected_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Alpha 51 of 255 is 20% opacity, so the background shows through.
    painter.setBrush(QColor(10, 132, 255, 51));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace corvella
