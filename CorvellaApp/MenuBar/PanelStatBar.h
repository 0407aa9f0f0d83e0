#pragma once

#include <QWidget>

namespace corvella {

// The panel's thin load bar, 5 points high and as wide as it is given: a faint capsule filled from
// the left by the percent's share (held between 0 and 100), blue below 70, yellow from 70 and red
// from 90.
class PanelStatBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 5;

    explicit PanelStatBar(double percent = 0, QWidget* parent = nullptr);

    double percent() const { return percent_; }
    void setPercent(double percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double percent_ = 0;
};

} // namespace corvella
