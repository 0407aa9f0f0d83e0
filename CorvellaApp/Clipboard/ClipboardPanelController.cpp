#include "CorvellaApp/Clipboard/ClipboardPanelController.h"

#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Widgets/DesktopClickCatcher.h"
#include "CorvellaApp/Widgets/MenuBarPanel.h"
#include "Host/Host.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace corvella {

ClipboardPanelController::ClipboardPanelController(ClipboardStore& store, host::WindowServer& windowServer,
                                                   QObject* parent)
    : QObject(parent), store_(store), windowServer_(windowServer), keyboardReturn_(store.keyboardEvents()) {}

ClipboardPanelController::~ClipboardPanelController() {
    delete panel_;
}

QPointF ClipboardPanelController::placement(QPointF pointer, QRectF visibleArea) {
    const double x = std::min(std::max(pointer.x() - 24, visibleArea.left() + 8),
                              visibleArea.left() + visibleArea.width() - 388);
    const double y = std::max(std::min(pointer.y() + 12, visibleArea.top() + visibleArea.height() - 468),
                              visibleArea.top() + 8);
    return {x, y};
}

MenuBarPanel* ClipboardPanelController::makePanel() {
    list_ = new ClipboardListView(store_, lifetime_.guard([this] { hide(); }));
    panel_ = new MenuBarPanel(MenuBarPanel::clipboardSize, list_, windowServer_);
    panel_->setObjectName(QStringLiteral("clipboardPanel"));
    panel_->onClose = lifetime_.guard([this] { hide(); });
    panel_->installEventFilter(this);
    return panel_;
}

void ClipboardPanelController::open() {
    if (!isVisible())
        keyboardReturn_.remember();
    store_.refresh();
    MenuBarPanel* panel = panel_ ? panel_ : makePanel();
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRectF visible = screen ? QRectF(screen->availableGeometry()) : QRectF();
    panel->move(placement(pointer, visible).toPoint());
    // A click on the empty desktop takes the keyboard from no window: the catcher below every
    // window tells of it.
    if (windowServer_.composesSeeThroughWindows()) {
        if (!desktopClickCatcher_)
            desktopClickCatcher_ = std::make_unique<DesktopClickCatcher>(lifetime_.guard([this] { hide(); }));
        desktopClickCatcher_->cover();
    }
    panel->show();
    panel->raise();
    host::KeyboardEvents& keyboard = store_.keyboardEvents();
    // Where the desktop announces the toolkit's activation instead of doing it (under Wayland,
    // "Corvella is ready"), the request below alone gives the panel the keyboard; the toolkit's is
    // kept for when that request cannot be made.
    const bool announced = keyboard.announcesToolkitActivation();
    if (!announced)
        panel->activateWindow();
    // Asked for as the user's own request too: opened by a global shortcut, the program has no
    // recent input of its own, and a window manager that prevents focus stealing (GNOME's) would
    // otherwise show the panel without the keyboard, where neither Escape nor a click elsewhere
    // reaches it.
    const Done<std::error_code> given = keyboard.giveKeyboardTo(static_cast<std::uint64_t>(panel->winId()));
    if (announced && !given)
        panel->activateWindow();
}

void ClipboardPanelController::hide() {
    hidePanel(true);
}

void ClipboardPanelController::hidePanel(bool giveFocusBack) {
    const bool wasVisible = isVisible();
    // Taken first: hiding the panel deactivates it, which comes back here.
    KeyboardReturn keyboardReturn = keyboardReturn_.take();
    if (panel_)
        panel_->hide();
    if (desktopClickCatcher_)
        desktopClickCatcher_->hide();
    if (wasVisible && giveFocusBack)
        keyboardReturn.giveBack();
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
        hidePanel(false); // the user gave the keyboard to another window
    return QObject::eventFilter(watched, event);
}

} // namespace corvella
