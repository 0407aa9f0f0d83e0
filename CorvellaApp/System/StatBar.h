#pragma once

#include "CorvellaCore/System/SystemCardRules.h"

#include <QColor>
#include <QWidget>

namespace corvella {

// The colour of a card figure or bar in the current palette.
QColor statColor(SystemCardRules::StatColor color, const QPalette& palette);

// A thin capsule bar: a faint track, filled from the left by the share of the percent (held
// between 0 and 100; an unread figure fills nothing).
class StatBar : public QWidget {
    Q_OBJECT

public:
    StatBar(double percent, SystemCardRules::StatColor color, int height = 6, QWidget* parent = nullptr);

    double percent() const { return percent_; }
    // Repaints only when the figure or the colour is another one.
    void set(double percent, SystemCardRules::StatColor color);
    SystemCardRules::StatColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double percent_;
    SystemCardRules::StatColor color_;
};

} // namespace corvella
