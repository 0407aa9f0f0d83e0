/*
 * Finds pictures for applications, leaving it to the caller to replace a null icon with the
 * generic one. The generic icon is drawn by hand only when the icon theme lacks it.
 */
#include "CorvellaApp/Widgets/ApplicationIcon.h"

#include <QFileInfo>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace corvella {

QIcon applicationIcon(const std::string& icon) {
    const QString name = QString::fromStdString(icon);
    if (name.isEmpty())
        return {};
    // A leading slash means a file path; anything else is taken as a theme name. A missing file
    // gives a null icon, which QIcon(name) alone would not ensure.
    if (name.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

QIcon genericApplicationIcon() {
    const QString name = QStringLiteral("application-x-executable");
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QIcon drawn;
    for (const int size : {16, 32, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawing is laid out on a 16-unit grid. At size 32 a unit is 2 pixels, so the frame
        // starts at (3, 5) and measures 26 by 22.
        const qreal unit = size / 16.0;
        const QRectF frame(1.5 * unit, 2.5 * unit, 13 * unit, 11 * unit);
        const QColor ink(0x55, 0x5a, 0x64);
        painter.setPen(QPen(ink, unit));
        painter.setBrush(QColor(0xf2, 0xf3, 0xf5));
        painter.drawRoundedRect(frame, 1.5 * unit, 1.5 * unit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3d, 0x84, 0xe6));
        painter.drawRect(
            QRectF(frame.left() + 0.5 * unit, frame.top() + 0.5 * unit, frame.width() - unit, 2.5 * unit));
        // Painting must end before the pixmap is handed to the icon.
        painter.end();
        drawn.addPixmap(pixmap);
    }
    return drawn;
}

} // namespace corvella
