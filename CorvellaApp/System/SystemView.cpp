#include "CorvellaApp/System/SystemView.h"

#include "CorvellaApp/System/ProcessActions.h"
#include "CorvellaApp/System/ProcessesCard.h"
#include "CorvellaApp/System/StatCard.h"
#include "CorvellaApp/System/SystemHistoryCard.h"
#include "CorvellaApp/System/SystemStatCards.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/NativeSearchField.h"
#include "CorvellaCore/System/SystemCardRules.h"
#include "Host/Clock.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvella {

namespace {

constexpr int spacing = 18;

// The row is made without a parent; the addLayout() call that follows in each caller hands it to
// cardsLayout_.
QHBoxLayout* cardRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->setAlignment(Qt::AlignTop);
    return row;
}

} // namespace

// Keeps references to the model and the clock, and the destructor may still call the model, so
// both must outlive the page.
SystemView::SystemView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), model_(dependencies.model), clock_(dependencies.clock) {
    setObjectName(QStringLiteral("systemView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(24, 12, 24, 0);
    toolbar->addStretch(1);
    filter_ = new NativeSearchField(tr("Filter apps"), this);
    filter_->setObjectName(QStringLiteral("processFilter"));
    filter_->setMinimumWidth(200);
    toolbar->addWidget(filter_);
    layout->addLayout(toolbar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("systemScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(24, 24, 24, 24);
    contentLayout->setSpacing(spacing);
    // The statistic cards get a container of their own, so laying them out again leaves the
    // history and processes cards below untouched.
    cards_ = new QWidget(content);
    cards_->setObjectName(QStringLiteral("cardRows"));
    cardsLayout_ = new QVBoxLayout(cards_);
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    cardsLayout_->setSpacing(spacing);
    contentLayout->addWidget(cards_);
    // Moves the database pointer out of `dependencies`, so `dependencies.history` must not be used
    // after this line.
    history_ = new SystemHistoryCard(std::move(dependencies.history), dependencies.mainQueue, clock_, content);
    history_->setVisible(false);
    contentLayout->addWidget(history_);
    auto* actions = new ProcessActions(dependencies.processSignals, dependencies.processTable, dependencies.ownPid,
                                       this);
    processes_ = new ProcessesCard(model_, *actions, dependencies.ownPid, content);
    contentLayout->addWidget(processes_);
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    connect(filter_, &NativeSearchField::textUpdated, processes_, &ProcessesCard::setFilter);
    connect(&model_, &SystemViewModel::currentChanged, this, &SystemView::renderCards);
    connect(&model_, &SystemViewModel::hasLoadedOnceChanged, this, &SystemView::renderCards);
    // The model may already hold readings when the page is made, in which case no signal need come
    // before the page is shown.
    renderCards();
}

// A page destroyed while visible still owes the model a stop(): hideEvent() of this class can no
// longer run once this destructor has finished.
SystemView::~SystemView() {
    if (started_)
        model_.stop();
}

void SystemView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The model counts its users, so each start() needs exactly one stop(). The flag keeps
    // repeated show events from counting this page twice.
    if (!started_) {
        started_ = true;
        model_.start();
    }
}

void SystemView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide without an earlier show must not call stop(), which would take away another user's
    // count.
    if (started_) {
        started_ = false;
        model_.stop();
    }
}

// Leaves the statistic cards as children of cards_ but in no layout, so the caller must place or
// delete each of them afterwards.
void SystemView::clearRows() {
    // Takes the rows apart; the cards are kept or deleted by the caller, stand-ins and fillers go.
    while (QLayoutItem* item = cardsLayout_->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* cell = row->takeAt(0)) {
                if (QWidget* widget = cell->widget(); widget && !qobject_cast<SystemStatCard*>(widget))
                    delete widget;
                // Deletes the layout's wrapper around the widget, not the widget, so a kept card
                // survives.
                delete cell;
            }
        }
        // For a nested row the item is the QHBoxLayout itself, so this also frees the row.
        delete item;
    }
}

void SystemView::renderPlaceholder() {
    for (int row = 0; row < 4; ++row) {
        auto* layout = cardRow();
        for (int column = 0; column < 2; ++column) {
            StatCard* card = SystemStatCards::placeholder(cards_);
            card->setEnabled(false);
            layout->addWidget(card);
        }
        cardsLayout_->addLayout(layout);
    }
}

void SystemView::layOut(const std::vector<SystemCardRules::CardRow>& rows) {
    clearRows();
    std::map<SystemCardRules::Card, SystemStatCard*> kept;
    const Date now = clock_.now();
    // Moves a card's entry from statCards_ to `kept`, or makes the card if there is none. What
    // remains in statCards_ after the loop is therefore what the new rows no longer use. This
    // relies on each kind occurring once in `rows`.
    auto place = [&](SystemCardRules::Card card) {
        SystemStatCard* widget = nullptr;
        if (auto found = statCards_.find(card); found != statCards_.end()) {
            widget = found->second;
            statCards_.erase(found);
        } else {
            widget = SystemStatCards::make(card, model_, now, cards_);
        }
        kept.emplace(card, widget);
        return widget;
    };
    for (const SystemCardRules::CardRow& row : rows) {
        auto* layout = cardRow();
        layout->addWidget(place(row.left), 1, Qt::AlignTop);
        if (row.right) {
            layout->addWidget(place(*row.right), 1, Qt::AlignTop);
        } else {
            // Takes the right half with the same stretch of 1, so a card alone in its row keeps
            // half the width instead of spreading over all of it.
            auto* filler = new QWidget(cards_);
            filler->setObjectName(QStringLiteral("cardFiller"));
            filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            layout->addWidget(filler, 1);
        }
        cardsLayout_->addLayout(layout);
    }
    // Cards of this kind no longer shown.
    for (const auto& [card, widget] : statCards_)
        delete widget;
    // Must follow the deletion above, which needs the old map to find the cards that were dropped.
    statCards_ = std::move(kept);
    shownRows_ = rows;
}

void SystemView::renderCards() {
    history_->setVisible(model_.hasLoadedOnce());
    if (!model_.hasLoadedOnce()) {
        if (cardsLayout_->isEmpty())
            renderPlaceholder();
        return;
    }
    const std::vector<SystemCardRules::CardRow> rows = SystemCardRules::cardRows(model_.current());
    // Compares only which cards stand where. A new value in the same cards skips the layout and
    // goes straight to showReading().
    if (rows != shownRows_)
        layOut(rows);
    const Date now = clock_.now();
    for (const auto& [card, widget] : statCards_)
        widget->showReading(model_, now);
}

} // namespace corvella
