/*
 * Draws a percentage as a rounded bar and turns the shared colour names into concrete colours. The
 * constructor and set() store the figure and its colour; paintEvent() reads both afresh at each
 * paint, so a new value reaches the screen through the update() that set() asks for.
 */
#include "CorvellaApp/Widgets/StatBar.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvella {

QColor statColor(SystemCardRules::StatColor color, const QPalette& palette) {
    using SystemCardRules::StatColor;
    switch (color) {
    case StatColor::primary:
        return palette.color(QPalette::WindowText);
    case StatColor::blue:
        return QColor(0x0a, 0x84, 0xff);
    case StatColor::green:
        return QColor(0x30, 0xc1, 0x59);
    case StatColor::yellow:
        return QColor(0xe6, 0xb4, 0x00);
    case StatColor::orange:
        return QColor(0xff, 0x95, 0x00);
    case StatColor::red:
        return QColor(0xff, 0x3b, 0x30);
    }
    return palette.color(QPalette::WindowText);
}

StatBar::StatBar(double percent, SystemCardRules::StatColor color, int height, QWidget* parent)
    : QWidget(parent), percent_(percent), color_(color) {
    setFixedHeight(height);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatBar::set(double percent, SystemCardRules::StatColor color) {
    // NaN compares unequal even to itself, so without the isnan pair a NaN figure set repeatedly
    // would repaint each time.
    const bool same = color == color_ && (percent == percent_ || (std::isnan(percent) && std::isnan(percent_)));
    if (same)
        return;
    percent_ = percent;
    color_ = color;
    update();
}

void StatBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const double radius = track.height() / 2;
    QColor trackColor = palette().color(QPalette::WindowText);
    trackColor.setAlphaF(0.1);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);

    const double width = track.width() * SystemCardRules::fillFraction(percent_);
    if (width <= 0)
        return;
    // A fill narrower than the track is high gets tighter corners: 2 wide on a height of 6, its
    // horizontal radius is cut from 3 to 1. The clip stops it showing outside the track's rounder
    // left end.
    QPainterPath capsule;
    capsule.addRoundedRect(track, radius, radius);
    painter.setClipPath(capsule);
    painter.setBrush(statColor(color_, palette()));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), width, track.height()), radius, radius);
}

} // namespace corvella
