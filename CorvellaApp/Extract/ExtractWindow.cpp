#include "CorvellaApp/Extract/ExtractWindow.h"

#include "CorvellaApp/Extract/ExtractController.h"
#include "CorvellaApp/Extract/ExtractView.h"
#include "CorvellaApp/Widgets/FileTypeIconProvider.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <memory>
#include <vector>

namespace corvella {

ExtractWindow::ExtractWindow(ExtractController& controller, host::Paths& paths, QWidget* parent)
    : QueueWindow(
          Placement::centredWhenHidden, [] { return tr("Extract"); },
          [&controller] { controller.windowWillClose(); }, parent),
      paths_(paths) {
    setObjectName("extractWindow");
    view_ = new ExtractView(controller, this);
    setContent(view_);
}

namespace {

// Puts `widget` in a row of its own above everything the dialog's grid holds.
void placeAbove(QDialog* dialog, QWidget* widget) {
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (!grid) {
        widget->hide();
        return;
    }
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    std::vector<Placed> placed;
    while (grid->count() > 0) {
        Placed entry{};
        grid->getItemPosition(0, &entry.row, &entry.column, &entry.rows, &entry.columns);
        entry.item = grid->takeAt(0);
        placed.push_back(entry);
    }
    const int columns = std::max(1, grid->columnCount());
    grid->addWidget(widget, 0, 0, 1, columns);
    for (const Placed& entry : placed)
        grid->addItem(entry.item, entry.row + 1, entry.column, entry.rows, entry.columns);
}

} // namespace

void ExtractWindow::chooseFolder(const std::filesystem::path& archive,
                                 std::function<void(std::optional<std::filesystem::path>)> chosen) {
    auto* dialog = new QFileDialog(this);
    dialog->setObjectName("extractFolderChooser");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // Qt's own chooser, so that the message can stand in it rather than in its title.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, tr("Extract Here"));
    // Each row with its file type's icon from the icon theme. One provider serves every chooser
    // for the whole run: a chooser may still use it while it is being destroyed.
    static FileTypeIconProvider* const fileIcons = new FileTypeIconProvider;
    dialog->setIconProvider(fileIcons);
    dialog->setWindowTitle(tr("Extract"));
    auto* message = new QLabel(tr("Corvella can't write next to %1. Choose where to put its contents.")
                                   .arg(QString::fromStdString(archive.filename().string())),
                               dialog);
    message->setObjectName("extractFolderChooserMessage");
    message->setWordWrap(true);
    placeAbove(dialog, message);
    if (const auto downloads = paths_.userFolder(host::UserFolder::downloads))
        dialog->setDirectory(QString::fromStdString(downloads->string()));
    // Exactly one answer, whichever way the dialog ends.
    auto reply =
        std::make_shared<std::function<void(std::optional<std::filesystem::path>)>>(std::move(chosen));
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

} // namespace corvella
