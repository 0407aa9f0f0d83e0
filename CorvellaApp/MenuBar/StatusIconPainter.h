#pragma once

#include "CorvellaCore/MenuBar/StatusIcon.h"
#include "Host/Appearance.h"
#include "Host/SystemTray.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>

#include <optional>
#include <string_view>

namespace corvella {

// Draws the status item's picture from its model: the glyph, the cup beside it while the computer
// is kept awake, then the percentage or the chart. A picture is drawn in one ink, the tray's own
// where it says which. For a desktop that draws icons by name in its own ink, the glyph and the cup
// are also written as a "-symbolic" icon: filled shapes only, as such icons are recoloured by their
// fill.
namespace StatusIconPainter {

// The glyph's and the cup's sizes in points.
inline constexpr StatusIcon::Size glyphSize{18, 14};
inline constexpr StatusIcon::Size cupSize{14, 12};

// Dark ink on a light palette, light ink on a dark one.
QColor ink(const QPalette& palette);

// The ink for the tray the item sits in: the foreground colour the X11 tray publishes; else, where a
// tray that publishes no colours is read instead, the ink that stands out from the colour it shows
// behind the icon; else light ink where the desktop prefers dark, dark ink where it prefers light;
// else after the desktop's own palette. The application's own light or dark choice colours its
// windows, never the tray.
QColor ink(const std::optional<host::TrayColors>& trayColors, const std::optional<QColor>& trayBackground,
           std::optional<host::ColorScheme> desktopScheme, const QPalette& desktopPalette);

// The picture `heightPixels` high (16 points scaled to it), as wide as the model needs.
QImage render(const StatusIcon::Model& model, const QColor& ink, int heightPixels);

// The width in points of the picture `render` makes for `model`.
double width(const StatusIcon::Model& model);

// The percentage alone for a square slot `sidePixels` wide: its digits as large as the square
// holds, without the glyph or the "%" sign (the tooltip carries both).
QImage renderFigure(const StatusIcon::Model& model, const QColor& ink, int sidePixels);

// The name of the "-symbolic" icon that shows the glyph (and the cup) of `model`; the same name
// always names the same drawing.
QString symbolicName(const StatusIcon::Model& model);
// That icon as an SVG document: the glyph (and the cup) as filled shapes, centred in a square, in
// the text colour of the desktop's colour scheme where it sets one (the "ColorScheme-Text" class
// of KDE's icons), else near-black; GNOME recolours the fill itself.
QByteArray symbolicSvg(const StatusIcon::Model& model);

} // namespace StatusIconPainter

} // namespace corvella
