/*
 * Draws a checkable button by hand as a rounded track with a round knob, taking its colours from
 * the palette and its state from QAbstractButton, which does the toggling.
 */
#include "CorvellaApp/Widgets/MiniSwitch.h"

#include <QPainter>

namespace corvella {

namespace {

constexpr int trackWidth = 26;
constexpr int trackHeight = 15;
constexpr int knobInset = 2;

} // namespace

MiniSwitch::MiniSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MiniSwitch::sizeHint() const {
    return {trackWidth, trackHeight};
}

void MiniSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the 1-pixel focus outline falls inside the widget: 26
    // by 15 becomes 25 by 14, with a radius of 7.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;

    QColor off = palette().color(QPalette::WindowText);
    off.setAlphaF(0.25);
    QColor fill = isChecked() ? palette().color(QPalette::Highlight) : off;
    // Halves the opacity the state gave: the off track goes from 0.25 to 0.125.
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    // At the hinted size the knob is 14 - 4 = 10 across; its left edge is at 2.5 when off and at
    // 25.5 - 2 - 10 = 13.5 when on.
    const double knob = track.height() - 2 * knobInset;
    const double x = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + knobInset, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRoundedRect(track, radius, radius);
    }
}

} // namespace corvella
