/*
 * Builds a column of an order picker, a scrolling list of applications and a button to the System
 * page, and keeps the list in step with the model. A change of the model's top applications or of
 * the order leads to `refresh`, which sorts the model's applications anew, cuts them to the row
 * limit and hands them to the list. `sort_` holds the order in force, and the two picker buttons
 * mirror it. The constructor makes the widgets first and fills in texts and rows last, as those
 * steps use the widgets' pointers.
 */
#include "CorvellaApp/MenuBar/SystemTab.h"

#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvella {

namespace {

constexpr int padding = 14;

} // namespace

SystemTab::SystemTab(SystemViewModel& model, AppList::QuitApp quit, std::function<void()> openSystemPage,
                     QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("systemTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(10);

    // A segmented choice of the order: two exclusive buttons side by side.
    auto* picker = new QWidget(this);
    picker->setObjectName(QStringLiteral("systemTabSort"));
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    byCpu_ = new QPushButton(picker);
    byCpu_->setObjectName(QStringLiteral("systemTabSortCpu"));
    byMemory_ = new QPushButton(picker);
    byMemory_->setObjectName(QStringLiteral("systemTabSortMemory"));
    auto* group = new QButtonGroup(picker);
    for (QPushButton* button : {byCpu_, byMemory_}) {
        button->setCheckable(true);
        group->addButton(button);
        segments->addWidget(button, 1);
    }
    // Matches the initial `sort_`. Checking a button from code does not emit `clicked`, so
    // `setSort` does not run here, before `list_` is made, nor call itself again later.
    byCpu_->setChecked(true);
    connect(byCpu_, &QPushButton::clicked, this, [this] { setSort(AppListSort::cpu); });
    connect(byMemory_, &QPushButton::clicked, this, [this] { setSort(AppListSort::memory); });
    column->addWidget(picker);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("systemTabScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Made without a parent: the scroll area takes ownership in `setWidget`.
    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    // The rows' quit buttons keep clear of the scroll bar.
    holderColumn->setContentsMargins(0, 0, 6, 0);
    list_ = new AppList(sort_, std::move(quit), holder);
    holderColumn->addWidget(list_);
    holderColumn->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    openSystem_ = new QPushButton(this);
    openSystem_->setObjectName(QStringLiteral("systemTabOpenSystem"));
    openSystem_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(openSystem_, &QPushButton::clicked, this, [open = std::move(openSystemPage)] {
        if (open)
            open();
    });
    column->addWidget(openSystem_);

    connect(&model_, &SystemViewModel::topAppsChanged, this, &SystemTab::refresh);
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    refresh();
}

// Serves clicks and callers alike, so the buttons are set even when the order stays. The group
// refuses to uncheck its checked button: going from processor to memory, the first line changes
// nothing, and the second checks `byMemory_`, which unchecks `byCpu_`.
void SystemTab::setSort(AppListSort sort) {
    byCpu_->setChecked(sort == AppListSort::cpu);
    byMemory_->setChecked(sort == AppListSort::memory);
    if (sort == sort_)
        return;
    sort_ = sort;
    refresh();
}

void SystemTab::refresh() {
    // Sorted before the cut, so that the order decides which applications stay: of 30, the first
    // 12 by memory may be others than the first 12 by processor use. With 12 or fewer, all stay.
    std::vector<AppUsage> sorted = PanelSystemFigures::sortedApps(model_.topApps(), sort_);
    if (sorted.size() > maximumRows)
        sorted.resize(maximumRows);
    list_->setSort(sort_);
    list_->setApps(std::move(sorted));
}

void SystemTab::retranslate() {
    byCpu_->setText(tr("CPU"));
    byMemory_->setText(tr("Memory"));
    // The buttons' parent is the picker, which has no field of its own.
    byCpu_->parentWidget()->setAccessibleName(tr("Sort by"));
    openSystem_->setText(tr("Open System"));
}

} // namespace corvella
