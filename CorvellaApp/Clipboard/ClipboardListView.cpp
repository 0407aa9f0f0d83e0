/*
 * Shows the clipboard history as a searchable list between a search field and a footer, and turns
 * clicks, keys and menu choices into calls on the store. Changes of the store, the settings or the
 * query reach the model or the view's own fields first; `render` then redraws the record box, the
 * content, the selection and the footer from them. The selection is a row index, `selected_`,
 * moved by keys that an application-wide event filter catches while the view is shown.
 */
#include "CorvellaApp/Clipboard/ClipboardListView.h"

#include "CorvellaApp/Clipboard/ClipboardListModel.h"
#include "CorvellaApp/Clipboard/ClipboardRowDelegate.h"
#include "CorvellaApp/Clipboard/ClipboardRowsView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/NativeSearchField.h"
#include "CorvellaApp/Widgets/PluralCount.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/Clipboard/ClipboardHistory.h"
#include "Host/Clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace corvella {

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QFont scaledFont(const QFont& base, double factor) {
    QFont font = base;
    // A font set in pixels reports a point size of -1 and is returned unscaled. Otherwise 10
    // points at a factor of 0.85 become 8.5.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

} // namespace

ClipboardListView::ClipboardListView(ClipboardStore& store, std::function<void()> close, QWidget* parent)
    : QWidget(parent), store_(store), close_(std::move(close)) {
    setObjectName(QStringLiteral("clipboardListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    search_ = new NativeSearchField(tr("Search"), this);
    search_->setObjectName(QStringLiteral("clipboardSearchField"));
    auto* searchBox = new QHBoxLayout;
    searchBox->setContentsMargins(12, 8, 12, 8);
    searchBox->addWidget(search_);
    layout->addLayout(searchBox);
    layout->addWidget(divider(this));

    content_ = new QStackedWidget(this);
    content_->setObjectName(QStringLiteral("clipboardContent"));
    auto* message = new QWidget(content_);
    message->setObjectName(QStringLiteral("clipboardMessage"));
    auto* messageLayout = new QVBoxLayout(message);
    messageLayout->setSpacing(8);
    messageLayout->addStretch();
    messageIcon_ = new QLabel(message);
    messageIcon_->setObjectName(QStringLiteral("clipboardMessageIcon"));
    messageIcon_->setAlignment(Qt::AlignCenter);
    messageTitle_ = new QLabel(message);
    messageTitle_->setObjectName(QStringLiteral("clipboardMessageTitle"));
    messageTitle_->setAlignment(Qt::AlignCenter);
    messageTitle_->setWordWrap(true);
    messageDetail_ = new QLabel(message);
    messageDetail_->setObjectName(QStringLiteral("clipboardMessageDetail"));
    messageDetail_->setAlignment(Qt::AlignCenter);
    messageDetail_->setWordWrap(true);
    messageDetail_->setFont(scaledFont(font(), 0.85));
    messageDetail_->setForegroundRole(QPalette::PlaceholderText);
    messageLayout->addWidget(messageIcon_);
    messageLayout->addWidget(messageTitle_);
    messageLayout->addWidget(messageDetail_);
    messageLayout->addStretch();
    // The message must be added before the rows: `showMessage` picks page 0 and `renderContent`
    // page 1 by number.
    content_->addWidget(message);

    model_ = new ClipboardListModel(store_.history(), this);
    // The clock is read at each call, so the ages are right whenever a row is drawn. It is held by
    // reference and belongs to the store, which must outlive this view.
    delegate_ = new ClipboardRowDelegate(
        [&clock = store_.clock()](Date then) { return relativeTime(then, clock.now()); }, this);
    rows_ = new ClipboardRowsView(content_);
    rows_->setObjectName(QStringLiteral("clipboardRows"));
    rows_->setModel(model_);
    rows_->setRowDelegate(delegate_);
    // The list's selection is the keyboard's: a click chooses its row, it does not select it.
    rows_->setSelectionMode(QAbstractItemView::NoSelection);
    // The keyboard focus stays out of the list, so typing goes on in the search field; arrows and
    // Return reach the list through `eventFilter`.
    rows_->setFocusPolicy(Qt::NoFocus);
    rows_->setAutoScroll(false);
    rows_->setSpacing(1);
    rows_->setContextMenuPolicy(Qt::CustomContextMenu);
    rows_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A new width lays the rows out again: their texts wrap anew.
    rows_->setResizeMode(QListView::Adjust);
    content_->addWidget(rows_);
    layout->addWidget(content_, 1);
    layout->addWidget(divider(this));

    footer_ = new QStackedWidget(this);
    footer_->setObjectName(QStringLiteral("clipboardFooter"));
    footer_->setFont(scaledFont(font(), 0.85));
    auto* normal = new QWidget(footer_);
    auto* normalLayout = new QHBoxLayout(normal);
    normalLayout->setContentsMargins(12, 6, 12, 6);
    recordToggle_ = new QCheckBox(normal);
    recordToggle_->setObjectName(QStringLiteral("clipboardRecordToggle"));
    count_ = new QLabel(normal);
    count_->setObjectName(QStringLiteral("clipboardItemCount"));
    count_->setForegroundRole(QPalette::PlaceholderText);
    clearButton_ = new QToolButton(normal);
    clearButton_->setObjectName(QStringLiteral("clipboardClearButton"));
    clearButton_->setAutoRaise(true);
    clearButton_->setIcon(symbolIcon("trash", QPalette::ButtonText));
    normalLayout->addWidget(recordToggle_);
    normalLayout->addStretch();
    normalLayout->addWidget(count_);
    normalLayout->addWidget(clearButton_);
    // Page 0 of the footer; the confirmation added below is page 1, and `renderFooter` chooses by
    // `confirmingClear_`.
    footer_->addWidget(normal);

    auto* confirm = new QWidget(footer_);
    auto* confirmLayout = new QHBoxLayout(confirm);
    confirmLayout->setContentsMargins(12, 6, 12, 6);
    confirmText_ = new QLabel(confirm);
    confirmText_->setObjectName(QStringLiteral("clipboardClearConfirmText"));
    cancelButton_ = new QToolButton(confirm);
    cancelButton_->setObjectName(QStringLiteral("clipboardClearCancel"));
    deleteAllButton_ = new QToolButton(confirm);
    deleteAllButton_->setObjectName(QStringLiteral("clipboardClearConfirm"));
    deleteAllButton_->setStyleSheet(QStringLiteral("color: #d70015;"));
    confirmLayout->addWidget(confirmText_);
    confirmLayout->addStretch();
    confirmLayout->addWidget(cancelButton_);
    confirmLayout->addWidget(deleteAllButton_);
    footer_->addWidget(confirm);
    layout->addWidget(footer_);
    // Needs every widget built above, since it writes their texts.
    retranslate();
    followLanguage(*this, [this] {
        retranslate();
        // Every row is drawn again in the new language.
        rows_->viewport()->update();
        render();
    });

    connect(search_, &NativeSearchField::textUpdated, this, &ClipboardListView::setQuery);
    connect(&store_, &ClipboardStore::itemsChanged, this, [this] {
        // The model comes first: `render` reads its row count and the selected row's item, which
        // must match the history as it is now.
        model_->update();
        render();
    });
    connect(&store_, &ClipboardStore::failureChanged, this, &ClipboardListView::render);
    connect(recordToggle_, &QCheckBox::toggled, this, [this](bool on) {
        // Writes the setting only when the box differs from it. The `render` that follows sets the
        // box from the setting again, so the box shows what is really in force.
        if (on != recordingOn())
            store_.settingsSource().update([on](AppSettings& settings) { settings.clipboardEnabled = on; });
        render();
    });
    connect(clearButton_, &QToolButton::clicked, this, [this] {
        // The first click only turns the footer to the question; the history is cleared by the
        // second button there.
        confirmingClear_ = true;
        renderFooter();
    });
    connect(cancelButton_, &QToolButton::clicked, this, [this] {
        confirmingClear_ = false;
        renderFooter();
    });
    connect(deleteAllButton_, &QToolButton::clicked, this, [this] {
        store_.clearHistory();
        confirmingClear_ = false;
        renderFooter();
    });
    connect(rows_, &QAbstractItemView::clicked, this, [this](const QModelIndex& row) {
        // The signal carries no modifiers, so the keyboard is asked directly whether Alt is held,
        // which means pasting as plain text.
        if (const auto item = shownItem(row.row()))
            choose(*item, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    });
    connect(rows_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex row = rows_->indexAt(position);
        // A click on blank space gives row -1, for which there is no item and so no menu.
        const auto item = shownItem(row.isValid() ? row.row() : -1);
        if (!item)
            return;
        QMenu* menu = makeMenu(*item, this);
        // `popup` returns at once, so the menu has to delete itself when it closes; otherwise each
        // right click would leave one behind until the view goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(rows_->viewport()->mapToGlobal(position));
    });
    // Ends with the view.
    settingsObservation_ = store_.settingsSource().observe([this] { render(); });
    render();
}

ClipboardListView::~ClipboardListView() {
    // A view destroyed while shown no longer gets its own `hideEvent`, so the filter is taken off
    // here as well.
    if (keysInstalled_)
        qApp->removeEventFilter(this);
}

ClipboardListView::Content ClipboardListView::contentFor(bool hasFailure, bool historyEmpty,
                                                         bool filteredEmpty) {
    // The order matters. A failure hides whatever the history holds, and an empty history also has
    // no filtered rows, so testing `filteredEmpty` earlier would answer "No matches." when nothing
    // was ever copied.
    if (hasFailure)
        return Content::failure;
    if (historyEmpty)
        return Content::empty;
    if (filteredEmpty)
        return Content::noMatches;
    return Content::rows;
}

QString ClipboardListView::emptyTitle(bool recordingOn) {
    return recordingOn ? tr("Copy something and it shows up here.") : tr("Recording is off.");
}

QString ClipboardListView::relativeTime(Date then, Date now) {
    // A time that lies ahead of the clock, as after the clock was set back, counts as 0 seconds
    // and reads "now".
    const double seconds = std::max(0.0, now.secondsSince(then));
    const auto count = [](double value, double unit) { return static_cast<int>(std::floor(value / unit)); };
    if (seconds < 60)
        return tr("now");
    if (seconds < 3600) {
        const int minutes = count(seconds, 60);
        return minutes == 1 ? tr("1 minute ago") : tr("%1 minutes ago").arg(minutes);
    }
    if (seconds < 86400) {
        const int hours = count(seconds, 3600);
        return hours == 1 ? tr("1 hour ago") : tr("%1 hours ago").arg(hours);
    }
    // Days are blocks of 24 hours, not calendar days: 90000 seconds give 1 and read "yesterday",
    // even if the date changed twice since. Units are cut off, not rounded, so 13 days are "last
    // week", 29 days "4 weeks ago" and 364 days "12 months ago".
    const int days = count(seconds, 86400);
    if (days == 1)
        return tr("yesterday");
    if (days < 7)
        return tr("%1 days ago").arg(days);
    if (days < 30) {
        const int weeks = days / 7;
        return weeks == 1 ? tr("last week") : tr("%1 weeks ago").arg(weeks);
    }
    if (days < 365) {
        const int months = std::max(1, days / 30);
        return months == 1 ? tr("last month") : tr("%1 months ago").arg(months);
    }
    const int years = days / 365;
    return years == 1 ? tr("last year") : tr("%1 years ago").arg(years);
}

const QString& ClipboardListView::query() const {
    return model_->query();
}

std::vector<ClipboardItem> ClipboardListView::filteredItems() const {
    // Asks the history afresh instead of the model, so the answer does not depend on the rows
    // having been updated.
    return store_.history().filter(query().toStdString());
}

std::optional<ClipboardItem> ClipboardListView::shownItem(int index) const {
    // Gives out a copy, because the model's pointer leads into the history's own list, and acting
    // on the item may change that list. An index outside the rows, such as -1, gives none.
    if (const ClipboardItem* item = model_->item(index))
        return *item;
    return std::nullopt;
}

bool ClipboardListView::recordingOn() const {
    return store_.settingsSource().settings().clipboardEnabled;
}

void ClipboardListView::setQuery(const QString& query) {
    // Serves both typing and calls from code, so the field is given the text too. A query the
    // model already has ends at the next check and leaves the selection where it was.
    search_->updateText(query);
    if (query == model_->query())
        return;
    // The rows that match no more go, the rows that match now come; the others stay.
    model_->setQuery(query);
    // The old index would now point at some other item, so the selection starts again at the top
    // match.
    selected_ = 0;
    render();
}

void ClipboardListView::setSelected(int selected) {
    if (selected == selected_)
        return;
    // The range is not checked here: `handleKey` clamps before it calls, and `renderSelection`
    // treats an index outside the rows as no selection.
    selected_ = selected;
    renderSelection();
}

void ClipboardListView::render() {
    // Without the block, `setChecked` would fire `toggled`, whose handler calls `render` again.
    recordToggle_->blockSignals(true);
    recordToggle_->setChecked(recordingOn());
    recordToggle_->blockSignals(false);
    renderContent();
    renderFooter();
}

void ClipboardListView::showMessage(std::string_view symbol, const QString& title,
                                    const std::optional<std::string>& detail) {
    showSymbol(messageIcon_, symbol, 28, QPalette::PlaceholderText);
    messageTitle_->setText(title);
    messageDetail_->setText(detail ? QString::fromStdString(*detail) : QString());
    // Hidden rather than left blank, so an absent detail takes no room in the centred message.
    messageDetail_->setVisible(detail.has_value());
    content_->setCurrentIndex(0);
}

void ClipboardListView::renderContent() {
    switch (
        contentFor(store_.failure().has_value(), store_.history().items().empty(), model_->rowCount() == 0)) {
    case Content::failure:
        showMessage("exclamationmark.triangle",
                    store_.keyringKind() == host::KeyringKind::kdeWallet
                        ? tr("The clipboard history can't open its key in KDE Wallet.")
                        : tr("The clipboard history can't open its key in the keyring."),
                    store_.failure());
        break;
    case Content::empty:
        showMessage("doc.on.clipboard", emptyTitle(recordingOn()), std::nullopt);
        break;
    case Content::noMatches:
        showMessage("doc.text.magnifyingglass", tr("No matches."), std::nullopt);
        break;
    case Content::rows:
        content_->setCurrentIndex(1);
        break;
    }
    // Also runs when a message is shown: the rows are hidden then, so the selection is brought up
    // to date without scrolling.
    renderSelection();
}

void ClipboardListView::renderSelection(bool scroll) {
    const bool inside = selected_ >= 0 && selected_ < model_->rowCount();
    const QModelIndex row = inside ? model_->index(selected_) : QModelIndex();
    QItemSelectionModel* selection = rows_->selectionModel();
    // The selection model is touched only where it differs from `selected_`, so repeated renders
    // do not set the same selection again.
    if (!inside)
        selection->clearSelection();
    else if (!selection->isSelected(row) || selection->selectedIndexes().size() != 1)
        selection->select(row, QItemSelectionModel::ClearAndSelect);
    if (!scroll || !rows_->isVisible())
        return;
    // Scrolling lays out the whole list first, so it is done only when the selection reaches
    // another row.
    const std::optional<std::int64_t> selectedId =
        inside ? std::optional(model_->item(selected_)->id) : std::nullopt;
    // Compares items, not indexes. A new copy at the top with row 0 selected puts another id there
    // and scrolls; a mere settings change keeps the id, so a list the user scrolled by wheel stays
    // where it is.
    if (selectedId && selectedId != scrolledTo_) {
        // Rows coming into view take their own heights as they do, which can move the selected
        // row again: a few rounds settle it.
        for (int round = 0; round < 3 && !rows_->viewport()->rect().contains(rows_->visualRect(row)); ++round)
            rows_->scrollTo(row);
    }
    scrolledTo_ = selectedId;
}

void ClipboardListView::renderFooter() {
    // Counts the store's items, not the model's rows: the question is about deleting everything,
    // whatever the query shows.
    const auto count = static_cast<qlonglong>(store_.items().size());
    const int shown = pluralCount(count);
    count_->setText(tr("%n items", nullptr, shown));
    clearButton_->setEnabled(count > 0);
    confirmText_->setText(tr("Delete all %n items, pinned ones too?", nullptr, shown));
    footer_->setCurrentIndex(confirmingClear_ ? 1 : 0);
}

QMenu* ClipboardListView::makeMenu(const ClipboardItem& item, QWidget* parent) {
    auto* menu = new QMenu(parent);
    // Each action holds its own copy of the item, so it acts on the one the menu was opened for
    // even if the rows move meanwhile.
    menu->setObjectName(QStringLiteral("clipboardRowMenu"));
    // The actions have this view as their context: once it is gone, they do nothing.
    menu->addAction(tr("Paste"), this, [this, item] { choose(item, false); });
    if (item.kind == ClipboardKind::text)
        menu->addAction(tr("Paste as Plain Text"), this, [this, item] { choose(item, true); });
    menu->addAction(tr("Copy"), this, [this, item] { store_.copy(item); });
    menu->addSeparator();
    menu->addAction(item.isPinned ? tr("Unpin") : tr("Pin"), this, [this, item] { store_.togglePin(item); });
    QAction* remove = menu->addAction(tr("Delete"), this, [this, item] { store_.deleteItem(item); });
    remove->setProperty("destructive", true);
    return menu;
}

void ClipboardListView::choose(const ClipboardItem& item, bool plainText) {
    // The view does not close itself here; `close_` is handed to the store along with the choice.
    // Clicks, Return and both paste actions come through this call.
    store_.choose(item, plainText, close_);
}

void ClipboardListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!keysInstalled_) {
        // Installed on the application because the keys go to the focused widget, usually the
        // search field, and have to be seen before it handles them.
        qApp->installEventFilter(this);
        keysInstalled_ = true;
    }
    // Forgetting the last target makes the next call scroll to the selection even if the same item
    // is still selected.
    scrolledTo_.reset();
    renderSelection();
}

void ClipboardListView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (keysInstalled_) {
        qApp->removeEventFilter(this);
        keysInstalled_ = false;
    }
}

void ClipboardListView::changeEvent(QEvent* event) {
    // The rows are drawn with the icons of the new style or theme.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ThemeChange) {
        delegate_->forgetPictures();
        rows_->doItemsLayout();
        rows_->viewport()->update();
    }
    if (event->type() == QEvent::FontChange) {
        // The kept heights must go before the layout, which asks the delegate for row sizes again.
        delegate_->forgetHeights();
        rows_->doItemsLayout();
    }
    QWidget::changeEvent(event);
}

void ClipboardListView::retranslate() {
    // Covers only the fixed texts. Those that depend on state, such as the count and the messages,
    // are set by `render`, so a change of language needs both calls.
    search_->setPlaceholderText(tr("Search"));
    recordToggle_->setText(tr("Record copies"));
    clearButton_->setToolTip(tr("Clear History…"));
    clearButton_->setAccessibleName(tr("Clear History…"));
    cancelButton_->setText(tr("Cancel"));
    deleteAllButton_->setText(tr("Delete All"));
}

bool ClipboardListView::eventFilter(QObject* watched, QEvent* event) {
    // This filter sees the events of the whole application, so anything but a key press is passed
    // on first.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Qt delivers a key press to the native window object before the widget. That object is no
    // QWidget, so the cast gives null and the press is handled once, at the widget. An open
    // context menu is a window of its own, so its arrow keys stay with it.
    auto* target = qobject_cast<QWidget*>(watched);
    // Keys count only when they go to a widget of this list's window while that window is active.
    if (!target || target->window() != window() || !window()->isActiveWindow())
        return false;
    return handleKey(static_cast<QKeyEvent*>(event));
}

// Returning true swallows the key, so the focused widget never sees it; false lets it through.
bool ClipboardListView::handleKey(QKeyEvent* key) {
    const int count = model_->rowCount();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto item = shownItem(selected_);
        // With nothing to choose, Return goes on to the focused widget.
        if (!item)
            return false;
        choose(*item, key->modifiers().testFlag(Qt::AltModifier));
        return true;
    }
    case Qt::Key_Down:
        // Stops at the last row: with 3 rows and row 2 selected, min(3, 2) stays at 2. With no
        // rows the index becomes 0, ready for the first row that comes. The key is swallowed even
        // when nothing moves.
        setSelected(std::min(selected_ + 1, count > 0 ? count - 1 : 0));
        return true;
    case Qt::Key_Up:
        setSelected(std::max(selected_ - 1, 0));
        return true;
    default:
        return false;
    }
}

} // namespace corvella
