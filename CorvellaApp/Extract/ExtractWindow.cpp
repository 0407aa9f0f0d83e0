#include "CorvellaApp/Extract/ExtractWindow.h"

#include "CorvellaApp/Extract/ExtractController.h"
#include "CorvellaApp/Extract/ExtractView.h"
#include "Host/Host.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace corvella {

ExtractWindow::ExtractWindow(ExtractController& controller, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      controller_(controller) {
    setObjectName("extractWindow");
    setWindowTitle(tr("Extract"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    view_ = new ExtractView(controller, this);
    layout->addWidget(view_);
}

namespace {
ExtractWindow* sharedWindow = nullptr;
} // namespace

ExtractWindow& ExtractWindow::shared(ExtractController& controller) {
    if (!sharedWindow)
        sharedWindow = new ExtractWindow(controller);
    return *sharedWindow;
}

ExtractWindow* ExtractWindow::existing() { return sharedWindow; }

void ExtractWindow::present() {
    if (!isVisible()) {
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

void ExtractWindow::chooseFolder(const std::filesystem::path& archive,
                                 std::function<void(std::optional<std::filesystem::path>)> chosen) {
    auto* dialog = new QFileDialog(this);
    dialog->setObjectName("extractFolderChooser");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, tr("Extract Here"));
    dialog->setWindowTitle(tr("Corvella can't write next to %1. Choose where to put its contents.")
                               .arg(QString::fromStdString(archive.filename().string())));
    if (const auto downloads = host::current().paths.userFolder(host::UserFolder::downloads))
        dialog->setDirectory(QString::fromStdString(downloads->string()));
    // Exactly one answer, whichever way the dialog ends.
    auto reply = std::make_shared<std::function<void(std::optional<std::filesystem::path>)>>(std::move(chosen));
    connect(dialog, &QFileDialog::fileSelected, this, [reply](const QString& folder) {
        if (auto answer = std::exchange(*reply, nullptr))
            answer(std::filesystem::path(folder.toStdString()));
    });
    connect(dialog, &QFileDialog::finished, this, [reply] {
        if (auto answer = std::exchange(*reply, nullptr))
            answer(std::nullopt);
    });
    dialog->open();
}

void ExtractWindow::closeEvent(QCloseEvent* event) {
    controller_.windowWillClose();
    event->accept();
}

} // namespace corvella
