#include "CorvellaApp/QuickConvert/QuickConvertWindow.h"

#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/QuickConvert/QuickConvertView.h"
#include "CorvellaApp/Shell/SettingsSource.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace corvella {

QuickConvertWindow::QuickConvertWindow(QuickConvertController& controller, SettingsSource& settings,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      controller_(controller) {
    setObjectName("quickConvertWindow");
    setWindowTitle(tr("Quick Convert"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    view_ = new QuickConvertView(controller, settings, this);
    layout->addWidget(view_);
}

QuickConvertWindow& QuickConvertWindow::shared(QuickConvertController& controller) {
    static QuickConvertWindow* const window = new QuickConvertWindow(controller, SettingsSource::shared());
    return *window;
}

void QuickConvertWindow::present() {
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void QuickConvertWindow::reject() {
    close();
}

void QuickConvertWindow::closeEvent(QCloseEvent* event) {
    controller_.windowWillClose();
    event->accept();
}

void QuickConvertWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("Quick Convert"));
    QDialog::changeEvent(event);
}

} // namespace corvella
