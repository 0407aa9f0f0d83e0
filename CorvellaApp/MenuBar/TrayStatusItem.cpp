#include "CorvellaApp/MenuBar/TrayStatusItem.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace corvella {

TrayStatusItem::TrayStatusItem(QObject* parent) : StatusItem(parent), tray_(new QSystemTrayIcon(this)) {
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            emit leftClicked();
            break;
        case QSystemTrayIcon::Context:
            emit rightClicked();
            break;
        default: // a double click follows its first click's Trigger; a middle click means nothing
            break;
        }
    });
}

TrayStatusItem::~TrayStatusItem() = default;

bool TrayStatusItem::isHostAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::show() {
    tray_->show();
}

void TrayStatusItem::setImage(const QImage& image) {
    tray_->setIcon(QIcon(QPixmap::fromImage(image)));
}

void TrayStatusItem::setToolTip(const QString& text) {
    tray_->setToolTip(text);
}

void TrayStatusItem::setMenu(QMenu* menu) {
    tray_->setContextMenu(menu);
}

std::optional<QRect> TrayStatusItem::geometry() const {
    const QRect rect = tray_->geometry();
    if (rect.isValid() && !rect.isEmpty())
        return rect;
    // A StatusNotifierItem's place is the desktop's secret; the click that opens the panel was
    // made at the pointer, so the pointer stands for the item.
    return QRect(QCursor::pos(), QSize(1, 1));
}

int TrayStatusItem::iconHeight() const {
    const QRect rect = tray_->geometry();
    if (rect.isValid() && rect.height() >= 16)
        return rect.height();
    return defaultIconHeight;
}

} // namespace corvella
