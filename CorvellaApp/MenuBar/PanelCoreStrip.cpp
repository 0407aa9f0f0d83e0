/*
 * Draws one capsule per cell from left to right, all of the same width, each a faint track with a
 * load bar clipped to it. setCells stores a new list and asks for a repaint; paintEvent works out
 * the geometry afresh from the current size.
 */
#include "CorvellaApp/MenuBar/PanelCoreStrip.h"

#include "CorvellaApp/Widgets/StatBar.h"

#include <QPainter>
#include <QPainterPath>

namespace corvella {

PanelCoreStrip::PanelCoreStrip(QWidget* parent) : QWidget(parent) {
    setFixedHeight(trackHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A picture of the loads only; the figures are read out elsewhere.
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void PanelCoreStrip::setCells(std::vector<PanelSystemFigures::CoreCell> cells) {
    // Equal readings cost no repaint.
    if (cells == cells_)
        return;
    cells_ = std::move(cells);
    update();
}

void PanelCoreStrip::paintEvent(QPaintEvent*) {
    if (cells_.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double count = static_cast<double>(cells_.size());
    // The gaps come off first: 8 cells in 100 points leave (100 - 2 * 7) / 8 = 10.75 each. The
    // floor of 1 keeps a cell from vanishing in a very narrow strip.
    const double cellWidth = std::max(1.0, (width() - spacing * (count - 1)) / count);
    QColor trackColor = palette().color(QPalette::WindowText);
    trackColor.setAlphaF(0.1);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const auto& cell = cells_[i];
        const QRectF track(static_cast<double>(i) * (cellWidth + spacing), 0, cellWidth, trackHeight);
        const double radius = std::min(track.width(), track.height()) / 2;
        QPainterPath capsule;
        capsule.addRoundedRect(track, radius, radius);
        painter.save();
        // The clip holds the bar inside the track's rounded ends; save and restore stop one cell's
        // clip from hiding the next cell.
        painter.setClipPath(capsule);
        painter.setBrush(trackColor);
        painter.drawRect(track);
        const double height = PanelSystemFigures::coreBarHeight(cell.load, trackHeight);
        QColor fill = statColor(cell.color, palette());
        fill.setAlphaF(cell.dimmed ? 0.55 : 1.0);
        painter.setBrush(fill);
        const QRectF bar(track.left(), track.bottom() - height, track.width(), height);
        painter.drawRoundedRect(bar, radius, radius);
        painter.restore();
    }
}

} // namespace corvella
