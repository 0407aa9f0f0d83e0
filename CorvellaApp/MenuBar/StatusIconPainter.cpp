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

QFont percentFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(static_cast<int>(StatusIcon::percentPointSize));
    font.setWeight(QFont::Medium);
    return font;
}

StatusIcon::Size glyphBlockSize(const StatusIcon::Model& model) {
    return model.showsCup ? StatusIcon::withCupSize(glyphSize, cupSize) : glyphSize;
}

// The glyph in an 18 × 14 box whose top-left corner is at the origin.
void drawGlyph(QPainter& painter, std::string_view symbol, const QColor& ink) {
    QPen pen(ink, 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (symbol == StatusIcon::readySymbol) {
        painter.drawRoundedRect(QRectF(1, 1, 16, 12), 2.5, 2.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(4.5, 8.5, 9, 2.5), 1, 1);
        return;
    }
    QPainterPath triangle;
    triangle.moveTo(9, 1);
    triangle.lineTo(17, 13);
    triangle.lineTo(1, 13);
    triangle.closeSubpath();
    painter.drawPath(triangle);
    painter.drawLine(QPointF(9, 5), QPointF(9, 8.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(9, 11), 0.9, 0.9);
}

// The filled cup and saucer in a 14 × 12 box whose top-left corner is at the origin.
void drawCup(QPainter& painter, const QColor& ink) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    QPainterPath cup;
    cup.moveTo(1.5, 1.5);
    cup.lineTo(10.5, 1.5);
    cup.lineTo(10.5, 6);
    cup.quadTo(10.5, 9, 6, 9);
    cup.quadTo(1.5, 9, 1.5, 6);
    cup.closeSubpath();
    painter.drawPath(cup);
    QPen pen(ink, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(8.5, 2.5, 4.5, 4.5), -90 * 16, 180 * 16);
    painter.drawLine(QPointF(0.5, 11), QPointF(12.5, 11));
}

} // namespace

QColor ink(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor ink(const std::optional<host::TrayColors>& trayColors, std::optional<host::ColorScheme> desktopScheme,
           const QPalette& desktopPalette) {
    if (trayColors) {
        const host::TrayColor& foreground = trayColors->foreground;
        return QColor::fromRgba64(foreground.red, foreground.green, foreground.blue);
    }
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
    const QSize pixels(static_cast<int>(std::ceil(width(model) * scale)), std::max(heightPixels, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    // Each part centred vertically in the 16-point picture.
    painter.save();
    painter.translate(0, (pictureHeight - glyphSize.height) / 2);
    drawGlyph(painter, model.glyphSymbol, ink);
    painter.restore();
    if (model.showsCup) {
        painter.save();
        painter.translate(glyphSize.width + StatusIcon::gap, (pictureHeight - cupSize.height) / 2);
        drawCup(painter, ink);
        painter.restore();
    }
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
    painter.drawText(origin, figure);
    painter.end();
    return image;
}

} // namespace corvella::StatusIconPainter
