#pragma once

// Qt's headers first: moc cannot read <compare> (through Date.h) before a standard header that
// sets up the library's configuration.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "CorvellaCore/System/HistoryChart.h"
#include "CorvellaCore/System/SystemSample.h"

#include <optional>
#include <vector>

class QLabel;

namespace corvella {

// One chart of the history card: its title with the shown value (and the pointed time), over a plot
// of the samples' values from the start to the end of the window. Points less than three minutes
// apart join into one line; a lone point is a dot. Pointing into the plot reports the time under
// the pointer; the card hands that time to every chart, which then marks the nearest sample.
class HistoryChartView : public QWidget {
    Q_OBJECT

public:
    static constexpr int chartHeight = 110;
    // Points further apart than this start a new line.
    static constexpr double maxGapSeconds = 180;
    // The times marked under the plot, as many as their labels leave room for.
    static constexpr int timeMarkCount = 4;

    HistoryChartView(const QString& title, QString unit, QColor color, std::optional<double> fixedTop,
                     HistoryChart::ValueOf valueOf, QWidget* parent = nullptr);

    void setData(const std::vector<SystemSample>& samples, Date windowStart, Date end, std::optional<Date> hovered);

    // The text read out for the chart: the last, lowest and highest values, or that there are none.
    static QString summary(const std::vector<double>& values, const QString& unit);

    // A label drawn beside the plot: a value mark on the right or a time mark below, in its box.
    struct AxisLabel {
        QString text;
        QRectF box;
    };
    // The labels as they are drawn at the current size: the time marks spaced by their measured
    // widths, leaving out those that would run together.
    std::vector<AxisLabel> axisLabels() const;
    // The font of those labels.
    QFont axisFont() const;

signals:
    void hoveredChanged(std::optional<corvella::Date> time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF plotRect() const;
    // The values the grid lines mark, from 0 up.
    std::vector<double> valueMarks() const;
    // The time of the grid line `mark` (1 to timeMarkCount).
    Date timeMark(int mark) const;
    double yTop() const;

    QString unit_;
    QColor color_;
    std::optional<double> fixedTop_;
    HistoryChart::ValueOf valueOf_;
    std::vector<SystemSample> samples_;
    Date windowStart_;
    Date end_;
    std::optional<SystemSample> hoveredSample_;
    QLabel* value_;
    QLabel* time_;
};

} // namespace corvella
