#pragma once

#include "CorvellaCore/MenuBar/PanelSystemFigures.h"

#include <QWidget>

#include <vector>

namespace corvella {

// One small vertical bar per logical processor, side by side and sharing the row's width: a faint
// 14-point capsule track with the core's load rising from the bottom, coloured by load, the
// cores of the highest-numbered performance level drawn fainter.
class PanelCoreStrip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int trackHeight = 14;
    static constexpr int spacing = 2;

    explicit PanelCoreStrip(QWidget* parent = nullptr);

    const std::vector<PanelSystemFigures::CoreCell>& cells() const { return cells_; }
    void setCells(std::vector<PanelSystemFigures::CoreCell> cells);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<PanelSystemFigures::CoreCell> cells_;
};

} // namespace corvella
