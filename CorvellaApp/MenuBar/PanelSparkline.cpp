/*
 * Fills the area under a smooth curve through the stored values, spread evenly over the widget's
 * width. setValues decides whether the chart is visible, and paintEvent turns each value into a
 * point and joins the points with cubic segments.
 */
#include "CorvellaApp/MenuBar/PanelSparkline.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvella {

PanelSparkline::PanelSparkline(QWidget* parent) : QWidget(parent) {
    setFixedHeight(chartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // There are no values yet; setValues shows the chart once it has two.
    setVisible(false);
}

void PanelSparkline::setValues(std::vector<double> values) {
    // Counted before the move, which may leave the argument empty.
    const bool shows = values.size() >= 2;
    values_ = std::move(values);
    // Hidden widgets take no room in the layout.
    setVisible(shows);
    update();
}

void PanelSparkline::paintEvent(QPaintEvent*) {
    if (values_.size() < 2)
        return;
    const QRectF area = QRectF(rect()).adjusted(0, 1, 0, 0);
    // At least 1 after the check above, so point can divide by it.
    const std::size_t last = values_.size() - 1;
    auto point = [&](std::size_t i) {
        double value = values_[i];
        // NaN would pass through clamp unchanged and spoil the path; infinities are drawn at the
        // baseline too.
        if (!std::isfinite(value))
            value = 0;
        // In an area 25 points high, a value of 40 becomes 0.4 and lies 10 points above the
        // bottom.
        const double share = std::clamp(value, 0.0, 100.0) / 100.0;
        const double x = area.left() + area.width() * static_cast<double>(i) / static_cast<double>(last);
        return QPointF(x, area.bottom() - share * area.height());
    };
    // A Catmull-Rom curve through every point, as cubic segments, closed down to the baseline.
    QPainterPath path(QPointF(area.left(), area.bottom()));
    path.lineTo(point(0));
    for (std::size_t i = 0; i < last; ++i) {
        // The ends have no outer neighbour, so the end point stands in for it: the first segment
        // uses p0 = p1 and the last one p3 = p2.
        const QPointF p0 = point(i == 0 ? 0 : i - 1);
        const QPointF p1 = point(i);
        const QPointF p2 = point(i + 1);
        const QPointF p3 = point(std::min(i + 2, last));
        QPointF c1 = p1 + (p2 - p0) / 6.0;
        QPointF c2 = p2 - (p3 - p1) / 6.0;
        // Keep the curve inside the scale between points at its ends.
        c1.setY(std::clamp(c1.y(), area.top(), area.bottom()));
        c2.setY(std::clamp(c2.y(), area.top(), area.bottom()));
        path.cubicTo(c1, c2, p2);
    }
    path.lineTo(QPointF(area.right(), area.bottom()));
    path.closeSubpath();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill(0x0a, 0x84, 0xff);
    fill.setAlphaF(0.35);
    painter.setBrush(fill);
    painter.drawPath(path);
}

} // namespace corvella
