/*
 * Draws one measured quantity over a time window, under a header with the title, the current or
 * hovered value, and the hovered time. `setData` replaces samples, window and hover together,
 * refreshes the header and schedules a repaint. The pointer changes nothing here directly: mouse
 * events only emit a date, and the hover appears once the owner passes a date back through
 * `setData`. Painting and axis labels share `plotRect`, `yTop`, `valueMarks` and `timeMark`, which
 * keeps the text aligned with the grid lines.
 */
#include "CorvellaApp/System/HistoryChartView.h"

#include "CorvellaCore/System/SystemHistoryStore.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvella {

namespace {

QString clockTime(Date time) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time.secondsSince1970 * 1000));
    return QLocale().toString(at.time(), QLocale::ShortFormat);
}

// About `count` round steps between 0 and `top`.
double niceStep(double top, int count) {
    const double raw = top / std::max(count, 1);
    // Written as a negation so that NaN is caught along with zero and negative values, for which
    // the logarithm below has no usable result.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // Takes the first round step not below the raw one. For a top of 100 and a count of 3, raw is
    // 33.3 and the magnitude 10, so 10, 20 and 25 are too small and the step is 50.
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (factor * magnitude >= raw)
            return factor * magnitude;
    }
    return 10 * magnitude;
}

} // namespace

HistoryChartView::HistoryChartView(const QString& title, QString unit, QColor color, std::optional<double> fixedTop,
                                   HistoryChart::ValueOf valueOf, QWidget* parent)
    : QWidget(parent), unit_(std::move(unit)), color_(color), fixedTop_(fixedTop), valueOf_(std::move(valueOf)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("chartTitle"));
    QFont titleFont = titleLabel->font();
    titleFont.setWeight(QFont::DemiBold);
    // A font sized in pixels reports -1 points, and Qt accepts only positive point sizes.
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 0.85);
    titleLabel->setFont(titleFont);
    titleLabel->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(titleLabel);
    header->addStretch(1);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("chartValue"));
    QFont valueFont = value_->font();
    valueFont.setWeight(QFont::DemiBold);
    valueFont.setStyleHint(QFont::Monospace);
    value_->setFont(valueFont);
    header->addWidget(value_);
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("chartTime"));
    time_->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(time_);
    layout->addLayout(header);
    // Reserves the space the chart is painted in; `plotRect` measures the same height up from the
    // widget's bottom edge.
    layout->addSpacing(chartHeight);
    setAccessibleName(title);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HistoryChartView::setData(const std::vector<SystemSample>& samples, Date windowStart, Date end,
                               std::optional<Date> hovered) {
    samples_ = samples;
    windowStart_ = windowStart;
    end_ = end;
    // The hover comes as a date and is matched to the new samples each time, so it never refers to
    // a sample that has since been replaced.
    hoveredSample_ = hovered ? HistoryChart::nearestSample(samples_, *hovered) : std::nullopt;
    const std::optional<double> shown = HistoryChart::shownValue(samples_, hoveredSample_, valueOf_);
    // Rounds to a whole number, so 62.5 shows as 63. Values that are not finite leave the label
    // empty, as rounding them to an integer has no defined result.
    value_->setText(shown && std::isfinite(*shown) ? QString::number(std::llround(*shown)) + unit_ : QString());
    time_->setText(hoveredSample_ ? clockTime(hoveredSample_->time) : QString());
    time_->setVisible(hoveredSample_.has_value());
    std::vector<double> values;
    for (const SystemSample& sample : samples_) {
        if (const auto value = valueOf_(sample))
            values.push_back(*value);
    }
    setAccessibleDescription(summary(values, unit_));
    update();
}

QString HistoryChartView::summary(const std::vector<double>& values, const QString& unit) {
    const std::optional<HistoryChart::SummaryFigures> figures = HistoryChart::summaryFigures(values);
    if (!figures)
        return tr("No data");
    return tr("Now %1%2, lowest %3%4, highest %5%6")
        .arg(figures->now)
        .arg(unit)
        .arg(figures->lowest)
        .arg(unit)
        .arg(figures->highest)
        .arg(unit);
}

QFont HistoryChartView::axisFont() const {
    QFont small = font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.75);
    return small;
}

std::vector<double> HistoryChartView::valueMarks() const {
    // About three value marks.
    const double top = std::max(yTop(), 1e-9);
    const double step = niceStep(top, 3);
    std::vector<double> marks;
    // The small tolerance keeps the mark at the very top when repeated addition lands slightly
    // above it. A top of 100 with a step of 50 gives 0, 50 and 100.
    for (double mark = 0; mark <= top + 1e-9; mark += step)
        marks.push_back(mark);
    return marks;
}

Date HistoryChartView::timeMark(int mark) const {
    const double span = std::max(end_.secondsSince1970 - windowStart_.secondsSince1970, 1.0);
    // The extra half in the divisor puts the last mark half an interval before the window's end
    // instead of on the plot's right edge. The span is at least one second, so the marks stay
    // apart even for an empty window.
    return Date::fromSecondsSince1970(windowStart_.secondsSince1970 + span * mark / (timeMarkCount + 0.5));
}

std::vector<HistoryChartView::AxisLabel> HistoryChartView::axisLabels() const {
    const QRectF plot = plotRect();
    const QFontMetricsF metrics(axisFont());
    const double lineHeight = std::ceil(metrics.height());
    std::vector<AxisLabel> labels;
    // Keeps the division below defined when the scale's top is zero.
    const double top = std::max(yTop(), 1e-9);
    for (const double mark : valueMarks()) {
        // Must stay the same mapping as `yOf` in `paintEvent`, or the labels drift from their grid
        // lines. The y axis points down, hence the subtraction: a mark of 50 under a top of 100
        // sits at half height.
        const double y = plot.bottom() - std::clamp(mark / top, 0.0, 1.0) * plot.height();
        const QString text = QString::number(mark, 'g', 4);
        labels.push_back({text, QRectF(plot.right() + 4, y - lineHeight / 2, std::ceil(metrics.horizontalAdvance(text)),
                                       lineHeight)});
    }
    const double span = std::max(end_.secondsSince1970 - windowStart_.secondsSince1970, 1.0);
    std::vector<QString> times;
    std::vector<HistoryChart::AxisMark> marks;
    for (int mark = 1; mark <= timeMarkCount; ++mark) {
        const Date at = timeMark(mark);
        times.push_back(clockTime(at));
        // Pushed in step with `times`, because the indices returned by `spacedMarks` are used for
        // both lists.
        marks.push_back({plot.left() + (at.secondsSince1970 - windowStart_.secondsSince1970) / span * plot.width(),
                         std::ceil(metrics.horizontalAdvance(times.back()))});
    }
    // Two spaces at least between two times; a time that would come nearer is left out.
    const double gap = metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    for (const std::size_t i : HistoryChart::spacedMarks(marks, 0, plot.right() + 2, gap))
        labels.push_back({times[i], QRectF(marks[i].centre - marks[i].width / 2, plot.bottom() + 2, marks[i].width,
                                           lineHeight)});
    return labels;
}

double HistoryChartView::yTop() const {
    if (fixedTop_)
        return *fixedTop_;
    // Without a fixed top the scale follows the samples, so it can change with each `setData`.
    std::vector<double> values;
    for (const SystemSample& sample : samples_) {
        if (const auto value = valueOf_(sample))
            values.push_back(*value);
    }
    return HistoryChart::temperatureTop(values);
}

QRectF HistoryChartView::plotRect() const {
    const QRectF all(0, height() - chartHeight, width(), chartHeight);
    // Room for the value labels on the right and the time labels below.
    return all.adjusted(0, 4, -28, -16);
}

void HistoryChartView::paintEvent(QPaintEvent* event) {
    // skip
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const double span = std::max(end_.secondsSince1970 - windowStart_.secondsSince1970, 1.0);
    const double top = std::max(yTop(), 1e-9);
    const auto xOf = [&](Date time) {
        return plot.left() + (time.secondsSince1970 - windowStart_.secondsSince1970) / span * plot.width();
    };
    const auto yOf = [&](double value) {
        return plot.bottom() - std::clamp(value / top, 0.0, 1.0) * plot.height();
    };

    QColor grid = palette().color(QPalette::WindowText);
    grid.setAlphaF(0.12);
    painter.setPen(QPen(grid, 1));
    for (const double mark : valueMarks()) {
        const double y = yOf(mark);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    for (int mark = 1; mark <= timeMarkCount; ++mark) {
        const double x = xOf(timeMark(mark));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // The label boxes were measured with this font, so drawing with another one could overflow
    // them.
    painter.setFont(axisFont());
    for (const AxisLabel& label : axisLabels())
        painter.drawText(label.box, Qt::AlignCenter, label.text);
    const QColor labels = palette().color(QPalette::PlaceholderText);

    // Samples without a finite value are removed before the split into runs. The line then bridges
    // a short dropout but breaks where the remaining samples lie too far apart, and the loop below
    // can dereference each value without a check.
    std::vector<SystemSample> points;
    for (const SystemSample& sample : samples_) {
        const std::optional<double> value = valueOf_(sample);
        if (value && std::isfinite(*value))
            points.push_back(sample);
    }
    painter.setPen(QPen(color_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const std::vector<SystemSample>& run : SystemHistoryStore::runs(points, maxGapSeconds)) {
        // A path with a single point has no segment to stroke, so a lone sample is drawn as a dot.
        if (run.size() == 1) {
            painter.setBrush(color_);
            painter.setPen(Qt::NoPen);
            // A point mark of symbol size 16 is a dot of about 4.5 points across.
            painter.drawEllipse(QPointF(xOf(run.front().time), yOf(*valueOf_(run.front()))), 2.25, 2.25);
            // Restores the line's pen and clears the brush; with the brush left on, the next run's
            // path would be filled as an area.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(color_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            continue;
        }
        QPainterPath path;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const QPointF at(xOf(run[i].time), yOf(*valueOf_(run[i])));
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.drawPath(path);
    }
    if (hoveredSample_) {
        QColor rule = labels;
        rule.setAlphaF(0.5);
        painter.setPen(QPen(rule, 1));
        // The rule stands at the matched sample's time, not at the pointer, so it agrees with the
        // value and time in the header.
        const double x = xOf(hoveredSample_->time);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
}

void HistoryChartView::mouseMoveEvent(QMouseEvent* event) {
    const QRectF plot = plotRect();
    // Over the header or the axis labels there is no hover. The width check also guards the
    // division below.
    if (!plot.contains(event->position()) || plot.width() <= 0) {
        emit hoveredChanged(std::nullopt);
        return;
    }
    const double span = end_.secondsSince1970 - windowStart_.secondsSince1970;
    // The inverse of `xOf`: with a plot from 0 to 272 and a window of 600 seconds, a pointer at
    // 136 gives 0.5, which is 300 seconds after the start.
    const double fraction = (event->position().x() - plot.left()) / plot.width();
    emit hoveredChanged(Date::fromSecondsSince1970(windowStart_.secondsSince1970 + fraction * span));
}

void HistoryChartView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // No move events arrive once the pointer has left the widget, so the hover has to be ended
    // here.
    emit hoveredChanged(std::nullopt);
}

} // namespace corvella
