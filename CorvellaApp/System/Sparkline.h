#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

namespace corvella {

// A small line chart of recent values: no axes, its range taken from the values, drawn as a
// smooth curve through every point. The page leaves it out when there are fewer than two values.
class Sparkline : public QWidget {
    Q_OBJECT

public:
    static constexpr int chartHeight = 32;

    Sparkline(std::vector<double> values, QColor color, QWidget* parent = nullptr);

    // Repaints only when the values or the colour changed.
    void setValues(std::vector<double> values, QColor color);
    const std::vector<double>& values() const { return values_; }

    // Whether a chart of these values is drawn at all.
    static bool shows(const std::vector<double>& values) { return values.size() >= 2; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    QColor color_;
};

} // namespace corvella
