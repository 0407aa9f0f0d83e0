#pragma once

#include <QWidget>

#include <vector>

namespace corvella {

// The panel's short history chart: a blue area 26 points high under a smooth curve through every
// value, on a fixed scale of 0 to 100, with no axes. With fewer than two values it is hidden and
// takes no space.
class PanelSparkline final : public QWidget {
    Q_OBJECT

public:
    static constexpr int chartHeight = 26;

    explicit PanelSparkline(QWidget* parent = nullptr);

    const std::vector<double>& values() const { return values_; }
    void setValues(std::vector<double> values);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
};

} // namespace corvella
