#pragma once

#include "CorvellaCore/System/SystemCardRules.h"

#include <QColor>
#include <QWidget>

namespace corvella {

// The colour of a load figure or bar in the current palette.
QColor statColor(SystemCardRules::StatColor color, const QPalette& palette);

// A thin capsule bar `height` points high and as wide as it is given: a faint track, filled from
// the left by the share of the percent (held between 0 and 100; an unread figure fills nothing) in
// the given colour. The system page's cards and the menu-bar panel both draw their loads with it.
class StatBar final : public QWidget {
    Q_OBJECT

public:
    StatBar(double percent, SystemCardRules::StatColor color, int height, QWidget* parent = nullptr);

    double percent() const { return percent_; }
    SystemCardRules::StatColor color() const { return color_; }
    // Repaints only when the figure or the colour is another one.
    void set(double percent, SystemCardRules::StatColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double percent_;
    SystemCardRules::StatColor color_;
};

} // namespace corvella
