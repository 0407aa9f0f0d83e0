/*
 * Builds a card that lists running applications or processes in a table under four sorting header
 * buttons, and keeps the filter, the sort and the chosen kind. A change to one of these stores the
 * new value and then renders, and the rows are filtered and sorted afresh from the view model's
 * current lists. Signals of the view model refresh the rows only while their own kind is shown. A
 * row's menu hands its application or process to the actions object, which takes over the
 * confirming.
 */
#include "CorvellaApp/System/ProcessesCard.h"

#include "CorvellaApp/System/ProcessActions.h"
#include "CorvellaApp/System/ProcessRowDelegate.h"
#include "CorvellaApp/System/ProcessTableModel.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/System/SignalAction.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace corvella {

namespace {

// The widths serve twice: for the header buttons and, with the delegate's column gap added, for
// the table's sections. The name column takes what is left in both, so captions stand over their
// cells only while both sides use the same figures.
constexpr int statusWidth = 90;
constexpr int cpuWidth = 56;
constexpr int memoryWidth = 150;
// Indexed by column position, in the order of ProcessTableModel::Column. The object names in the
// constructor and the titles in renderHeader() follow the same order, so a moved column has to
// move in all of them.
constexpr ProcessSortKey columnKeys[4] = {ProcessSortKey::name, ProcessSortKey::status, ProcessSortKey::cpu,
                                          ProcessSortKey::memory};

// Only the name cell gets a stretch factor, so it alone grows with the card; the others are held
// at their fixed widths. The default branch serves column 3, memory.
void placeCell(QHBoxLayout* layout, QWidget* cell, int column) {
    switch (column) {
    case 0:
        layout->addWidget(cell, 1);
        break;
    case 1:
        cell->setFixedWidth(statusWidth);
        layout->addWidget(cell);
        break;
    case 2:
        cell->setFixedWidth(cpuWidth);
        layout->addWidget(cell);
        break;
    default:
        cell->setFixedWidth(memoryWidth);
        layout->addWidget(cell);
        break;
    }
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// The view model and the actions are kept as references, so both must outlive the card. The
// segment and header buttons are made without captions here; the render() at the end sets them.
ProcessesCard::ProcessesCard(SystemViewModel& model, ProcessActions& actions, std::int32_t ownPid,
                             QWidget* parent)
    : QGroupBox(parent), model_(model), actions_(actions), ownPid_(ownPid) {
    setObjectName(QStringLiteral("processesCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    showSymbol(icon, "chart.bar.fill", 14);
    titleRow->addWidget(icon);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("processesTitle"));
    QFont titleFont = title_->font();
    titleFont.setWeight(QFont::Medium);
    title_->setFont(titleFont);
    title_->setForegroundRole(QPalette::PlaceholderText);
    titleRow->addWidget(title_);
    titleRow->addStretch(1);
    auto* segments = new QWidget(this);
    // 190 wide, or as wide as the two captions need in a language with longer words.
    segments->setMinimumWidth(190);
    segments->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* segmentsLayout = new QHBoxLayout(segments);
    segmentsLayout->setContentsMargins(0, 0, 0, 0);
    segmentsLayout->setSpacing(0);
    appsButton_ = new QPushButton(segments);
    appsButton_->setObjectName(QStringLiteral("showApps"));
    allButton_ = new QPushButton(segments);
    allButton_->setObjectName(QStringLiteral("showAllProcesses"));
    // A button group is exclusive unless told otherwise, so checking one segment unchecks the
    // other. The handlers listen to clicked, which setChecked() doesn't send, so render() can set
    // the buttons without coming back here.
    auto* group = new QButtonGroup(this);
    for (QPushButton* button : {appsButton_, allButton_}) {
        button->setCheckable(true);
        group->addButton(button);
        segmentsLayout->addWidget(button, 1);
    }
    appsButton_->setChecked(true);
    connect(appsButton_, &QPushButton::clicked, this, [this] { setShowsAllProcesses(false); });
    connect(allButton_, &QPushButton::clicked, this, [this] { setShowsAllProcesses(true); });
    titleRow->addWidget(segments);
    layout->addLayout(titleRow);

    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setContentsMargins(0, 0, 0, 4);
    static const char* const names[4] = {"sortName", "sortStatus", "sortCpu", "sortMemory"};
    for (int column = 0; column < 4; ++column) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(names[column]));
        button->setFlat(true);
        // The reversed direction puts the icon, which is the sort arrow, on the right of the
        // caption instead of before it.
        button->setLayoutDirection(Qt::RightToLeft);
        button->setStyleSheet(column >= 2 ? QStringLiteral("text-align: right; padding: 0;")
                                          : QStringLiteral("text-align: left; padding: 0;"));
        QFont font = button->font();
        font.setWeight(QFont::DemiBold);
        // A font sized in pixels reports -1 as its point size, and scaling that would give an
        // invalid size, so such a font stays as it is. A 10 point font becomes 8.5.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        button->setFont(font);
        // The column is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, column] { clickColumn(columnKeys[column]); });
        columns_[column] = button;
        placeCell(header, button, column);
    }
    list->addLayout(header);
    list->addWidget(divider(this));
    // The rows: a table without frame, grid, headers or scroll bars of its own, as tall as its
    // rows, on the card's background; the page scrolls.
    rowsModel_ = new ProcessTableModel(this);
    rows_ = new QTableView(this);
    rows_->setObjectName(QStringLiteral("processRows"));
    rows_->setModel(rowsModel_);
    rows_->setItemDelegate(new ProcessRowDelegate(rows_));
    rows_->setFrameShape(QFrame::NoFrame);
    rows_->setShowGrid(false);
    rows_->setSelectionMode(QAbstractItemView::NoSelection);
    rows_->setFocusPolicy(Qt::NoFocus);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setAutoScroll(false);
    rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_->setWordWrap(false);
    rows_->viewport()->setAutoFillBackground(false);
    rows_->setContextMenuPolicy(Qt::CustomContextMenu);
    rows_->horizontalHeader()->hide();
    // Without a minimum of 0 the style's own minimum could make a section wider than asked and put
    // it out of line with its header button. The vertical header below gets the same for its row
    // height.
    rows_->horizontalHeader()->setMinimumSectionSize(0);
    rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The call before sets all sections to fixed, so this exception has to follow it. Addressing a
    // single section also needs the model to be set already, because the sections come from its
    // columns.
    rows_->horizontalHeader()->setSectionResizeMode(ProcessTableModel::nameColumn, QHeaderView::Stretch);
    rows_->horizontalHeader()->resizeSection(ProcessTableModel::detailColumn,
                                             ProcessRowDelegate::columnGap + statusWidth);
    rows_->horizontalHeader()->resizeSection(ProcessTableModel::cpuColumn,
                                             ProcessRowDelegate::columnGap + cpuWidth);
    rows_->horizontalHeader()->resizeSection(ProcessTableModel::memoryColumn,
                                             ProcessRowDelegate::columnGap + memoryWidth);
    rows_->verticalHeader()->hide();
    rows_->verticalHeader()->setMinimumSectionSize(0);
    rows_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has this one height, which lets renderRows() work out the table's height by
    // multiplying.
    rows_->verticalHeader()->setDefaultSectionSize(ProcessRowDelegate::rowHeight(rows_->font()));
    rows_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(rows_, &QTableView::customContextMenuRequested, this, [this](QPoint at) {
        // The signal of a scroll area gives its point in viewport coordinates, which is what
        // indexAt() expects; the same point is mapped to the screen through the viewport below. A
        // point on no row gives an invalid index and no menu.
        const QModelIndex index = rows_->indexAt(at);
        if (!index.isValid())
            return;
        if (QMenu* menu = rowMenu(index.row())) {
            // The menu belongs to this handler, but popup() returns while it is still open, so it
            // can't be deleted here and deletes itself on closing.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(rows_->viewport()->mapToGlobal(at));
        }
    });
    list->addWidget(rows_);
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("processesEmpty"));
    empty_->setContentsMargins(0, 8, 0, 8);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    empty_->setWordWrap(true);
    list->addWidget(empty_);
    layout->addLayout(list);

    // A change of the list not shown can be passed over: switching to it renders from the view
    // model's list as it is then.
    connect(&model_, &SystemViewModel::topAppsChanged, this, [this] {
        if (!showsAll_)
            renderRows();
    });
    connect(&model_, &SystemViewModel::allProcessesChanged, this, [this] {
        if (showsAll_)
            renderRows();
    });
    render();
}

// The titles and arrows don't depend on the filter, so only the rows are rendered.
void ProcessesCard::setFilter(const QString& filter) {
    if (filter == filter_)
        return;
    filter_ = filter;
    renderRows();
}

// Clicking the segment that is already on ends at the check. The sort is kept across a switch, so
// a list sorted by memory stays so for the other kind.
void ProcessesCard::setShowsAllProcesses(bool all) {
    if (all == showsAll_)
        return;
    showsAll_ = all;
    render();
}

// ProcessSort::clicked() decides the new key and direction. The arrow may move to another column,
// so the header is rendered along with the rows.
void ProcessesCard::clickColumn(ProcessSortKey column) {
    sort_ = sort_.clicked(column);
    render();
}

void ProcessesCard::render() {
    title_->setText(showsAll_ ? tr("All Processes") : tr("Running Apps"));
    appsButton_->setText(tr("Apps"));
    allButton_->setText(tr("All Processes"));
    // Set here as well as by the click, so the segments also follow a switch made by calling
    // setShowsAllProcesses().
    appsButton_->setChecked(!showsAll_);
    allButton_->setChecked(showsAll_);
    renderHeader();
    renderRows();
}

void ProcessesCard::renderHeader() {
    // The second column changes its title with the kind, but its sort key is
    // ProcessSortKey::status in both.
    const QString titles[4] = {showsAll_ ? tr("Process") : tr("App"), showsAll_ ? tr("PID") : tr("Status"),
                               tr("CPU"), tr("Memory")};
    for (int column = 0; column < 4; ++column) {
        columns_[column]->setText(titles[column]);
        // The columns not sorted by get an empty icon, which removes the arrow left from an
        // earlier sort.
        columns_[column]->setIcon(columnKeys[column] == sort_.key
                                      ? symbolIcon(sort_.ascending ? "chevron.up" : "chevron.down")
                                      : QIcon());
        columns_[column]->setIconSize(QSize(10, 10));
    }
}

void ProcessesCard::renderRows() {
    const std::string filter = filter_.toStdString();
    if (showsAll_)
        rowsModel_->showProcesses(ProcessTable::filteredSorted(model_.allProcesses(), filter, sort_));
    else
        rowsModel_->showApps(ProcessTable::filteredSorted(model_.topApps(), filter, sort_));
    // Counted after the update, so the height fits the new rows. If rows were 30 high and the
    // divider 1, three rows would give 89; no rows would give -1, which the maximum turns into 0.
    const int count = rowsModel_->rowCount();
    // As tall as the rows; the divider under the last one is left out.
    rows_->setFixedHeight(std::max(0, count * rows_->verticalHeader()->defaultSectionSize() -
                                          ProcessRowDelegate::dividerHeight));
    // Exactly one of the table and the label is visible. The label's text is worked out only when
    // it shows, and is left as it was otherwise.
    rows_->setVisible(count > 0);
    empty_->setVisible(count == 0);
    if (count > 0)
        return;
    // An empty list of apps where the desktop hides some says so, rather than that none run (asked
    // only then: it asks the window manager).
    const host::RunningApplicationsReach reach =
        showsAll_ || !filter_.isEmpty() ? host::RunningApplicationsReach::all : model_.appsReach();
    // With a filter typed in, the reach was taken as all, so an empty result falls through to the
    // plain last text: the filter may be what emptied the list.
    if (showsAll_)
        empty_->setText(tr("No processes found."));
    else if (reach == host::RunningApplicationsReach::launchedOnly)
        empty_->setText(
            tr("No apps found among those started from the desktop's launchers. Corvella can't "
               "see other apps' windows here (as under Wayland), so apps started another way aren't "
               "listed."));
    else if (reach == host::RunningApplicationsReach::none)
        empty_->setText(tr("The running apps can't be read on this system."));
    else
        empty_->setText(tr("No apps found."));
}

QMenu* ProcessesCard::rowMenu(int index) {
    if (index < 0 || index >= rowsModel_->rowCount())
        return nullptr;
    // The card is the menu's parent, so a menu its caller never deletes still goes with the card.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("processRowMenu"));
    QAction* quit = menu->addAction(tr("Quit…"));
    quit->setObjectName(QStringLiteral("quitRow"));
    QAction* forceQuit = menu->addAction(tr("Force Quit…"));
    forceQuit->setObjectName(QStringLiteral("forceQuitRow"));
    if (const ProcessUsage* shown = showsAll_ ? rowsModel_->process(index) : nullptr) {
        // The pointer leads into the model's rows, which the next listing can change while the
        // menu is open. The handlers therefore hold a copy and act on the process the menu was
        // opened for.
        const ProcessUsage process = *shown;
        // A process that may not be signalled, judged with this program's own process id, keeps
        // its menu with both entries greyed out.
        const bool enabled = ProcessTable::canSignal(process.pid, process.name, ownPid_);
        quit->setEnabled(enabled);
        forceQuit->setEnabled(enabled);
        connect(quit, &QAction::triggered, this,
                [this, process] { actions_.confirmSignal(SignalAction::quitSignal, process, window()); });
        connect(forceQuit, &QAction::triggered, this,
                [this, process] { actions_.confirmSignal(SignalAction::killSignal, process, window()); });
        return menu;
    }
    // Applications get no such check here, so both entries stay enabled. The flag passed to
    // confirmQuit() tells a forced quit from an ordinary one.
    if (const AppUsage* shown = showsAll_ ? nullptr : rowsModel_->app(index)) {
        const AppUsage app = *shown;
        connect(quit, &QAction::triggered, this, [this, app] { actions_.confirmQuit(app, false, window()); });
        connect(forceQuit, &QAction::triggered, this,
                [this, app] { actions_.confirmQuit(app, true, window()); });
        return menu;
    }
    // Reached when the model has no row of the shown kind at the index. The menu is already a
    // child of the card and would otherwise stay until the card goes.
    delete menu;
    return nullptr;
}

} // namespace corvella
