#pragma once

#include "CorvellaCore/MenuBar/StatusIcon.h"

#include <QColor>
#include <QImage>
#include <QPalette>

#include <string_view>

namespace corvella {

// Draws the status item's picture from its model: the glyph, the cup beside it while the computer
// is kept awake, then the percentage or the chart. Trays show pictures only, so the percentage is
// drawn into the picture. There is no tinting by the tray: the picture is drawn in one ink.
namespace StatusIconPainter {

// The glyph's and the cup's sizes in points.
inline constexpr StatusIcon::Size glyphSize{18, 14};
inline constexpr StatusIcon::Size cupSize{14, 12};

// Dark ink on a light palette, light ink on a dark one.
QColor ink(const QPalette& palette);

// The picture `heightPixels` high (16 points scaled to it), as wide as the model needs.
QImage render(const StatusIcon::Model& model, const QColor& ink, int heightPixels);

// The width in points of the picture `render` makes for `model`.
double width(const StatusIcon::Model& model);

} // namespace StatusIconPainter

} // namespace corvella
