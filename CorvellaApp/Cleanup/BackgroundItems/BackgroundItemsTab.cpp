/*
 * Lays out a header, a stack of three pages and a message line, then keeps them in step with the
 * model. The constructor makes these widgets once; render() reads the model afresh on its three
 * change signals and rebuilds the list, so a row widget lives no longer than one pass. A row's
 * switch goes straight to the model, while a request to trash goes through a confirmation box
 * first. The model and the services are held by reference and must outlive the tab.
 */
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsTab.h"

#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemRow.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "Host/LoginItems.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvella {
namespace {

// Indexes into content_. The pages must be added to the stack in this order, since render()
// selects them by number; a page put in between would shift the ones after it.
enum Page { spinnerPage, emptyPage, listPage };

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

BackgroundItemsTab::BackgroundItemsTab(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), dependencies_(dependencies), model_(dependencies.model) {
    setObjectName(QStringLiteral("backgroundItemsTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 12, 24, 12);
    header->setSpacing(12);
    auto* explanation = makeCaptionLabel(
        tr("What apps run in the background, even when they're closed. Your own agents can be turned off here "
           "and stay off; the others are switched in system settings, which apps can't turn back on behind your "
           "back."),
        this);
    header->addWidget(explanation, 1, Qt::AlignTop);
    auto* loginItems = new QPushButton(tr("Open Login Items…"), this);
    loginItems->setObjectName(QStringLiteral("openLoginItemsButton"));
    // The capture binds to the service itself, not to the tab's member, and naming the tab as
    // context ends the connection when the tab is destroyed.
    connect(loginItems, &QPushButton::clicked, this,
            [&items = dependencies_.loginItems] { items.openLoginItemsSettings(); });
    header->addWidget(loginItems, 0, Qt::AlignTop);
    auto* reload = new QToolButton(this);
    reload->setObjectName(QStringLiteral("reloadButton"));
    reload->setIcon(symbolIcon("arrow.clockwise"));
    reload->setToolTip(tr("Reload"));
    reload->setAccessibleName(tr("Reload"));
    connect(reload, &QToolButton::clicked, &model_, &BackgroundItemsModel::reload);
    header->addWidget(reload, 0, Qt::AlignTop);
    layout->addLayout(header);
    layout->addWidget(divider(this));

    content_ = new QStackedWidget(this);
    auto* spinnerHolder = new QWidget(content_);
    auto* spinnerLayout = new QVBoxLayout(spinnerHolder);
    auto* spinner = new QProgressBar(spinnerHolder);
    spinner->setObjectName(QStringLiteral("backgroundItemsSpinner"));
    // With both ends at 0 the bar shows a busy animation instead of a share done.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(160);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    content_->addWidget(spinnerHolder);

    auto* empty = new QWidget(content_);
    empty->setObjectName(QStringLiteral("backgroundItemsEmpty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto* emptyIcon = new QLabel(empty);
    showSymbol(emptyIcon, "checkmark.circle", 40);
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto* emptyTitle = new QLabel(tr("No Background Items"), empty);
    QFont bold = emptyTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    emptyTitle->setFont(bold);
    emptyLayout->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    auto* emptyText = makeCaptionLabel(tr("No app has installed a launch agent or daemon."), empty);
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    content_->addWidget(empty);

    list_ = new QListWidget(content_);
    list_->setObjectName(QStringLiteral("backgroundItemsList"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_->addWidget(list_);
    layout->addWidget(content_, 1);

    messageDivider_ = divider(this);
    layout->addWidget(messageDivider_);
    message_ = makeCaptionLabel(QString(), this);
    message_->setObjectName(QStringLiteral("backgroundItemsMessage"));
    message_->setContentsMargins(24, 8, 24, 8);
    layout->addWidget(message_);

    connect(&model_, &BackgroundItemsModel::rowsChanged, this, &BackgroundItemsTab::render);
    connect(&model_, &BackgroundItemsModel::isLoadingChanged, this, &BackgroundItemsTab::render);
    connect(&model_, &BackgroundItemsModel::messageChanged, this, &BackgroundItemsTab::render);
    // The signals tell only of later changes, so the state the model already has is drawn here,
    // once the widgets that render() touches exist.
    render();
}

void BackgroundItemsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Asked for each time the tab comes into view, so items installed or removed meanwhile can
    // turn up without a press on Reload.
    model_.reload();
}

void BackgroundItemsTab::render() {
    const auto& rows = model_.rows();
    // Rows already known stay on screen during a reload; the busy bar is for a load with nothing
    // to show yet.
    if (rows.empty())
        content_->setCurrentIndex(model_.isLoading() ? spinnerPage : emptyPage);
    else
        content_->setCurrentIndex(listPage);

    // The list is made anew from the rows; the user keeps their place in it (a switch reloads it).
    const int scrolled = list_->verticalScrollBar()->value();
    // Clearing takes the row widgets with it and empties the scroll range, which is why the
    // position is read first.
    list_->clear();
    const auto section = [this](const QString& title) {
        auto* item = new QListWidgetItem(title, list_);
        item->setFlags(Qt::NoItemFlags);
        QFont font = list_->font();
        font.setBold(true);
        item->setFont(font);
    };
    const auto addRow = [this](const BackgroundItemsModel::Row& row) {
        auto* item = new QListWidgetItem(list_);
        item->setFlags(Qt::ItemIsEnabled);
        auto* widget = new BackgroundItemRow(row, dependencies_.workspace, dependencies_.pasteboard, list_);
        connect(widget, &BackgroundItemRow::moveToTrashRequested, this, &BackgroundItemsTab::confirmMoveToTrash);
        connect(widget, &BackgroundItemRow::enabledToggled, &model_, &BackgroundItemsModel::setEnabled);
        // As wide as the list, whatever the row's texts: they are cut to it.
        item->setSizeHint(QSize(0, widget->sizeHint().height()));
        // The item was put into the list by its constructor, which setItemWidget needs; from here
        // the list owns the widget and drops it with the item.
        list_->setItemWidget(item, widget);
    };
    if (!rows.empty()) {
        const auto orphans = model_.orphans();
        if (!orphans.empty()) {
            section(tr("Left by Removed Apps"));
            for (const auto& row : orphans)
                addRow(row);
        }
        section(tr("Background Items"));
        for (const auto& row : model_.others())
            addRow(row);
        // Items are otherwise laid out later, and setValue would be cut to a range that does not
        // cover the new rows yet. With the layout done, a position of 300 is kept if the list
        // still scrolls that far and becomes 250 if it now ends there.
        list_->doItemsLayout();
        list_->verticalScrollBar()->setValue(scrolled);
    }

    messageDivider_->setVisible(model_.hasMessage());
    message_->setVisible(model_.hasMessage());
    message_->setText(model_.message());
}

void BackgroundItemsTab::confirmMoveToTrash(const BackgroundItemsModel::Row& row) {
    // A copy, because the row widget that sent the reference may be gone by the time the user
    // answers: a change in the model rebuilds the list while the box is open.
    confirming_ = row;
    auto* box = new QMessageBox(this);
    box->setIcon(QMessageBox::Warning);
    box->setText(tr("Move %1 to the Trash?").arg(QString::fromStdString(row.item.label)));
    box->setInformativeText(tr("Its program is gone, so it does nothing but run into an error at each login. It "
                               "stays recoverable from the Trash until you empty it."));
    box->setObjectName(QStringLiteral("backgroundItemsConfirm"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* move = box->addButton(tr("Move to Trash"), QMessageBox::DestructiveRole);
    move->setObjectName(QStringLiteral("confirmMoveButton"));
    auto* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Return picks Cancel, so a stray key press moves nothing.
    box->setDefaultButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, move] {
        // The clicked button is compared because added buttons have no standard result code;
        // closing the box or pressing Escape does not count as a yes.
        const bool confirmed = box->clickedButton() == move;
        const auto row = confirming_;
        // Reset on either answer and before the move, so confirming() no longer names the row
        // while the model works on it; the local copy carries it on.
        confirming_.reset();
        if (confirmed && row)
            model_.moveToTrash(*row);
    });
    box->open();
}

} // namespace corvella
