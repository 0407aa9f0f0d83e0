/*
 * Shows a folder dialog without blocking the caller and hands the picked folder to a callback once
 * the user accepts.
 */
#include "CorvellaApp/Cleanup/Uninstall/AppChooserDialog.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <utility>

namespace corvella::AppChooserDialog {

void open(const std::string& home, std::function<void(const std::string& path)> chosen) {
    auto* dialog =
        new QFileDialog(nullptr, QCoreApplication::translate("corvella::CleanupViewModel", "Choose App"),
                        QString::fromStdString(home + "/Applications"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // The dialog has no parent, so closing it is what frees it, together with the callback its
    // connection holds.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& path) { chosen(path.toStdString()); });
    dialog->open();
}

} // namespace corvella::AppChooserDialog
