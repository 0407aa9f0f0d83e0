#include "CorvellaApp/System/ProcessesCard.h"

#include "CorvellaApp/System/ProcessActions.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/System/SignalAction.h"
#include "CorvellaCore/System/SystemCardText.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvella {

namespace {

constexpr int statusWidth = 90;
constexpr int cpuWidth = 56;
constexpr int memoryWidth = 150;
constexpr ProcessSortKey columnKeys[4] = {ProcessSortKey::name, ProcessSortKey::status, ProcessSortKey::cpu,
                                          ProcessSortKey::memory};

QString figure(double value, int decimals) {
    return QString::fromStdString(SystemCardText::fixed(value, decimals));
}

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

ProcessesCard::ProcessesCard(SystemViewModel& model, ProcessActions& actions, std::int32_t ownPid, QWidget* parent)
    : QGroupBox(parent), model_(model), actions_(actions), ownPid_(ownPid) {
    setObjectName(QStringLiteral("processesCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(symbolIcon("chart.bar.fill").pixmap(14, 14));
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
    segments->setFixedWidth(190);
    auto* segmentsLayout = new QHBoxLayout(segments);
    segmentsLayout->setContentsMargins(0, 0, 0, 0);
    segmentsLayout->setSpacing(0);
    appsButton_ = new QPushButton(segments);
    appsButton_->setObjectName(QStringLiteral("showApps"));
    allButton_ = new QPushButton(segments);
    allButton_->setObjectName(QStringLiteral("showAllProcesses"));
    auto* group = new QButtonGroup(this);
    for (QPushButton* button : {appsButton_, allButton_}) {
        button->setCheckable(true);
        group->addButton(button);
        segmentsLayout->addWidget(button);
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
        button->setLayoutDirection(Qt::RightToLeft);
        button->setStyleSheet(column >= 2 ? QStringLiteral("text-align: right; padding: 0;")
                                          : QStringLiteral("text-align: left; padding: 0;"));
        QFont font = button->font();
        font.setWeight(QFont::DemiBold);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        button->setFont(font);
        connect(button, &QPushButton::clicked, this, [this, column] { clickColumn(columnKeys[column]); });
        columns_[column] = button;
        placeCell(header, button, column);
    }
    list->addLayout(header);
    list->addWidget(divider(this));
    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    empty_ = new QLabel(rows_);
    empty_->setObjectName(QStringLiteral("processesEmpty"));
    empty_->setContentsMargins(0, 8, 0, 8);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    rowsLayout_->addWidget(empty_);
    list->addWidget(rows_);
    layout->addLayout(list);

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

void ProcessesCard::setFilter(const QString& filter) {
    if (filter == filter_)
        return;
    filter_ = filter;
    renderRows();
}

void ProcessesCard::setShowsAllProcesses(bool all) {
    if (all == showsAll_)
        return;
    showsAll_ = all;
    render();
}

void ProcessesCard::clickColumn(ProcessSortKey column) {
    sort_ = sort_.clicked(column);
    render();
}

void ProcessesCard::render() {
    title_->setText(showsAll_ ? tr("All Processes") : tr("Running Apps"));
    appsButton_->setText(tr("Apps"));
    allButton_->setText(tr("All Processes"));
    appsButton_->setChecked(!showsAll_);
    allButton_->setChecked(showsAll_);
    renderHeader();
    renderRows();
}

void ProcessesCard::renderHeader() {
    const QString titles[4] = {showsAll_ ? tr("Process") : tr("App"), showsAll_ ? tr("PID") : tr("Status"), tr("CPU"),
                               tr("Memory")};
    for (int column = 0; column < 4; ++column) {
        columns_[column]->setText(titles[column]);
        columns_[column]->setIcon(columnKeys[column] == sort_.key
                                      ? symbolIcon(sort_.ascending ? "chevron.up" : "chevron.down")
                                      : QIcon());
        columns_[column]->setIconSize(QSize(10, 10));
    }
}

ProcessesCard::Row ProcessesCard::makeRow(int index) {
    Row row;
    row.holder = new QWidget(rows_);
    row.holder->setObjectName(QStringLiteral("processRow"));
    row.holder->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row.holder, &QWidget::customContextMenuRequested, this, [this, index, holder = row.holder](QPoint at) {
        if (QMenu* menu = rowMenu(index)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(holder->mapToGlobal(at));
        }
    });
    auto* layout = new QHBoxLayout(row.holder);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    row.name = new QLabel(row.holder);
    row.name->setObjectName(QStringLiteral("rowName"));
    placeCell(layout, row.name, 0);
    row.second = new QLabel(row.holder);
    row.second->setForegroundRole(QPalette::PlaceholderText);
    placeCell(layout, row.second, 1);
    row.cpu = new QLabel(row.holder);
    row.cpu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeCell(layout, row.cpu, 2);
    row.memory = new QLabel(row.holder);
    row.memory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeCell(layout, row.memory, 3);
    row.divider = divider(rows_);
    rowsLayout_->addWidget(row.holder);
    rowsLayout_->addWidget(row.divider);
    return row;
}

void ProcessesCard::fillRow(Row& row, const QString& name, const QString& second, const QString& cpu,
                            const QString& memory) {
    row.name->setText(name);
    row.second->setText(second);
    row.cpu->setText(cpu);
    row.memory->setText(memory);
}

void ProcessesCard::renderRows() {
    const std::string filter = filter_.toStdString();
    shownApps_.clear();
    shownProcesses_.clear();
    if (showsAll_)
        shownProcesses_ = ProcessTable::filteredSorted(model_.allProcesses(), filter, sort_);
    else
        shownApps_ = ProcessTable::filteredSorted(model_.topApps(), filter, sort_);
    const std::size_t count = showsAll_ ? shownProcesses_.size() : shownApps_.size();

    while (rowWidgets_.size() < count)
        rowWidgets_.push_back(makeRow(static_cast<int>(rowWidgets_.size())));
    while (rowWidgets_.size() > count) {
        delete rowWidgets_.back().holder;
        delete rowWidgets_.back().divider;
        rowWidgets_.pop_back();
    }
    static const char* const states[] = {QT_TR_NOOP("Active"), QT_TR_NOOP("Hidden"), QT_TR_NOOP("Background")};
    for (std::size_t i = 0; i < count; ++i) {
        Row& row = rowWidgets_[i];
        if (showsAll_) {
            const ProcessUsage& process = shownProcesses_[i];
            fillRow(row, QString::fromStdString(process.name), tr("pid %1").arg(process.pid),
                    figure(process.cpuPercent, 1) + QStringLiteral("%"),
                    figure(process.memoryMB, 0) + QStringLiteral(" MB"));
        } else {
            const AppUsage& app = shownApps_[i];
            fillRow(row, QString::fromStdString(app.name), tr(states[static_cast<int>(app.status)]),
                    figure(app.cpuPercent, 1) + QStringLiteral("%"),
                    figure(app.memoryMB, 0) + QStringLiteral(" MB (") + figure(app.memoryPercent, 1) +
                        QStringLiteral("%)"));
        }
        row.divider->setVisible(i + 1 < count);
    }
    empty_->setText(showsAll_ ? tr("No processes found.") : tr("No apps found."));
    empty_->setVisible(count == 0);
}

QMenu* ProcessesCard::rowMenu(int index) {
    if (index < 0)
        return nullptr;
    const auto at = static_cast<std::size_t>(index);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("processRowMenu"));
    QAction* quit = menu->addAction(tr("Quit…"));
    quit->setObjectName(QStringLiteral("quitRow"));
    QAction* forceQuit = menu->addAction(tr("Force Quit…"));
    forceQuit->setObjectName(QStringLiteral("forceQuitRow"));
    if (showsAll_ && at < shownProcesses_.size()) {
        const ProcessUsage process = shownProcesses_[at];
        const bool enabled = ProcessTable::canSignal(process.pid, process.name, ownPid_);
        quit->setEnabled(enabled);
        forceQuit->setEnabled(enabled);
        connect(quit, &QAction::triggered, this,
                [this, process] { actions_.confirmSignal(SignalAction::quitSignal, process, window()); });
        connect(forceQuit, &QAction::triggered, this,
                [this, process] { actions_.confirmSignal(SignalAction::killSignal, process, window()); });
        return menu;
    }
    if (!showsAll_ && at < shownApps_.size()) {
        const AppUsage app = shownApps_[at];
        connect(quit, &QAction::triggered, this, [this, app] { actions_.confirmQuit(app, false, window()); });
        connect(forceQuit, &QAction::triggered, this, [this, app] { actions_.confirmQuit(app, true, window()); });
        return menu;
    }
    delete menu;
    return nullptr;
}

} // namespace corvella
