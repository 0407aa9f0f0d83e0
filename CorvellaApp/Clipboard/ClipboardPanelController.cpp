#include "CorvellaApp/Clipboard/ClipboardPanelController.h"

#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/MenuBar/MenuBarPanel.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace corvella {

ClipboardPanelController::ClipboardPanelController(ClipboardStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

ClipboardPanelController::~ClipboardPanelController() {
    delete panel_;
}

ClipboardPanelController& ClipboardPanelController::shared() {
    static ClipboardPanelController* const instance = new ClipboardPanelController(ClipboardStore::shared());
    return *instance;
}

QPointF ClipboardPanelController::placement(QPointF pointer, QRectF visibleArea) {
    const double x = std::min(std::max(pointer.x() - 24, visibleArea.left() + 8),
                              visibleArea.left() + visibleArea.width() - 388);
    const double y = std::max(std::min(pointer.y() + 12, visibleArea.top() + visibleArea.height() - 468),
                              visibleArea.top() + 8);
    return {x, y};
}

MenuBarPanel* ClipboardPanelController::makePanel() {
    QPointer<ClipboardPanelController> self(this);
    list_ = new ClipboardListView(store_, [self] {
        if (self)
            self->hide();
    });
    panel_ = new MenuBarPanel(MenuBarPanel::clipboardSize, list_);
    panel_->setObjectName(QStringLiteral("clipboardPanel"));
    panel_->onClose = [self] {
        if (self)
            self->hide();
    };
    panel_->installEventFilter(this);
    return panel_;
}

void ClipboardPanelController::open() {
    store_.refresh();
    MenuBarPanel* panel = panel_ ? panel_ : makePanel();
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRectF visible = screen ? QRectF(screen->availableGeometry()) : QRectF();
    panel->move(placement(pointer, visible).toPoint());
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void ClipboardPanelController::hide() {
    if (panel_)
        panel_->hide();
}

bool ClipboardPanelController::isVisible() const {
    return panel_ && panel_->isVisible();
}

void ClipboardPanelController::toggle() {
    if (isVisible())
        hide();
    else
        open();
}

bool ClipboardPanelController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::WindowDeactivate)
        hide();
    return QObject::eventFilter(watched, event);
}

} // namespace corvella
