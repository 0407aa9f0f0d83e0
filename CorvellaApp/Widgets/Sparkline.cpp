/*
 * Keeps a run of values and paints them as one smooth path, either a stroked line or a filled
 * area. setValues() sets the visibility from the number of values and asks for a repaint when they
 * differ. paintEvent() then turns each value into a share of the height, spaces the points evenly
 * across the width and joins them with cubic segments. Both test shows() first, so the drawing can
 * rely on two points or more.
 */
#include "CorvellaApp/Widgets/Sparkline.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvella {

Sparkline::Sparkline(Look look, int height, QColor color, QWidget* parent)
    : QWidget(parent), look_(look), color_(color) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setVisible(false);
}

void Sparkline::setValues(std::vector<double> values) {
    // Hidden widgets take no room in the layout.
    setVisible(shows(values));
    if (values == values_)
        return;
    values_ = std::move(values);
    update();
}

void Sparkline::setColor(QColor color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void Sparkline::paintEvent(QPaintEvent*) {
    if (!shows(values_))
        return;
    const bool filled = look_ == Look::percentArea;
    std::vector<double> values;
    values.reserve(values_.size());
    // Infinities and NaN become 0 before the lowest value is sought, so in a line of positive
    // values they pull the scale down to 0.
    for (double value : values_)
        values.push_back(std::isfinite(value) ? value : 0.0);
    const QRectF area = filled ? QRectF(rect()).adjusted(0, 1, 0, 0) : QRectF(rect()).adjusted(1, 2, -1, -2);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double span = *high - *low;
    auto share = [&](double value) {
        if (filled)
            return std::clamp(value, 0.0, 100.0) / 100.0;
        // On a scale from 20 to 60 a value of 30 gives 0.25; equal values have no span to divide
        // by and get 0.5.
        return span > 0 ? (value - *low) / span : 0.5;
    };
    // At least 1, since shows() asked for two values, so point() does not divide by zero.
    const std::size_t last = values.size() - 1;
    auto point = [&](std::size_t i) {
        const double x = area.left() + area.width() * static_cast<double>(i) / static_cast<double>(last);
        return QPointF(x, area.bottom() - share(values[i]) * area.height());
    };

    // A Catmull-Rom curve through every point, as cubic segments; an area starts and ends on the
    // baseline.
    QPainterPath path(filled ? QPointF(area.left(), area.bottom()) : point(0));
    if (filled)
        path.lineTo(point(0));
    for (std::size_t i = 0; i < last; ++i) {
        // At either end the missing neighbour is replaced by the end point itself: with last = 3,
        // segment 2 uses points 1, 2, 3 and 3.
        const QPointF p0 = point(i == 0 ? 0 : i - 1);
        const QPointF p1 = point(i);
        const QPointF p2 = point(i + 1);
        const QPointF p3 = point(std::min(i + 2, last));
        QPointF c1 = p1 + (p2 - p0) / 6.0;
        QPointF c2 = p2 - (p3 - p1) / 6.0;
        // A cubic stays within the range of its control points, so holding those is enough: for 0,
        // 100, 100 the second segment's c1 would lie near 116.7 and is brought back to 100.
        if (filled) {
            // Keep the curve inside the scale between points at its ends.
            c1.setY(std::clamp(c1.y(), area.top(), area.bottom()));
            c2.setY(std::clamp(c2.y(), area.top(), area.bottom()));
        }
        path.cubicTo(c1, c2, p2);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drops from the last point to the baseline and closes along it to the start, so the fill has
    // a flat bottom.
    if (filled) {
        path.lineTo(QPointF(area.right(), area.bottom()));
        path.closeSubpath();
        painter.setPen(Qt::NoPen);
        QColor fill = color_;
        fill.setAlphaF(0.35);
        painter.setBrush(fill);
    } else {
        painter.setPen(QPen(color_, 1.5));
    }
    painter.drawPath(path);
}

} // namespace corvella
