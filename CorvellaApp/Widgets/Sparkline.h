#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

namespace corvella {

// A small chart of recent values with no axes: a smooth curve through every value, `height` points
// high and as wide as it is given. With fewer than two values it draws nothing and is hidden, so
// it takes no room in a layout. A value that is not a number counts as 0.
class Sparkline final : public QWidget {
    Q_OBJECT

public:
    enum class Look {
        // A line 1.5 points wide in the colour, on a scale from the lowest value to the highest
        // (a flat run sits in the middle), kept 1 point in from the sides and 2 from the top and
        // bottom.
        line,
        // The area under the curve filled in the colour at 35% opacity, on a fixed scale of 0 to
        // 100 (values held inside it) from the bottom edge to 1 point below the top; the curve
        // stays inside the scale between the values.
        percentArea,
    };

    Sparkline(Look look, int height, QColor color, QWidget* parent = nullptr);

    Look look() const { return look_; }
    const std::vector<double>& values() const { return values_; }
    QColor color() const { return color_; }
    // Each repaints only when the values or the colour are other ones.
    void setValues(std::vector<double> values);
    void setColor(QColor color);

    // Whether a chart of these values is drawn at all.
    static bool shows(const std::vector<double>& values) { return values.size() >= 2; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QColor color_;
    std::vector<double> values_;
};

} // namespace corvella
