/*
 * Shows the old downloads tab: an age chooser and a Find button above an area that switches
 * between an error, the list and two placeholders. The model holds the truth and the widgets are
 * redrawn from it. User actions go to the model, whose signals come back to refresh the view:
 * refreshList rebuilds the rows and then calls refresh, which updates the rest. Signals are
 * blocked while the widgets are filled, so that a redraw is not taken for a user's choice.
 */
#include "CorvellaApp/Cleanup/Downloads/OldDownloadsTab.h"

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/Downloads/OldDownloadsModel.h"
#include "CorvellaCore/Cleanup/OldDownloads.h"
#include "CorvellaCore/Domain/ByteCountText.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <numeric>

namespace corvella {

namespace {

using State = CleanupViewRules::DownloadsState;

QString bytesText(std::int64_t bytes) {
    return QString::fromStdString(ByteCountText::format(bytes));
}

} // namespace

OldDownloadsTab::OldDownloadsTab(OldDownloadsModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("oldDownloadsTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 12, 24, 12);
    header->setSpacing(12);
    header->addWidget(new QLabel(tr("Added more than"), this));
    age_ = new QComboBox(this);
    age_->setObjectName(QStringLiteral("downloadsAge"));
    // Each entry carries its number of days as data; the handler and refresh go by that number,
    // not by the translated text.
    for (int days : OldDownloads::ageChoices)
        age_->addItem(tr("%n day(s) ago", nullptr, days), days);
    header->addWidget(age_);
    header->addStretch();
    find_ = new QPushButton(tr("Find"), this);
    find_->setObjectName(QStringLiteral("findDownloads"));
    find_->setDefault(true);
    spinner_ = CleanupWidgets::makeSpinner(this);
    header->addWidget(find_);
    header->addWidget(spinner_);
    column->addLayout(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    // The pages must be added in the order of DownloadsState, because refresh uses the state's
    // value as the page index: failed 0, list 1, notSearched 2, nothingOld 3.
    area_ = new QStackedWidget(this);
    area_->setObjectName(QStringLiteral("downloadsArea"));
    auto* failed = CleanupWidgets::makePlaceholder("folder.badge.questionmark", tr("Could not read Downloads"), {}, area_);
    // The description is made empty and its label kept, so refresh can fill in the error once
    // there is one.
    failure_ = failed->findChild<QLabel*>(QStringLiteral("placeholderDescription"));
    area_->addWidget(failed);

    auto* listPage = new QWidget(area_);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(24, 8, 24, 8);
    summary_ = new QLabel(listPage);
    summary_->setObjectName(QStringLiteral("downloadsSummary"));
    summary_->setForegroundRole(QPalette::PlaceholderText);
    bar->addWidget(summary_);
    bar->addStretch();
    auto* selectAll = new QPushButton(tr("Select All"), listPage);
    selectAll->setObjectName(QStringLiteral("selectAllDownloads"));
    trash_ = new QPushButton(tr("Move to Trash"), listPage);
    trash_->setObjectName(QStringLiteral("trashDownloads"));
    bar->addWidget(selectAll);
    bar->addWidget(trash_);
    listColumn->addLayout(bar);
    list_ = new QTreeWidget(listPage);
    list_->setObjectName(QStringLiteral("downloadsList"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({tr("Name"), tr("Added"), tr("Size")});
    list_->setRootIsDecorated(false);
    // The rows selected in the tree are the model's selection, so several must be selectable at
    // once.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    listColumn->addWidget(list_, 1);
    area_->addWidget(listPage);

    area_->addWidget(CleanupWidgets::makePlaceholder(
        "arrow.down.circle", tr("Old downloads"),
        tr("Finds what has sat in Downloads for a while. It only runs when you press Find."), area_));
    area_->addWidget(CleanupWidgets::makePlaceholder("arrow.down.circle", tr("Nothing that old"),
                                                     tr("Everything in Downloads was added more recently."), area_));
    column->addWidget(area_, 1);

    // `activated` comes only from the user's choice, not from setCurrentIndex, and it also comes
    // when the same entry is picked again, hence the comparison.
    connect(age_, &QComboBox::activated, this, [this](int index) {
        const int days = age_->itemData(index).toInt();
        if (days == model_.downloadsAge())
            return;
        // The age must be set before the search starts, because scanDownloads reads it when
        // called.
        model_.setDownloadsAge(days);
        // A new age searches again, once there has been a search.
        if (model_.hasScannedDownloads())
            model_.scanDownloads();
    });
    connect(find_, &QPushButton::clicked, this, [this] { model_.scanDownloads(); });
    connect(selectAll, &QPushButton::clicked, this, [this] {
        OldDownloadsModel::PathSet all;
        for (const LargeFileEntry& entry : model_.oldDownloads())
            all.insert(entry.path);
        // The rows are not selected here; the model's signal brings refreshList, which selects
        // them.
        model_.setDownloadSelection(std::move(all));
    });
    connect(trash_, &QPushButton::clicked, this, &OldDownloadsTab::askToTrash);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &OldDownloadsTab::pushSelection);
    // These changes leave the rows as they are, so the lighter refresh is enough. The list and the
    // selection, connected below, rebuild the rows.
    for (auto signal :
         {&OldDownloadsModel::downloadsAgeChanged, &OldDownloadsModel::isScanningDownloadsChanged,
          &OldDownloadsModel::hasScannedDownloadsChanged, &OldDownloadsModel::downloadsErrorChanged})
        connect(&model_, signal, this, &OldDownloadsTab::refresh);
    connect(&model_, &OldDownloadsModel::oldDownloadsChanged, this, &OldDownloadsTab::refreshList);
    connect(&model_, &OldDownloadsModel::downloadSelectionChanged, this, &OldDownloadsTab::refreshList);
    // Fills the widgets from the model's present state, as no signal has come yet.
    refreshList();
}

void OldDownloadsTab::refresh() {
    {
        const QSignalBlocker blocker(age_);
        // An age that is not among the choices gives index -1, which leaves the box without a
        // current entry.
        age_->setCurrentIndex(age_->findData(model_.downloadsAge()));
    }
    // Find gives way to the spinner during a search, so it cannot be pressed again; the model
    // itself would start a second search.
    find_->setVisible(!model_.isScanningDownloads());
    spinner_->setVisible(model_.isScanningDownloads());
    // The state does not depend on whether a search is running, so the page stays as it was until
    // results arrive.
    area_->setCurrentIndex(static_cast<int>(CleanupViewRules::downloadsState(model_)));
    if (model_.downloadsError()) {
        failure_->setText(
            tr("%1 Check that the Downloads folder exists and that your user may read it: a folder "
               "of another user, or one without read permission, cannot be listed.")
                .arg(QString::fromStdString(*model_.downloadsError())));
    }
    const auto& entries = model_.oldDownloads();
    // The start value is 64-bit because it sets the type of the running sum. A plain 0 would hold
    // it in an int, too small for 3 GB of files.
    const std::int64_t total = std::accumulate(entries.begin(), entries.end(), std::int64_t{0},
                                               [](std::int64_t sum, const LargeFileEntry& e) { return sum + e.sizeBytes; });
    // Counts and adds up the whole list, not just the selected rows.
    summary_->setText(tr("%n item(s) · %1", nullptr, static_cast<int>(entries.size())).arg(bytesText(total)));
    trash_->setEnabled(!model_.downloadSelection().empty());
}

void OldDownloadsTab::refreshList() {
    {
        // Clearing the list and selecting rows would otherwise signal a changed selection.
        // pushSelection would then write a half-built selection to the model, which would call
        // this method again and delete the rows while the loop is still adding them.
        const QSignalBlocker blocker(list_);
        // Deletes all the items, so a pointer to a row must not be kept across a refresh.
        list_->clear();
        const QLocale locale;
        for (const LargeFileEntry& entry : model_.oldDownloads()) {
            auto* item = new QTreeWidgetItem(list_);
            item->setText(0, QString::fromStdString(entry.name()));
            // The seconds since 1970 are turned into a local date, and the time of day is dropped.
            item->setText(1, tr("Added %1")
                                 .arg(locale.toString(QDateTime::fromSecsSinceEpoch(
                                                          static_cast<qint64>(entry.modified.secondsSince1970))
                                                          .date(),
                                                      QLocale::ShortFormat)));
            item->setText(2, bytesText(entry.sizeBytes));
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The path's own bytes, whatever its name's encoding.
            item->setData(0, Qt::UserRole, QByteArray::fromStdString(entry.path));
            // Selecting works only for an item that is already in a tree, which it is here because
            // it was created with the list as its parent.
            item->setSelected(model_.downloadSelection().contains(entry.path));
        }
    }
    // Comes last, since the summary, the page and the button follow from the list and the
    // selection.
    refresh();
}

// Sends the tree's selection to the model as paths, read back from the bytes stored in column 0.
// If it differs, the model signals and the rows are rebuilt with signals blocked, so the round
// ends there.
void OldDownloadsTab::pushSelection() {
    OldDownloadsModel::PathSet selection;
    for (QTreeWidgetItem* item : list_->selectedItems())
        selection.insert(item->data(0, Qt::UserRole).toByteArray().toStdString());
    model_.setDownloadSelection(std::move(selection));
}

void OldDownloadsTab::askToTrash() {
    const int count = static_cast<int>(model_.downloadSelection().size());
    // An empty selection asks nothing, whatever the state of the button.
    if (count == 0)
        return;
    // The count and size in the question are those at the time it opens; the model reads its
    // selection when the action is chosen. The box is a child of this tab and is destroyed with
    // it, so the callback's `this` stays valid while the box can call it.
    CleanupWidgets::confirm(this,
                            tr("Move %n item(s), %1, to the Trash?", nullptr, count)
                                .arg(bytesText(model_.selectedDownloadBytes())),
                            tr("They stay recoverable from the Trash until you empty it."), tr("Move to Trash"),
                            [this] { model_.trashSelectedDownloads(); });
}

} // namespace corvella
