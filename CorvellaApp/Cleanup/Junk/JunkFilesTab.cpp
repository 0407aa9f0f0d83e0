/*
 * Builds the junk tab and keeps it in step with the model. Clicks and ticks go to the model, and
 * its change signals lead back to the refresh methods, so the widgets hold no state of their own
 * that counts. A new list of locations rebuilds the rows, after which sizes, ticks and header are
 * filled in again; the other signals update the existing widgets. Cleaning passes through a
 * confirmation before the model is asked to start.
 */
#include "CorvellaApp/Cleanup/Junk/JunkFilesTab.h"

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/Junk/DeveloperToolsSection.h"
#include "CorvellaApp/Cleanup/Junk/JunkFilesModel.h"
#include "CorvellaApp/Cleanup/Junk/JunkTargetText.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaCore/Domain/ByteCountText.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvella {

namespace {

QString bytesText(std::int64_t bytes) {
    return QString::fromStdString(ByteCountText::format(bytes));
}

// Works on a copy of the font; a factor of 1.0 changes the weight alone. The font must be sized in
// points, because pointSizeF() gives -1 for one sized in pixels.
QFont scaled(QFont font, double factor, QFont::Weight weight) {
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

} // namespace

JunkFilesTab::JunkFilesTab(JunkFilesModel& model, DeveloperToolsModel& developerTools,
                           const std::string& homeDirectory, QWidget* parent)
    : QWidget(parent), model_(model), home_(homeDirectory) {
    setObjectName(QStringLiteral("junkFilesTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    scroll->setWidget(content);

    // Header: the explanation on the left, the total and the actions on the right.
    auto* header = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* title = new QLabel(tr("Reclaimable space"), content);
    title->setFont(scaled(title->font(), 1.0, QFont::DemiBold));
    left->addWidget(title);
    left->addWidget(makeCaptionLabel(
        tr("Everything is moved to the Trash — except the Trash itself, which is emptied permanently."), content));
    // The stretch gives spare width to the explanation, which keeps the total and the buttons at
    // the right edge.
    header->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    total_ = new QLabel(content);
    total_->setObjectName(QStringLiteral("junkTotal"));
    total_->setFont(scaled(total_->font(), 1.6, QFont::DemiBold));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(total_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    remeasure_ = new QPushButton(tr("Re-measure"), content);
    remeasure_->setObjectName(QStringLiteral("remeasure"));
    // Shares the place of the re-measure button: refreshHeader shows one of the two and hides the
    // other.
    measuringSpinner_ = CleanupWidgets::makeSpinner(content);
    clean_ = new QPushButton(tr("Clean Selected"), content);
    clean_->setObjectName(QStringLiteral("cleanSelected"));
    clean_->setDefault(true);
    buttons->addWidget(remeasure_);
    buttons->addWidget(measuringSpinner_);
    buttons->addWidget(clean_);
    right->addLayout(buttons);
    header->addLayout(right);
    column->addLayout(header);

    auto* box = new QGroupBox(content);
    box->setObjectName(QStringLiteral("junkLocations"));
    rowsLayout_ = new QVBoxLayout(box);
    rowsLayout_->setContentsMargins(10, 0, 10, 0);
    rowsLayout_->setSpacing(0);
    column->addWidget(box);
    column->addWidget(new DeveloperToolsSection(developerTools, content));
    // Takes up the spare height, so a short list stays at the top instead of being spread over the
    // page.
    column->addStretch();

    connect(remeasure_, &QPushButton::clicked, this, [this] { model_.measureJunk(); });
    connect(clean_, &QPushButton::clicked, this, &JunkFilesTab::askToClean);
    connect(&model_, &JunkFilesModel::junkTargetsChanged, this, &JunkFilesTab::rebuildRows);
    connect(&model_, &JunkFilesModel::junkSizesChanged, this, &JunkFilesTab::refreshSizes);
    // Whether the Trash can be read decides what its size label says, so this change goes through
    // the size refresh as well.
    connect(&model_, &JunkFilesModel::trashIsReadableChanged, this, &JunkFilesTab::refreshSizes);
    connect(&model_, &JunkFilesModel::junkSelectionChanged, this, &JunkFilesTab::refreshTicks);
    connect(&model_, &JunkFilesModel::isMeasuringChanged, this, &JunkFilesTab::refreshHeader);
    connect(&model_, &JunkFilesModel::isCleaningChanged, this, &JunkFilesTab::refreshHeader);
    // Has to come last: it ends in refreshHeader, which uses the total, both buttons and the
    // spinner without checking for null. It also shows locations that the model loaded before this
    // tab existed.
    rebuildRows();
}

void JunkFilesTab::rebuildRows() {
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. A row's tick and label go with the row widget, which leaves the pointers in `rows_`
    // dangling until it is cleared just below.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rows_.clear();
    const auto& targets = model_.junkTargets();
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const JunkTarget& target = targets[index];
        // A divider goes before every row but the first, so three locations get two dividers.
        if (index > 0) {
            auto* divider = new QFrame(rowsLayout_->parentWidget());
            divider->setFrameShape(QFrame::HLine);
            divider->setObjectName(QStringLiteral("junkDivider"));
            rowsLayout_->addWidget(divider);
        }
        auto* row = new QWidget(rowsLayout_->parentWidget());
        row->setObjectName(QStringLiteral("junkRow"));
        row->setToolTip(QString::fromStdString(target.displayPath(home_)));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 5, 0, 5);
        line->setSpacing(10);
        auto* tick = new QCheckBox(row);
        tick->setObjectName(QStringLiteral("junkTick"));
        // The check box has no text of its own, as the name is in a separate label; a screen
        // reader needs it set here.
        tick->setAccessibleName(JunkTargetText::name(target));
        line->addWidget(tick);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* nameLine = new QHBoxLayout;
        nameLine->setSpacing(6);
        nameLine->addWidget(new QLabel(JunkTargetText::name(target), row));
        if (target.deletesPermanently)
            nameLine->addWidget(CleanupWidgets::makePermanentBadge(row));
        nameLine->addStretch();
        texts->addLayout(nameLine);
        texts->addWidget(makeCaptionLabel(JunkTargetText::detail(target, home_), row));
        line->addLayout(texts, 1);
        // Left blank here; refreshSizes fills it once the row is in `rows_`.
        auto* size = new QLabel(row);
        size->setObjectName(QStringLiteral("junkSize"));
        size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        size->setForegroundRole(QPalette::PlaceholderText);
        line->addWidget(size);
        rowsLayout_->addWidget(row);

        // Copied because `target` refers into the model's list, which can be replaced while the
        // row's connection still exists.
        const std::string path = target.path;
        connect(tick, &QCheckBox::toggled, this, [this, path](bool on) {
            model_.setJunkSelection(CleanupViewRules::ticked(model_.junkSelection(), path, on));
        });
        rows_[path] = Row{tick, size};
    }
    // The new widgets start blank and unticked, while the model may already hold sizes and a
    // selection for these paths.
    refreshSizes();
    refreshTicks();
}

// A size label has three states: a notice for a Trash that can't be read, the measured size, or a
// redacted placeholder while no size is known.
void JunkFilesTab::refreshSizes() {
    const auto& sizes = model_.junkSizes();
    for (const JunkTarget& target : model_.junkTargets()) {
        const auto row = rows_.find(target.path);
        if (row == rows_.end())
            continue;
        QLabel* size = row->second.size;
        // Tested before the size lookup, because the model keeps the Trash's earlier entry when it
        // becomes unreadable, and that number would be out of date.
        if (target.deletesPermanently && !model_.trashIsReadable()) {
            size->setText(tr("Needs permission to measure"));
            size->setToolTip(tr("Without permission to read it, Corvella can't see what's in the Trash; emptying "
                                "it asks the file manager instead."));
            // The label may still be redacted from the time before any measurement, which would
            // hide the notice.
            CleanupWidgets::setRedacted(size, false);
            continue;
        }
        // Removes the explanation left over from a time when the Trash could not be read.
        size->setToolTip({});
        const auto measured = sizes.find(target.path);
        // A missing entry is written as 0 bytes but redacted, whereas a location measured as 0
        // shows that value openly.
        size->setText(bytesText(measured == sizes.end() ? 0 : measured->second));
        CleanupWidgets::setRedacted(size, measured == sizes.end());
    }
    refreshHeader();
}

void JunkFilesTab::refreshTicks() {
    for (auto& [path, row] : rows_) {
        // Without the blocker, setChecked would emit toggled and send the model's own selection
        // back to it as if the user had clicked. It lasts for one pass of the loop, so later
        // clicks get through.
        const QSignalBlocker blocker(row.tick);
        row.tick->setChecked(model_.junkSelection().contains(path));
    }
    refreshHeader();
}

void JunkFilesTab::refreshHeader() {
    // This total is worked out from all the locations and their sizes, not from the ticked ones;
    // the amount for the selection appears in the confirmation.
    total_->setText(bytesText(CleanupViewRules::junkTotal(model_.junkTargets(), model_.junkSizes())));
    // Sizes arrive one by one during a measurement, so the sum is provisional until it ends.
    CleanupWidgets::setRedacted(total_, model_.isMeasuring());
    remeasure_->setVisible(!model_.isMeasuring());
    measuringSpinner_->setVisible(model_.isMeasuring());
    clean_->setEnabled(CleanupViewRules::junkCleanEnabled(model_));
}

void JunkFilesTab::askToClean() {
    // The same rule that enables the button, tested again at the moment of asking.
    if (!CleanupViewRules::junkCleanEnabled(model_))
        return;
    // The amount is worked out when the question is put. The callback passes no paths along:
    // cleanSelected reads the selection when it runs, and does nothing if that is empty or a clean
    // is under way.
    CleanupWidgets::confirm(this, tr("Clean %1?").arg(bytesText(model_.selectedJunkBytes())),
                            tr("Selected caches move to the Trash. If the Trash is selected, it is emptied "
                               "permanently and cannot be undone."),
                            tr("Clean"), [this] { model_.cleanSelected(); });
}

} // namespace corvella
