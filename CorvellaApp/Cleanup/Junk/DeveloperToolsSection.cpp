/*
 * Draws the rows for the developer tools, and throws them away and builds them anew whenever the
 * model's status or running tool changes. The first show event asks the model for the status,
 * whose arrival triggers the rebuild that fills the block. A press on a row's button goes through
 * a confirmation to the model's run, and the model's signals then bring the spinner and later the
 * button back.
 */
#include "CorvellaApp/Cleanup/Junk/DeveloperToolsSection.h"

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/Junk/DeveloperToolsModel.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

DeveloperToolsSection::DeveloperToolsSection(DeveloperToolsModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("developerToolsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QLabel(tr("Developer Tools"), this);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
    column->addWidget(header);
    auto* box = new QGroupBox(this);
    rows_ = new QVBoxLayout(box);
    rows_->setContentsMargins(10, 10, 10, 10);
    rows_->setSpacing(0);
    column->addWidget(box);

    connect(&model_, &DeveloperToolsModel::developerStatusChanged, this, &DeveloperToolsSection::rebuild);
    connect(&model_, &DeveloperToolsModel::runningDeveloperToolChanged, this,
            &DeveloperToolsSection::rebuild);
    // A model that already holds a status sends no signal for it, so the first rows are built
    // here.
    rebuild();
}

void DeveloperToolsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag keeps later shows from asking again, even when the first answer is still on its
    // way.
    if (!asked_ && !model_.developerStatus()) {
        asked_ = true;
        model_.checkDeveloperTools();
    }
}

void DeveloperToolsSection::rebuild() {
    using Tool = DeveloperToolsModel::DeveloperTool;
    // takeAt hands over the layout item but leaves its widget with the box, so both are deleted;
    // deleting the item alone would leave old rows on screen.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto rows = CleanupViewRules::developerRows(model_.developerStatus(), model_.runningDeveloperTool());
    // Hidden, not removed: the first showing is what asks for the status.
    for (QObject* child : children()) {
        // children() also holds the layout, which the cast passes over; the header and the box are
        // what is hidden.
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->setVisible(!rows.empty());
    }
    // The section itself stays visible at height zero, so it takes no room yet can still get its
    // show event.
    setMaximumHeight(rows.empty() ? 0 : QWIDGETSIZE_MAX);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const CleanupViewRules::DeveloperRow& row = rows[index];
        if (index > 0) {
            auto* divider = new QFrame(rows_->parentWidget());
            divider->setFrameShape(QFrame::HLine);
            divider->setObjectName(QStringLiteral("developerDivider"));
            rows_->addWidget(divider);
        }
        auto* line = new QWidget(rows_->parentWidget());
        line->setObjectName(row.tool == Tool::simulators ? QStringLiteral("simulatorsRow")
                                                         : QStringLiteral("homebrewRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 5, 0, 5);
        layout->setSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(6);
        // Relies on developerRows giving no rows without a status, and no simulators row without a
        // count; both are dereferenced unchecked here.
        const auto& status = *model_.developerStatus();
        QString detail;
        if (row.tool == Tool::simulators) {
            titleLine->addWidget(new QLabel(tr("Unavailable simulators"), line));
            const std::int64_t count = *status.unavailableSimulators;
            // tr picks the plural form from an int, hence the cast; a count of 3 puts 3 in place
            // of %n, and zero takes the other text.
            detail = count > 0 ? tr("%n simulator(s) whose iOS version is no longer installed. They can't start again.",
                                    nullptr, static_cast<int>(count))
                               : tr("None: every simulator still has its runtime.");
        } else {
            titleLine->addWidget(new QLabel(tr("Homebrew cleanup"), line));
            detail = status.homebrewReclaimable
                         ? tr("Old versions and downloads: about %1.")
                               .arg(QString::fromStdString(*status.homebrewReclaimable))
                         : tr("Nothing to remove.");
        }
        titleLine->addWidget(CleanupWidgets::makePermanentBadge(line));
        titleLine->addStretch();
        texts->addLayout(titleLine);
        auto* detailLabel = makeCaptionLabel(detail, line);
        detailLabel->setObjectName(QStringLiteral("developerDetail"));
        texts->addWidget(detailLabel);
        layout->addLayout(texts, 1);
        if (row.isRunning) {
            layout->addWidget(CleanupWidgets::makeSpinner(line));
        } else {
            auto* clean = new QPushButton(tr("Clean…"), line);
            clean->setObjectName(QStringLiteral("developerClean"));
            clean->setEnabled(row.enabled);
            // Copied because row points into a vector that is gone by the time the button is
            // clicked.
            const Tool tool = row.tool;
            connect(clean, &QPushButton::clicked, this, [this, tool] {
                CleanupWidgets::confirm(this,
                                        tool == Tool::simulators ? tr("Delete the unavailable simulators?")
                                                                 : tr("Run Homebrew cleanup?"),
                                        tr("The tool deletes these files itself, so they don't go to the Trash."),
                                        tr("Delete"), [this, tool] { model_.run(tool); });
            });
            layout->addWidget(clean);
        }
        rows_->addWidget(line);
    }
}

} // namespace corvella
