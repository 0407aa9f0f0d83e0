/*
 * Draws the status icon of a StatusIcon::Model as a picture of a given height, as a square with
 * the CPU figure alone, or as an SVG with a matching name. Glyph and cup are filled paths in a
 * 16-unit-high picture; render scales them through the painter and symbolicSvg writes the same
 * path as text, so both show one shape. The caller picks the ink and passes it in, except for the
 * SVG, whose host colours it.
 */
#include "CorvellaApp/MenuBar/StatusIconPainter.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvella::StatusIconPainter {

namespace {

constexpr double pictureHeight = StatusIcon::chartHeight;

// Sized in pixels, not points: render's painter already scales units to pixels, so the screen's
// resolution must not enter. width measures with this same font, or the text could be cut.
QFont percentFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(static_cast<int>(StatusIcon::percentPointSize));
    font.setWeight(QFont::Medium);
    return font;
}

// Must cover the layout of glyphBlockShape, since the text, the chart and the SVG's viewBox are
// all placed by this width.
StatusIcon::Size glyphBlockSize(const StatusIcon::Model& model) {
    return model.showsCup ? StatusIcon::withCupSize(glyphSize, cupSize) : glyphSize;
}

// Turns a line into a shape to fill, half the width on each side of the path, because the SVG has
// one fill and no stroke.
QPainterPath outlineOf(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(path);
}

// The glyph in an 18 × 14 box whose top-left corner is at the origin, as shapes to fill.
QPainterPath glyphShape(std::string_view symbol) {
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    if (symbol == StatusIcon::readySymbol) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(1, 1, 16, 12), 2.5, 2.5);
        shape.addPath(outlineOf(frame, 1.5));
        shape.addRoundedRect(QRectF(4.5, 8.5, 9, 2.5), 1, 1);
        return shape;
    }
    QPainterPath triangle;
    triangle.moveTo(9, 1);
    triangle.lineTo(17, 13);
    triangle.lineTo(1, 13);
    triangle.closeSubpath();
    shape.addPath(outlineOf(triangle, 1.5));
    QPainterPath bar;
    bar.moveTo(9, 5);
    bar.lineTo(9, 8.5);
    shape.addPath(outlineOf(bar, 1.5));
    shape.addEllipse(QPointF(9, 11), 0.9, 0.9);
    return shape;
}

// The filled cup and saucer in a 14 × 12 box whose top-left corner is at the origin.
QPainterPath cupShape() {
    QPainterPath shape;
    // The handle's outline runs into the cup's right edge; an odd-even fill would leave a hole
    // where they overlap.
    shape.setFillRule(Qt::WindingFill);
    QPainterPath cup;
    cup.moveTo(1.5, 1.5);
    cup.lineTo(10.5, 1.5);
    cup.lineTo(10.5, 6);
    cup.quadTo(10.5, 9, 6, 9);
    cup.quadTo(1.5, 9, 1.5, 6);
    cup.closeSubpath();
    shape.addPath(cup);
    QPainterPath handle;
    // Qt counts angles counter-clockwise from three o'clock, so this goes from the bottom (10.75,
    // 7) through the right (13, 4.75) to the top (10.75, 2.5).
    handle.arcMoveTo(QRectF(8.5, 2.5, 4.5, 4.5), -90);
    handle.arcTo(QRectF(8.5, 2.5, 4.5, 4.5), -90, 180);
    shape.addPath(outlineOf(handle, 1.4));
    QPainterPath saucer;
    saucer.moveTo(0.5, 11);
    saucer.lineTo(12.5, 11);
    shape.addPath(outlineOf(saucer, 1.4));
    return shape;
}

// The glyph, and the cup beside it when the model shows one, in the 16-point picture: each part
// centred vertically.
QPainterPath glyphBlockShape(const StatusIcon::Model& model) {
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    shape.addPath(glyphShape(model.glyphSymbol).translated(0, (pictureHeight - glyphSize.height) / 2));
    if (model.showsCup)
        shape.addPath(
            cupShape().translated(glyphSize.width + StatusIcon::gap, (pictureHeight - cupSize.height) / 2));
    return shape;
}

// Values that would round to zero become plain zero, so -0.0002 gives 0.000 and not -0.000.
// QString::number writes a decimal point in any locale, as SVG needs.
QString svgNumber(double value) {
    return QString::number(std::abs(value) < 0.0005 ? 0.0 : value, 'f', 3);
}

// The path as SVG path data.
QString svgPathData(const QPainterPath& path) {
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += QStringLiteral("M%1 %2").arg(svgNumber(element.x), svgNumber(element.y));
            break;
        case QPainterPath::LineToElement:
            data += QStringLiteral("L%1 %2").arg(svgNumber(element.x), svgNumber(element.y));
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic curve as three elements: the first control point here, then the
            // second and the end as data. The three are written at once and the data elements
            // skipped.
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element second = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                data += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                            .arg(svgNumber(element.x), svgNumber(element.y), svgNumber(second.x),
                                 svgNumber(second.y), svgNumber(end.x), svgNumber(end.y));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // No closing command is needed: a fill closes open subpaths by itself, and SVG's default
    // nonzero rule matches the winding fill.
    return data;
}

} // namespace

QColor ink(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

// The nearest source wins: the tray's stated foreground, then contrast with the colour behind the
// icon, then the desktop's scheme. An empty scheme equals neither dark nor light and falls through
// to the palette.
QColor ink(const std::optional<host::TrayColors>& trayColors, const std::optional<QColor>& trayBackground,
           std::optional<host::ColorScheme> desktopScheme, const QPalette& desktopPalette) {
    if (trayColors) {
        const host::TrayColor& foreground = trayColors->foreground;
        return QColor::fromRgba64(foreground.red, foreground.green, foreground.blue);
    }
    if (trayBackground)
        return trayBackground->lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    if (desktopScheme == host::ColorScheme::dark)
        return Qt::white;
    if (desktopScheme == host::ColorScheme::light)
        return Qt::black;
    return ink(desktopPalette);
}

double width(const StatusIcon::Model& model) {
    const double glyphWidth = glyphBlockSize(model).width;
    switch (model.mode) {
    case MenuBarIconMode::glyph:
        return glyphWidth;
    case MenuBarIconMode::cpuPercent:
        return glyphWidth +
               QFontMetricsF(percentFont()).horizontalAdvance(QString::fromStdString(model.title));
    case MenuBarIconMode::cpuChart:
        return StatusIcon::withChartSize({glyphWidth, 0}).width;
    }
    return glyphWidth;
}

QImage render(const StatusIcon::Model& model, const QColor& ink, int heightPixels) {
    const double scale = std::max(heightPixels, 1) / pictureHeight;
    // Rounded up so the right edge is not cut: at 22 pixels the scale is 22 / 16 = 1.375, and a
    // glyph 18 wide takes 24.75, so 25 pixels.
    const QSize pixels(static_cast<int>(std::ceil(width(model) * scale)), std::max(heightPixels, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    painter.fillPath(glyphBlockShape(model), ink);
    const double glyphWidth = glyphBlockSize(model).width;

    if (model.mode == MenuBarIconMode::cpuPercent) {
        painter.setPen(ink);
        painter.setFont(percentFont());
        painter.drawText(QRectF(glyphWidth, 0, width(model) - glyphWidth, pictureHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(model.title));
    } else if (model.mode == MenuBarIconMode::cpuChart) {
        const std::vector<StatusIcon::Point> points = StatusIcon::chartPoints(glyphWidth, model.chartValues);
        if (!points.empty()) {
            QPainterPath path;
            // The model's y grows upwards from the bottom edge.
            path.moveTo(points.front().x, pictureHeight - points.front().y);
            for (std::size_t i = 1; i < points.size(); ++i)
                path.lineTo(points[i].x, pictureHeight - points[i].y);
            QPen pen(ink, StatusIcon::chartLineWidth);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    }
    // Ended by hand, since the return value is made before the painter would be destroyed.
    painter.end();
    return image;
}

QImage renderFigure(const StatusIcon::Model& model, const QColor& ink, int sidePixels) {
    const int side = std::max(sidePixels, 1);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QString figure = QString::fromStdString(model.title).trimmed();
    if (figure.endsWith(QLatin1Char('%')))
        figure.chop(1);
    if (figure.isEmpty())
        return image;

    // The largest bold face whose digits fit the square with a pixel to spare on each side.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::Bold);
    font.setStretch(QFont::SemiCondensed);
    font.setHintingPreference(QFont::PreferNoHinting);
    const double room = std::max(side - 2, 1);
    QRectF bounds;
    // Starts at twice the side because the digits' ink is smaller than the font's pixel size. For
    // a side of 22 the sizes run down from 44 until width and height are both at most 20; at 4 the
    // search ends, fitting or not.
    for (int pixels = side * 2; pixels >= 4; --pixels) {
        font.setPixelSize(pixels);
        bounds = QFontMetricsF(font).tightBoundingRect(figure);
        if (bounds.width() <= room && bounds.height() <= room)
            break;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(ink);
    painter.setFont(font);
    // The ink's box centred in the square.
    const QPointF origin((side - bounds.width()) / 2 - bounds.left(),
                         (side - bounds.height()) / 2 - bounds.top());
    // The box is measured from the start of the baseline, so its top is negative. With side 22, a
    // box 18 by 15 with left 1 and top -15 gives x = 2 - 1 = 1 and y = 3.5 + 15 = 18.5.
    painter.drawText(origin, figure);
    painter.end();
    return image;
}

QString symbolicName(const StatusIcon::Model& model) {
    // Not "corvella-…": a desktop that does not find a name tries it with its last parts dropped,
    // and would find the application's own icon, "corvella".
    QString name = QStringLiteral("corvella_status-");
    // StatusBarController takes an unchanged name for an unchanged shape, so the name must tell
    // apart every shape symbolicSvg can draw. As in glyphShape, a symbol other than the ready one
    // is the warning; with the cup that gives corvella_status-warning-awake-symbolic.
    name +=
        model.glyphSymbol == StatusIcon::readySymbol ? QStringLiteral("ready") : QStringLiteral("warning");
    if (model.showsCup)
        name += QStringLiteral("-awake");
    return name + QStringLiteral("-symbolic");
}

QByteArray symbolicSvg(const StatusIcon::Model& model) {
    const double width = glyphBlockSize(model).width;
    // The viewBox is a square centred on the block, so nothing is stretched. For a width of 18 the
    // side is 18 and the top (16 - 18) / 2 = -1, written 0.000 -1.000 18.000 18.000.
    const double side = std::max(width, pictureHeight);
    const QString viewBox =
        QStringLiteral("%1 %2 %3 %3")
            .arg(svgNumber((width - side) / 2), svgNumber((pictureHeight - side) / 2), svgNumber(side));
    // Plasma replaces the style sheet of this id with its own colours, which currentColor then
    // follows.
    const QString document =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                       "viewBox=\"%1\"><style type=\"text/css\" id=\"current-color-scheme\">"
                       ".ColorScheme-Text { color:#232629; }</style>"
                       "<path fill=\"currentColor\" class=\"ColorScheme-Text\" d=\"%2\"/></svg>\n")
            .arg(viewBox, svgPathData(glyphBlockShape(model)));
    return document.toUtf8();
}

} // namespace corvella::StatusIconPainter
