/*
 * Draws a faint full-width capsule and, over it, a fill whose width and colour both follow
 * percent_. The stored number stays as given; limits are applied only while painting.
 */
#include "CorvellaApp/MenuBar/PanelStatBar.h"

#include "CorvellaApp/System/StatBar.h"
#include "CorvellaCore/System/SystemCardRules.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvella {

PanelStatBar::PanelStatBar(double percent, QWidget* parent) : QWidget(parent), percent_(percent) {
    setFixedHeight(barHeight);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelStatBar::setPercent(double percent) {
    // NaN differs from itself, so a plain comparison would repaint on each repeated NaN. Two NaNs
    // count as the same here.
    const bool same = std::isnan(percent) ? std::isnan(percent_) : percent == percent_;
    if (same)
        return;
    percent_ = percent;
    update();
}

void PanelStatBar::paintEvent(QPaintEvent*) {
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
    // Nothing to fill, so the track stays bare.
    if (width <= 0)
        return;
    // Without the clip a very short fill, say 1 point wide, would poke out of the track's rounded
    // left end.
    QPainterPath capsule;
    capsule.addRoundedRect(track, radius, radius);
    painter.setClipPath(capsule);
    painter.setBrush(statColor(SystemCardRules::loadColor(percent_), palette()));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), width, track.height()), radius, radius);
}

} // namespace corvella
