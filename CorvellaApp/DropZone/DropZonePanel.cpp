/*
 * Shows the shelf in a small window of fixed size and turns Qt's drag events into calls on the
 * controller. Entering and leaving set the controller's targeted state, whose signal comes back to
 * show or hide the border. A drop is handed to accept(), and its answer decides whether the drag's
 * source hears that the drop was taken.
 */
#include "CorvellaApp/DropZone/DropZonePanel.h"

#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/DropZoneView.h"
#include "CorvellaApp/DropZone/ShelfDragView.h"
#include "CorvellaApp/Widgets/AllDesktopsFilter.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QDragEnterEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace corvella {

namespace {

// Drags that began on the shelf (a tile or the drag-all chip) come from a shelf drag view.
bool startedOnShelf(const QDropEvent& event) {
    // The source is null for a drag from another program, and the cast of null is null, so such
    // drags pass.
    return qobject_cast<const ShelfDragView*>(event.source()) != nullptr;
}

} // namespace

DropZonePanel::DropZonePanel(DropZoneController& controller, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), controller_(controller) {
    setObjectName(QStringLiteral("dropZonePanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setFixedSize(panelWidth, panelHeight);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    AllDesktopsFilter::install(*this, controller_.windowServer());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new DropZoneView(controller_, this);
    layout->addWidget(view_);

    // The border lies outside the layout, over the view. Its geometry is set once, which is enough
    // because the panel's size is fixed: 320 by 340 less 3 on each side gives 314 by 334.
    targetBorder_ = new QFrame(this);
    targetBorder_->setObjectName(QStringLiteral("dropZoneTargetBorder"));
    targetBorder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    targetBorder_->setStyleSheet(QStringLiteral(
        "#dropZoneTargetBorder { border: 3px solid palette(highlight); border-radius: 12px; background: transparent; }"));
    targetBorder_->setGeometry(rect().adjusted(3, 3, -3, -3));
    // The panel can be made while the controller is already targeted, and the signal reports only
    // later changes.
    targetBorder_->setVisible(controller_.isTargeted());
    connect(&controller_, &DropZoneController::isTargetedChanged, this, [this](bool targeted) {
        targetBorder_->setVisible(targeted);
        if (targeted)
            targetBorder_->raise();
    });
}

void DropZonePanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onClose)
            onClose();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DropZonePanel::dragEnterEvent(QDragEnterEvent* event) {
    if (startedOnShelf(*event)) {
        event->ignore();
        return;
    }
    controller_.setTargeted(true);
    // Copy is set whatever the source proposes, so that a source offering a move is not told to
    // delete its original.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropZonePanel::dragMoveEvent(QDragMoveEvent* event) {
    if (startedOnShelf(*event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropZonePanel::dragLeaveEvent(QDragLeaveEvent* event) {
    controller_.setTargeted(false);
    event->accept();
}

void DropZonePanel::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the highlight is cleared here, whether or not the
    // drop is taken.
    controller_.setTargeted(false);
    if (startedOnShelf(*event) || !event->mimeData() || !controller_.accept(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropZonePanel::retranslate() {
    setWindowTitle(tr("Drop Zone"));
}

} // namespace corvella
