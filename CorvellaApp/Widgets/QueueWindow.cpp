/*
 * A dialog base that takes its size from its content and two callbacks, one for the title and one
 * for closing. Escape and the close button meet in closeEvent(), where the closing callback runs.
 * A subclass passes the callbacks to the constructor and adds its widget with setContent();
 * present() then sizes, places and shows the window.
 */
#include "CorvellaApp/Widgets/QueueWindow.h"

#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace corvella {

QueueWindow::QueueWindow(Placement placement, std::function<QString()> title, std::function<void()> closing,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      placement_(placement), closing_(std::move(closing)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Sets the first title, as followLanguage() acts only on later changes; it has to come before
    // `title` is moved into the lambda.
    setWindowTitle(title());
    followLanguage(*this, [this, title = std::move(title)] { setWindowTitle(title()); });
}

void QueueWindow::setContent(QWidget* content) {
    layout()->addWidget(content);
}

void QueueWindow::present() {
    if (placement_ == Placement::centredEachTime || !isVisible()) {
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

// QDialog::reject() would hide the dialog without a close event, and closing_ would not run.
void QueueWindow::reject() {
    close();
}

// Does not call QDialog::closeEvent(), which calls reject() on a visible dialog and would lead
// back to close().
void QueueWindow::closeEvent(QCloseEvent* event) {
    closing_();
    event->accept();
}

} // namespace corvella
