#include "CorvellaApp/MenuBar/TrayStatusItem.h"

#include "Host/Log.h"
#include "Host/SystemTray.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include <string>

namespace corvella {

namespace {

// Qt's name for the window it docks in the X11 tray.
constexpr const char* x11IconWindowName = "QSystemTrayIconSys";

bool isSquareEnough(int width, int height) {
    return width > 0 && height > 0 && width * 4 <= height * 5 && height * 4 <= width * 5;
}

} // namespace

TrayStatusItem::TrayStatusItem(host::MainQueue& mainQueue, host::SystemTray& systemTray, host::Log& log,
                               QObject* parent)
    : StatusItem(parent), mainQueue_(mainQueue), systemTray_(systemTray), log_(log),
      tray_(new QSystemTrayIcon(this)) {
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

TrayStatusItem::~TrayStatusItem() {
    nextLook_.cancel();
    soonLook_.cancel();
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
}

bool TrayStatusItem::isHostAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::show() {
    tray_->show();
    if (shown_)
        return;
    shown_ = true;
    // The tray places the icon on its own time.
    nextLook_ = mainQueue_.postAfter(firstLookSeconds, [this] { look(lookCount, firstLookSeconds * 2); });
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
    if (rect.isValid() && rect.height() >= smallestUsableSide)
        return rect.height();
    return defaultIconHeight;
}

bool TrayStatusItem::hasSquareSlot() const {
    // StatusNotifierItem hosts show square pictures; an X11 tray's place is what it gave the icon.
    QWidget* window = iconWindow();
    if (!window)
        return true;
    if (const std::optional<host::TraySlot> slot = systemTray_.slotOf(window->winId()))
        return isSquareEnough(slot->width, slot->height);
    return isSquareEnough(window->width(), window->height());
}

bool TrayStatusItem::isInX11Tray() const {
    return iconWindow() != nullptr;
}

QWidget* TrayStatusItem::iconWindow() const {
    // Qt makes the window as a top-level widget of its own, one for the one tray icon we have.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(x11IconWindowName) &&
            widget->testAttribute(Qt::WA_WState_Created))
            return widget;
    }
    return nullptr;
}

bool TrayStatusItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
            lookSoon();
            break;
        default:
            break;
        }
    }
    return StatusItem::eventFilter(watched, event);
}

std::optional<bool> TrayStatusItem::isUsable() const {
    QWidget* window = iconWindow();
    if (!window)
        return std::nullopt;
    if (window->width() < smallestUsableSide || window->height() < smallestUsableSide)
        return false;
    const std::optional<host::TraySlot> slot = systemTray_.slotOf(window->winId());
    return slot && slot->width >= smallestUsableSide && slot->height >= smallestUsableSide;
}

void TrayStatusItem::lookSoon() {
    if (!soonLook_.isCancelled())
        return;
    // Once the tray has finished placing the icon.
    soonLook_ = mainQueue_.postAfter(0.2, [this] { look(0, 0); });
}

void TrayStatusItem::look(int remaining, double delay) {
    soonLook_.cancel();
    QWidget* window = iconWindow();
    if (window != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window;
        if (window)
            window->installEventFilter(this);
    }
    const std::optional<bool> usable = isUsable();
    if (usable == false && redocks_ < redockLimit && QSystemTrayIcon::isSystemTrayAvailable()) {
        const QSize size = window->size();
        const std::optional<host::TraySlot> slot = systemTray_.slotOf(window->winId());
        log_.info(host::LogCategory::app,
                  "the system tray gave the status icon no usable place (window " +
                      std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", place " +
                      (slot ? std::to_string(slot->width) + "x" + std::to_string(slot->height)
                            : std::string("none")) +
                      "): docking it again");
        ++redocks_;
        // Hiding destroys Qt's icon window; showing makes a new one and asks the tray to dock it.
        tray_->hide();
        tray_->show();
        lastPlace_ = {};
        remaining = std::max(remaining, 1);
    } else if (usable == true) {
        const QSize place = window->size();
        if (place != lastPlace_) {
            lastPlace_ = place;
            emit placeChanged();
        }
    }
    if (remaining <= 0)
        return;
    nextLook_.cancel();
    nextLook_ = mainQueue_.postAfter(delay, [this, remaining, delay] { look(remaining - 1, delay * 2); });
}

} // namespace corvella
