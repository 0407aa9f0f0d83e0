/*
 * Shows a LargeFilesModel as widgets and keeps the two in step. What the user does goes to the
 * model through its setters and commands, and the model's change signals then call the refresh
 * methods, which read the values back from the model. refreshRoots ends in refreshControls, and
 * refreshControls and refreshResults end in refreshState, which picks the visible page. Folder
 * entries, thresholds and result rows carry their model value as item data, so display text is not
 * parsed back. Widget signals are blocked during a refill, so a redraw is not taken for the user's
 * choice.
 */
#include "CorvellaApp/Cleanup/LargeFiles/LargeFilesTab.h"

#include "CorvellaApp/Cleanup/CleanupViewRules.h"
#include "CorvellaApp/Cleanup/CleanupWidgets.h"
#include "CorvellaApp/Cleanup/LargeFiles/LargeFilesModel.h"
#include "CorvellaApp/Widgets/PluralCount.h"
#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Domain/ByteCountText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvella {

namespace {

using State = CleanupViewRules::LargeFilesState;

// The titles of the offered folders, which are their translation keys.
[[maybe_unused]] constexpr const char* rootTitles[] = {
    QT_TRANSLATE_NOOP("corvella::LargeFilesTab", "Home"),      QT_TRANSLATE_NOOP("corvella::LargeFilesTab", "Downloads"),
    QT_TRANSLATE_NOOP("corvella::LargeFilesTab", "Desktop"),   QT_TRANSLATE_NOOP("corvella::LargeFilesTab", "Documents"),
    QT_TRANSLATE_NOOP("corvella::LargeFilesTab", "Movies"),    QT_TRANSLATE_NOOP("corvella::LargeFilesTab", "Library"),
    QT_TRANSLATE_NOOP("corvella::LargeFilesTab", "Applications"),
};

QString bytesText(std::int64_t bytes) {
    return QString::fromStdString(ByteCountText::format(bytes));
}

// The fixed width covers title and control together, and the stretch of 1 gives the control what
// the title leaves. Adding the control to the row also makes the box its parent, whatever parent
// it was created with.
QWidget* labelled(const QString& title, QWidget* control, int width, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(width);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(title, box));
    row->addWidget(control, 1);
    return box;
}

} // namespace

// The tab keeps a reference to the model, so the model must outlive it. All widgets are built
// before the first refresh, because the refresh methods use them without null checks.
LargeFilesTab::LargeFilesTab(LargeFilesModel& model, const std::string& homeDirectory, QWidget* parent)
    : QWidget(parent), model_(model), home_(homeDirectory) {
    setObjectName(QStringLiteral("largeFilesTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(24, 12, 24, 12);
    controls->setSpacing(12);
    folder_ = new QComboBox(this);
    folder_->setObjectName(QStringLiteral("scanFolder"));
    controls->addWidget(labelled(tr("Folder"), folder_, 200, this));
    threshold_ = new QComboBox(this);
    threshold_->setObjectName(QStringLiteral("scanThreshold"));
    for (const auto& choice : CleanupViewRules::thresholds)
        threshold_->addItem(tr(choice.title), choice.megabytes);
    controls->addWidget(labelled(tr("Larger than"), threshold_, 190, this));
    hidden_ = new QCheckBox(tr("Hidden files"), this);
    hidden_->setObjectName(QStringLiteral("scanHidden"));
    controls->addWidget(hidden_);
    controls->addStretch();
    scan_ = new QPushButton(tr("Scan"), this);
    scan_->setObjectName(QStringLiteral("scan"));
    // The spinner and Stop share the row with Scan: refreshState shows either Scan or these two.
    scanSpinner_ = CleanupWidgets::makeSpinner(this);
    stop_ = new QPushButton(tr("Stop"), this);
    stop_->setObjectName(QStringLiteral("stopScan"));
    controls->addWidget(scan_);
    controls->addWidget(scanSpinner_);
    controls->addWidget(stop_);
    column->addLayout(controls);

    area_ = new QStackedWidget(this);
    area_->setObjectName(QStringLiteral("largeFilesArea"));
    // The pages in the order of the states.
    auto* scanning = new QWidget(area_);
    auto* scanningColumn = new QVBoxLayout(scanning);
    scanningColumn->setSpacing(8);
    scanningColumn->addStretch();
    scanningColumn->addWidget(CleanupWidgets::makeSpinner(scanning), 0, Qt::AlignHCenter);
    scannedCount_ = new QLabel(scanning);
    scannedCount_->setObjectName(QStringLiteral("scannedCount"));
    scannedCount_->setAlignment(Qt::AlignCenter);
    scanningColumn->addWidget(scannedCount_);
    scannedFolder_ = new QLabel(scanning);
    scannedFolder_->setObjectName(QStringLiteral("scannedFolder"));
    scannedFolder_->setAlignment(Qt::AlignCenter);
    scannedFolder_->setForegroundRole(QPalette::PlaceholderText);
    scannedFolder_->setContentsMargins(40, 0, 40, 0);
    scanningColumn->addWidget(scannedFolder_);
    scanningColumn->addStretch();
    area_->addWidget(scanning);

    auto* failed = CleanupWidgets::makePlaceholder("folder.badge.questionmark", tr("Could not scan"), {}, area_);
    // The label is made inside makePlaceholder and reached by its object name, so the two names
    // must agree. Its text starts empty because refreshState writes it when a search fails.
    failure_ = failed->findChild<QLabel*>(QStringLiteral("placeholderDescription"));
    area_->addWidget(failed);

    auto* results = new QWidget(area_);
    auto* resultsColumn = new QVBoxLayout(results);
    resultsColumn->setContentsMargins(0, 0, 0, 0);
    resultsColumn->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 8, 24, 8);
    summary_ = new QLabel(results);
    summary_->setObjectName(QStringLiteral("largeFilesSummary"));
    summary_->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(summary_);
    header->addStretch();
    reveal_ = new QPushButton(tr("Show in File Manager"), results);
    reveal_->setObjectName(QStringLiteral("revealFiles"));
    trash_ = new QPushButton(tr("Move to Trash"), results);
    trash_->setObjectName(QStringLiteral("trashFiles"));
    header->addWidget(reveal_);
    header->addWidget(trash_);
    resultsColumn->addLayout(header);
    list_ = new QTreeWidget(results);
    list_->setObjectName(QStringLiteral("largeFilesList"));
    list_->setColumnCount(4);
    list_->setHeaderLabels({tr("Name"), tr("Folder"), tr("Modified"), tr("Size")});
    list_->setRootIsDecorated(false);
    // Every row is plain one-line text, so the view may measure one row and use its height for a
    // long list.
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Rows stay in the order of scanResults. With sorting on, a row could also move while
    // refreshResults is still filling its cells.
    list_->setSortingEnabled(false);
    resultsColumn->addWidget(list_, 1);
    area_->addWidget(results);

    area_->addWidget(CleanupWidgets::makePlaceholder("doc.text.magnifyingglass", tr("No scan yet"),
                                                     tr("Pick a folder and a size threshold, then press Scan."), area_));
    area_->addWidget(CleanupWidgets::makePlaceholder(
        "doc.text.magnifyingglass", tr("No files that large"),
        tr("Nothing in that folder is above the size threshold. Try a lower one."), area_));
    column->addWidget(area_, 1);

    // activated reports only the user's own picks, not an index set by code.
    connect(folder_, &QComboBox::activated, this, [this](int index) {
        model_.setSelectedRootPath(folder_->itemData(index).toByteArray().toStdString());
    });
    connect(threshold_, &QComboBox::activated, this,
            [this](int index) { model_.setMinimumMB(threshold_->itemData(index).toInt()); });
    // Unlike activated, toggled also fires when code changes the box, which is why refreshControls
    // blocks it.
    connect(hidden_, &QCheckBox::toggled, this, [this](bool on) { model_.setIncludeHidden(on); });
    connect(scan_, &QPushButton::clicked, this, [this] { model_.startScan(); });
    connect(stop_, &QPushButton::clicked, this, [this] { model_.cancelScan(); });
    connect(reveal_, &QPushButton::clicked, this, [this] { model_.revealSelectedFiles(); });
    connect(trash_, &QPushButton::clicked, this, &LargeFilesTab::askToTrash);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &LargeFilesTab::pushSelection);

    connect(&model_, &LargeFilesModel::scanRootsChanged, this, &LargeFilesTab::refreshRoots);
    connect(&model_, &LargeFilesModel::selectedRootPathChanged, this, &LargeFilesTab::refreshControls);
    connect(&model_, &LargeFilesModel::minimumMBChanged, this, &LargeFilesTab::refreshControls);
    connect(&model_, &LargeFilesModel::includeHiddenChanged, this, &LargeFilesTab::refreshControls);
    // These signals change nothing but what refreshState draws, so search progress does not
    // rebuild the list or refill the boxes.
    for (auto signal : {&LargeFilesModel::isScanningChanged, &LargeFilesModel::scannedFilesChanged,
                        &LargeFilesModel::currentFolderChanged, &LargeFilesModel::scanErrorMessageChanged,
                        &LargeFilesModel::hasScannedChanged, &LargeFilesModel::matchedBytesChanged})
        connect(&model_, signal, this, &LargeFilesTab::refreshState);
    connect(&model_, &LargeFilesModel::scanResultsChanged, this, &LargeFilesTab::refreshResults);
    connect(&model_, &LargeFilesModel::fileSelectionChanged, this, &LargeFilesTab::refreshResults);
    // Signals sent before the connections were made went unheard, so the first drawing is asked
    // for here.
    refreshRoots();
    refreshResults();
}

// Clearing the box loses its current entry, so refreshControls has to run after the refill to
// choose it again. Its own blocker on the box restores the blocked state it found, so the box
// stays quiet until this method returns.
void LargeFilesTab::refreshRoots() {
    const QSignalBlocker blocker(folder_);
    folder_->clear();
    for (const ScanRoot& root : model_.scanRoots()) {
        // Paths are kept as their bytes; the tooltip shows where the folder really is.
        folder_->addItem(tr(root.title.c_str()), QByteArray::fromStdString(root.path));
        // The entry just added is the last one: with three entries its index is 2.
        folder_->setItemData(folder_->count() - 1,
                             QString::fromStdString(CleanupText::tildePath(root.path, home_)),
                             Qt::ToolTipRole);
    }
    refreshControls();
}

void LargeFilesTab::refreshControls() {
    {
        const QSignalBlocker blocker(folder_);
        // A path that is not among the entries gives -1, which leaves the box with nothing chosen.
        folder_->setCurrentIndex(folder_->findData(QByteArray::fromStdString(model_.selectedRootPath())));
    }
    {
        const QSignalBlocker blocker(threshold_);
        // The search is by megabytes, not by title: the model's initial 100 selects the entry
        // whose data is 100, or none if no entry has it.
        threshold_->setCurrentIndex(threshold_->findData(model_.minimumMB()));
    }
    {
        const QSignalBlocker blocker(hidden_);
        hidden_->setChecked(model_.includeHidden());
    }
    refreshState();
}

// Runs on each progress signal as well as after the other refreshes, so it only sets texts,
// visibility and the page.
void LargeFilesTab::refreshState() {
    const bool scanning = model_.isScanning();
    scan_->setVisible(!scanning);
    scan_->setEnabled(!model_.selectedRootPath().empty());
    scanSpinner_->setVisible(scanning);
    stop_->setVisible(scanning);
    const State state = CleanupViewRules::largeFilesState(scanning, model_.scanErrorMessage().has_value(),
                                                          !model_.scanResults().empty(), model_.hasScanned());
    // The state's number is the page index, so the enum and the addWidget calls must keep the same
    // order: searching is page 0, failure 1, results 2, no scan yet 3 and nothing found 4. A new
    // state needs its page at the matching place.
    area_->setCurrentIndex(static_cast<int>(state));
    // tr takes an int for the plural while the model counts in 64 bits, so the count goes through
    // pluralCount.
    scannedCount_->setText(tr("%Ln items scanned", nullptr, pluralCount(model_.scannedFiles())));
    // The 80 is the label's left and right margins of 40 each. A tab 900 wide leaves 820 pixels
    // for the path; one 250 wide would leave 170, so the floor of 200 applies.
    scannedFolder_->setText(scannedFolder_->fontMetrics().elidedText(
        QString::fromStdString(model_.currentFolder()), Qt::ElideMiddle, std::max(200, width() - 80)));
    if (model_.scanErrorMessage()) {
        failure_->setText(QString::fromStdString(*model_.scanErrorMessage()) + QLatin1Char(' ') +
                          tr("Check that the folder still exists and that your user may read it: a folder of "
                             "another user, or one without read permission, cannot be searched."));
    }
    summary_->setText(tr("%n file(s) · %1", nullptr, static_cast<int>(model_.scanResults().size()))
                          .arg(bytesText(model_.matchedBytes())));
}

void LargeFilesTab::refreshResults() {
    {
        // Without the blocker, clearing the list would report an empty selection, and
        // pushSelection would write that over the model's selection before the rows could be
        // selected again.
        const QSignalBlocker blocker(list_);
        list_->clear();
        const QLocale locale;
        for (const LargeFileEntry& entry : model_.scanResults()) {
            auto* item = new QTreeWidgetItem(list_);
            item->setText(0, QString::fromStdString(entry.name()));
            item->setText(1, QString::fromStdString(entry.folder(home_)));
            // The cast drops any fraction of a second, and the date is the local one: 86400
            // seconds is 2 January 1970 in UTC but still 1 January in New York.
            item->setText(2, locale.toString(QDateTime::fromSecsSinceEpoch(
                                                 static_cast<qint64>(entry.modified.secondsSince1970))
                                                 .date(),
                                             QLocale::ShortFormat));
            item->setText(3, bytesText(entry.sizeBytes));
            item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            // The path's own bytes: a name that is not valid UTF-8 is shown with replacement
            // characters but selected and moved as it is.
            item->setData(0, Qt::UserRole, QByteArray::fromStdString(entry.path));
            // Selection is restored by path, so it survives the rebuild. This works only because
            // the item was created in the list: an item outside a tree cannot be selected. A
            // selected path without a row is passed over.
            item->setSelected(model_.fileSelection().contains(entry.path));
        }
    }
    // The buttons follow the model's selection, which is also what their commands act on, not the
    // highlighted rows.
    const bool any = !model_.fileSelection().empty();
    reveal_->setEnabled(any);
    trash_->setEnabled(any);
    refreshState();
}

// Sends the whole selection each time instead of a difference, so a deselected row simply drops
// out of the set.
void LargeFilesTab::pushSelection() {
    LargeFilesModel::PathSet selection;
    for (QTreeWidgetItem* item : list_->selectedItems())
        selection.insert(item->data(0, Qt::UserRole).toByteArray().toStdString());
    model_.setFileSelection(std::move(selection));
}

void LargeFilesTab::askToTrash() {
    // The count only serves the question. The confirmed move passes no paths, as the model works
    // from its own selection.
    const int count = static_cast<int>(model_.fileSelection().size());
    if (count == 0)
        return;
    CleanupWidgets::confirm(this, tr("Move %n file(s) to the Trash?", nullptr, count),
                            tr("They stay recoverable from the Trash until you empty it."), tr("Move to Trash"),
                            [this] { model_.trashSelectedFiles(); });
}

} // namespace corvella
