/*
 * A frameless stay-on-top tool window, filled edge to edge by one root view, that turns Esc into a
 * call of the owner's callback and does not hide itself.
 */
#include "CorvellaApp/Widgets/MenuBarPanel.h"

#include "CorvellaApp/Widgets/AllDesktopsFilter.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace corvella {

MenuBarPanel::MenuBarPanel(QSize size, QWidget* root, host::WindowServer& windowServer, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), root_(root) {
    setObjectName(QStringLiteral("menuBarPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
    setAutoFillBackground(true);
    resize(size);
    AllDesktopsFilter::install(*this, windowServer);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the root a child of the panel, which then deletes it with itself; a null
    // root leaves the panel empty.
    if (root_)
        layout->addWidget(root_);
}

void MenuBarPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onClose)
            onClose();
        event->accept(); // not passed on, whether or not an owner listens
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvella
