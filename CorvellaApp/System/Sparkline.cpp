/*
 * Draws a list of values as one smooth line scaled to their own lowest and highest. Setting
 * different values or another colour schedules a repaint, and painting works on a cleaned copy, so
 * values() still returns what was given.
 */
#include "CorvellaApp/System/Sparkline.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvella {

Sparkline::Sparkline(std::vector<double> values, QColor color, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), color_(color) {
    setFixedHeight(chartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Sparkline::setValues(std::vector<double> values, QColor color) {
    if (values == values_ && color == color_)
        return;
    values_ = std::move(values);
    color_ = color;
    update();
}

void Sparkline::paintEvent(QPaintEvent*) {
    std::vector<double> values;
    // A NaN or an infinity would spoil the range and every point computed from it, so it is drawn
    // as 0.
    for (double value : values_)
        values.push_back(std::isfinite(value) ? value : 0.0);
    if (values.size() < 2)
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double span = *high - *low;
    const QRectF area = QRectF(rect()).adjusted(1, 2, -1, -2);
    auto point = [&](std::size_t i) {
        const double x = area.left() + area.width() * static_cast<double>(i) / static_cast<double>(values.size() - 1);
        // Of 10, 20 and 30 the middle value has share 0.5. Equal values have no span to divide by
        // and run along the middle.
        const double share = span > 0 ? (values[i] - *low) / span : 0.5;
        return QPointF(x, area.bottom() - share * area.height());
    };
    // A Catmull-Rom curve through every point, as cubic segments.
    QPainterPath path(point(0));
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        // The ends have no neighbour on one side, so the end point stands in for it.
        const QPointF p0 = point(i == 0 ? 0 : i - 1);
        const QPointF p1 = point(i);
        const QPointF p2 = point(i + 1);
        const QPointF p3 = point(std::min(i + 2, values.size() - 1));
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, 1.5));
    painter.drawPath(path);
}

} // namespace corvella
