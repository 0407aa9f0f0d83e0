#include "CorvellaApp/Clipboard/ClipboardListView.h"

#include "CorvellaApp/Clipboard/ClipboardRow.h"
#include "CorvellaApp/Clipboard/ClipboardRowsView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Widgets/NativeSearchField.h"
#include "CorvellaCore/Clipboard/ClipboardHistory.h"
#include "Host/Host.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>

namespace corvella {

namespace {

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return QApplication::style()->standardIcon(fallback);
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QFont scaledFont(const QFont& base, double factor) {
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// The positions of the rows wanted after a change, by id, in one block of memory: a change of a
// long list looks each of its rows up once, and a table of nodes would cost a memory allocation
// per row.
class PositionsById {
public:
    explicit PositionsById(std::size_t count) {
        const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, count + count / 2));
        shift_ = 64 - std::countr_zero(size);
        slots_.resize(size);
    }
    void insert(std::int64_t id, std::size_t position) {
        std::size_t slot = slotOf(id);
        while (slots_[slot].position != empty)
            slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = {id, static_cast<std::uint32_t>(position)};
    }
    std::optional<std::size_t> find(std::int64_t id) const {
        for (std::size_t slot = slotOf(id);; slot = (slot + 1) & (slots_.size() - 1)) {
            if (slots_[slot].position == empty)
                return std::nullopt;
            if (slots_[slot].id == id)
                return slots_[slot].position;
        }
    }

private:
    static constexpr std::uint32_t empty = 0xFFFFFFFF;
    struct Slot {
        std::int64_t id = 0;
        std::uint32_t position = empty;
    };
    std::size_t slotOf(std::int64_t id) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    std::vector<Slot> slots_;
    int shift_ = 0;
};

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
    content_->addWidget(message);

    rows_ = new ClipboardRowsView(content_);
    rows_->setObjectName(QStringLiteral("clipboardRows"));
    rows_->setSelectionMode(QAbstractItemView::NoSelection);
    rows_->setFocusPolicy(Qt::NoFocus);
    rows_->setSpacing(1);
    rows_->setContextMenuPolicy(Qt::CustomContextMenu);
    rows_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    content_->addWidget(rows_);
    rows_->viewport()->installEventFilter(this);
    connect(rows_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeRowsInView(); });
    layout->addWidget(content_, 1);
    layout->addWidget(divider(this));

    footer_ = new QStackedWidget(this);
    footer_->setObjectName(QStringLiteral("clipboardFooter"));
    footer_->setFont(scaledFont(font(), 0.85));
    auto* normal = new QWidget(footer_);
    auto* normalLayout = new QHBoxLayout(normal);
    normalLayout->setContentsMargins(12, 6, 12, 6);
    recordToggle_ = new QCheckBox(tr("Record copies"), normal);
    recordToggle_->setObjectName(QStringLiteral("clipboardRecordToggle"));
    count_ = new QLabel(normal);
    count_->setObjectName(QStringLiteral("clipboardItemCount"));
    count_->setForegroundRole(QPalette::PlaceholderText);
    clearButton_ = new QToolButton(normal);
    clearButton_->setObjectName(QStringLiteral("clipboardClearButton"));
    clearButton_->setAutoRaise(true);
    clearButton_->setIcon(themeIcon("user-trash", QStyle::SP_TrashIcon));
    clearButton_->setToolTip(tr("Clear History…"));
    clearButton_->setAccessibleName(tr("Clear History…"));
    normalLayout->addWidget(recordToggle_);
    normalLayout->addStretch();
    normalLayout->addWidget(count_);
    normalLayout->addWidget(clearButton_);
    footer_->addWidget(normal);

    auto* confirm = new QWidget(footer_);
    auto* confirmLayout = new QHBoxLayout(confirm);
    confirmLayout->setContentsMargins(12, 6, 12, 6);
    confirmText_ = new QLabel(confirm);
    confirmText_->setObjectName(QStringLiteral("clipboardClearConfirmText"));
    cancelButton_ = new QToolButton(confirm);
    cancelButton_->setObjectName(QStringLiteral("clipboardClearCancel"));
    cancelButton_->setText(tr("Cancel"));
    deleteAllButton_ = new QToolButton(confirm);
    deleteAllButton_->setObjectName(QStringLiteral("clipboardClearConfirm"));
    deleteAllButton_->setText(tr("Delete All"));
    deleteAllButton_->setStyleSheet(QStringLiteral("color: #d70015;"));
    confirmLayout->addWidget(confirmText_);
    confirmLayout->addStretch();
    confirmLayout->addWidget(cancelButton_);
    confirmLayout->addWidget(deleteAllButton_);
    footer_->addWidget(confirm);
    layout->addWidget(footer_);

    connect(search_, &NativeSearchField::textUpdated, this, &ClipboardListView::setQuery);
    connect(&store_, &ClipboardStore::itemsChanged, this, &ClipboardListView::render);
    connect(&store_, &ClipboardStore::failureChanged, this, &ClipboardListView::render);
    connect(recordToggle_, &QCheckBox::toggled, this, [this](bool on) {
        if (on != recordingOn())
            store_.settingsSource().update([on](AppSettings& settings) { settings.clipboardEnabled = on; });
        render();
    });
    connect(clearButton_, &QToolButton::clicked, this, [this] {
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
    connect(rows_, &QListWidget::itemClicked, this, [this](QListWidgetItem* row) {
        if (const auto item = shownItem(rows_->row(row)))
            choose(*item, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    });
    connect(rows_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QListWidgetItem* row = rows_->itemAt(position);
        const auto item = shownItem(row ? rows_->row(row) : -1);
        if (!item)
            return;
        QMenu* menu = makeMenu(*item, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(rows_->viewport()->mapToGlobal(position));
    });
    QPointer<ClipboardListView> self(this);
    settingsObservation_ = store_.settingsSource().observe([self] {
        if (self)
            self->render();
    });
    render();
}

ClipboardListView::~ClipboardListView() {
    if (keysInstalled_)
        qApp->removeEventFilter(this);
}

ClipboardListView::Content ClipboardListView::contentFor(bool hasFailure, bool historyEmpty,
                                                         bool filteredEmpty) {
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

std::vector<ClipboardItem> ClipboardListView::filteredItems() const {
    return store_.history().filter(query_.toStdString());
}

std::optional<ClipboardItem> ClipboardListView::shownItem(int index) const {
    if (index < 0 || index >= static_cast<int>(shownRows_.size()))
        return std::nullopt;
    const ClipboardItem* item = store_.history().find(shownRows_[static_cast<std::size_t>(index)].id);
    if (!item)
        return std::nullopt;
    return *item;
}

bool ClipboardListView::recordingOn() const {
    return store_.settingsSource().settings().clipboardEnabled;
}

void ClipboardListView::setQuery(const QString& query) {
    search_->updateText(query);
    if (query == query_)
        return;
    query_ = query;
    selected_ = 0;
    render();
}

void ClipboardListView::setSelected(int selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    renderSelection();
}

void ClipboardListView::render() {
    recordToggle_->blockSignals(true);
    recordToggle_->setChecked(recordingOn());
    recordToggle_->blockSignals(false);
    renderContent();
    renderFooter();
}

void ClipboardListView::showMessage(const QString& iconName, const QString& title,
                                    const std::optional<std::string>& detail) {
    const QIcon icon = QIcon::hasThemeIcon(iconName)
                           ? QIcon::fromTheme(iconName)
                           : QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    messageIcon_->setPixmap(icon.pixmap(28, 28));
    messageTitle_->setText(title);
    messageDetail_->setText(detail ? QString::fromStdString(*detail) : QString());
    messageDetail_->setVisible(detail.has_value());
    content_->setCurrentIndex(0);
}

void ClipboardListView::renderContent() {
    const ClipboardHistory& history = store_.history();
    const std::vector<std::size_t> positions = history.matching(query_.toStdString());
    switch (contentFor(store_.failure().has_value(), history.items().empty(), positions.empty())) {
    case Content::failure:
        showMessage(QStringLiteral("dialog-warning"),
                    tr("The clipboard history can't open its key in the keyring."), store_.failure());
        break;
    case Content::empty:
        showMessage(QStringLiteral("edit-paste"), emptyTitle(recordingOn()), std::nullopt);
        break;
    case Content::noMatches:
        showMessage(QStringLiteral("edit-find"), tr("No matches."), std::nullopt);
        break;
    case Content::rows:
        content_->setCurrentIndex(1);
        break;
    }
    renderRows(positions);
}

void ClipboardListView::renderRows(const std::vector<std::size_t>& positions) {
    const std::vector<ClipboardItem>& items = store_.history().items();
    std::vector<const ClipboardItem*> wanted;
    wanted.reserve(positions.size());
    for (const std::size_t position : positions)
        wanted.push_back(&items[position]);
    const auto sourceOf = [](const ClipboardItem& item) -> std::size_t {
        return item.sourceApp ? item.sourceApp->size() + 1 : 0;
    };
    const auto shows = [&sourceOf](const ShownRow& row, const ClipboardItem& item) {
        return row.id == item.id && row.lastUsed == item.lastUsed.secondsSince1970 &&
               row.isPinned == item.isPinned && row.sourceApp == sourceOf(item);
    };
    if (wanted.size() == shownRows_.size() && rows_->count() == static_cast<int>(wanted.size()) &&
        std::equal(shownRows_.begin(), shownRows_.end(), wanted.begin(),
                   [&shows](const ShownRow& row, const ClipboardItem* item) { return shows(row, *item); })) {
        renderSelection();
        return;
    }

    // A change of the history or of the query touches only the rows it concerns: the rows whose
    // item is gone or changed are taken out, then the missing ones are made where they belong.
    // Unchanged items keep their order among themselves; a row that would stand out of that order
    // is made anew all the same.
    PositionsById wantedAt(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        wantedAt.insert(wanted[i]->id, i);
    // Taking rows out and putting them in moves the scroll bar, which asks for the rows in view;
    // the row widgets are placed once, by the layout that follows.
    changingRows_ = true;
    rows_->holdRowWidgets(true);
    std::vector<bool> keep(shownRows_.size(), false);
    std::size_t keptCount = 0;
    std::size_t keptUpTo = 0; // one past the wanted position of the last row kept
    for (std::size_t i = 0; i < shownRows_.size(); ++i) {
        const auto found = wantedAt.find(shownRows_[i].id);
        keep[i] = found && *found >= keptUpTo && shows(shownRows_[i], *wanted[*found]);
        if (keep[i]) {
            keptUpTo = *found + 1;
            ++keptCount;
        }
    }
    for (std::size_t i = shownRows_.size(); i-- > 0;) {
        if (!keep[i])
            delete rows_->takeItem(static_cast<int>(i));
    }
    std::vector<ShownRow> kept;
    std::vector<int> keptHeights;
    std::vector<bool> keptMade;
    kept.reserve(keptCount);
    keptHeights.reserve(keptCount);
    keptMade.reserve(keptCount);
    for (std::size_t i = 0; i < shownRows_.size(); ++i) {
        if (keep[i]) {
            kept.push_back(shownRows_[i]);
            keptHeights.push_back(rowHeights_[i]);
            keptMade.push_back(rowMade_[i]);
        }
    }

    std::vector<ShownRow> shown;
    std::vector<int> heights;
    std::vector<bool> made;
    shown.reserve(wanted.size());
    heights.reserve(wanted.size());
    made.reserve(wanted.size());
    std::size_t next = 0;
    for (std::size_t j = 0; j < wanted.size(); ++j) {
        const ClipboardItem& item = *wanted[j];
        if (next < kept.size() && kept[next].id == item.id) {
            shown.push_back(kept[next]);
            heights.push_back(keptHeights[next]);
            made.push_back(keptMade[next]);
            ++next;
            continue;
        }
        shown.push_back({item.id, item.lastUsed.secondsSince1970, sourceOf(item), item.isPinned});
        auto* row = new QListWidgetItem;
        if (rowHeightGuess_ == 0)
            rowHeightGuess_ = std::unique_ptr<ClipboardRow>(makeRow(item))->sizeHint().height();
        row->setSizeHint(QSize(0, rowHeightGuess_));
        rows_->insertItem(static_cast<int>(j), row);
        heights.push_back(rowHeightGuess_);
        made.push_back(false);
    }
    shownRows_ = std::move(shown);
    rowHeights_ = std::move(heights);
    rowMade_ = std::move(made);

    if (rows_->isVisible() && !shownRows_.empty()) {
        // The rows the view will show, known from the rows' heights before the list is laid out:
        // their widgets are made now, so the list is laid out once for the change and its new
        // widgets, and the widgets of rows far from the view go.
        const int height = rows_->viewport()->height();
        const int top = rows_->verticalScrollBar()->value();
        const auto [first, last] = rowsReaching(rowHeights_, rows_->spacing(), top, top + height - 1);
        if (first >= 0) {
            const int count = static_cast<int>(shownRows_.size());
            for (int index = first; index <= std::min(last + 3, count - 1); ++index)
                makeRowWidget(index, *wanted[static_cast<std::size_t>(index)]);
            const int span = last - first + 1;
            dropRowWidgetsOutside(first - span - 3, last + span + 3);
        }
    }
    rows_->holdRowWidgets(false);
    changingRows_ = false;
    makeRowsInView();
    renderSelection();
}

std::pair<int, int> ClipboardListView::rowsReaching(const std::vector<int>& heights, int spacing, int top,
                                                    int bottom) {
    int y = 0;
    int first = -1;
    for (int index = 0; index < static_cast<int>(heights.size()); ++index) {
        const int next = y + heights[static_cast<std::size_t>(index)] + 2 * spacing;
        if (first < 0 && next > top)
            first = index;
        if (first >= 0 && next > bottom)
            return {first, index};
        y = next;
    }
    if (first < 0)
        return {-1, -1};
    return {first, static_cast<int>(heights.size()) - 1};
}

void ClipboardListView::dropRowWidgetsOutside(int first, int last) {
    for (int index = 0; index < static_cast<int>(rowMade_.size()); ++index) {
        if (!rowMade_[static_cast<std::size_t>(index)] || (index >= first && index <= last))
            continue;
        QListWidgetItem* row = rows_->item(index);
        if (QWidget* widget = rows_->itemWidget(row)) {
            widget->hide();
            rows_->removeItemWidget(row); // deleted once control returns to the event loop
        }
        rowMade_[static_cast<std::size_t>(index)] = false;
    }
}

bool ClipboardListView::makeRowWidget(int index, const ClipboardItem& item) {
    if (rowMade_[static_cast<std::size_t>(index)])
        return false;
    QListWidgetItem* row = rows_->item(index);
    QWidget* widget = makeRow(item);
    const QSize hint = widget->sizeHint();
    if (row->sizeHint() != hint)
        row->setSizeHint(hint);
    rows_->setItemWidget(row, widget);
    rowHeights_[static_cast<std::size_t>(index)] = hint.height();
    rowMade_[static_cast<std::size_t>(index)] = true;
    return true;
}

void ClipboardListView::makeRowsInView() {
    if (changingRows_ || !rows_->isVisible() || rows_->count() == 0 ||
        rows_->count() != static_cast<int>(shownRows_.size()))
        return;
    const QRect area = rows_->viewport()->rect();
    const QModelIndex top = rows_->indexAt(QPoint(area.left() + 1, area.top() + 1));
    const int first = top.isValid() ? top.row() : 0;
    // The rows reaching into view, and three beyond for the next step of scrolling. Their places
    // are added up from the first one's, so the list is laid out once, not once per new row.
    int y = rows_->visualItemRect(rows_->item(first)).top();
    int beyond = 3;
    bool made = false;
    for (int index = first; index < rows_->count() && beyond > 0; ++index) {
        if (!rowMade_[static_cast<std::size_t>(index)]) {
            if (const ClipboardItem* item = store_.history().find(shownRows_[static_cast<std::size_t>(index)].id))
                made = makeRowWidget(index, *item) || made;
        }
        if (y > area.bottom())
            --beyond;
        y += rowHeights_[static_cast<std::size_t>(index)] + 2 * rows_->spacing();
    }
    if (made)
        renderSelection(false);
}

QPixmap ClipboardListView::iconPicture(const QString& name, int size,
                                       std::optional<QStyle::StandardPixmap> fallback) {
    const QString key = name + QLatin1Char('@') + QString::number(size);
    const auto found = iconPictures_.constFind(key);
    if (found != iconPictures_.constEnd())
        return *found;
    QPixmap picture;
    if (QIcon::hasThemeIcon(name))
        picture = QIcon::fromTheme(name).pixmap(size, size);
    else if (fallback)
        picture = QApplication::style()->standardIcon(*fallback).pixmap(size, size);
    iconPictures_.insert(key, picture);
    return picture;
}

ClipboardRow* ClipboardListView::makeRow(const ClipboardItem& item) {
    auto* row = new ClipboardRow;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignTop);

    auto* thumbnail = new QLabel(row);
    thumbnail->setObjectName(QStringLiteral("clipboardRowThumbnail"));
    thumbnail->setFixedSize(32, 32);
    thumbnail->setAlignment(Qt::AlignCenter);
    QPixmap picture;
    if (item.preview.thumbnail) {
        const auto& bytes = *item.preview.thumbnail;
        picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    }
    if (!picture.isNull()) {
        thumbnail->setPixmap(picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        thumbnail->setProperty("symbol", QStringLiteral("thumbnail"));
    } else {
        const bool files = item.kind == ClipboardKind::files;
        thumbnail->setPixmap(files ? iconPicture(QStringLiteral("text-x-generic"), 24, QStyle::SP_FileIcon)
                                   : iconPicture(QStringLiteral("format-justify-left"), 24,
                                                 QStyle::SP_FileDialogDetailedView));
        thumbnail->setProperty("symbol", files ? QStringLiteral("doc") : QStringLiteral("text.alignleft"));
    }
    layout->addWidget(thumbnail, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* preview = new QLabel(row);
    preview->setObjectName(QStringLiteral("clipboardRowText"));
    const QString text = QString::fromStdString(item.preview.text).trimmed();
    // At most two lines: the label wraps, and is kept to two lines' height.
    preview->setText(text.left(400));
    preview->setWordWrap(true);
    preview->setTextFormat(Qt::PlainText);
    preview->setMaximumHeight(preview->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(preview);
    auto* caption = new QHBoxLayout;
    caption->setSpacing(4);
    if (item.sourceApp) {
        const QPixmap appIcon = iconPicture(QString::fromStdString(*item.sourceApp), 12, std::nullopt);
        if (!appIcon.isNull()) {
            auto* icon = new QLabel(row);
            icon->setObjectName(QStringLiteral("clipboardRowAppIcon"));
            icon->setPixmap(appIcon);
            caption->addWidget(icon);
        }
    }
    auto* when = new QLabel(relativeTime(item.lastUsed, host::current().clock.now()), row);
    when->setObjectName(QStringLiteral("clipboardRowTime"));
    when->setFont(scaledFont(font(), 0.8));
    when->setForegroundRole(QPalette::PlaceholderText);
    caption->addWidget(when);
    caption->addStretch();
    texts->addLayout(caption);
    layout->addLayout(texts, 1);

    if (item.isPinned) {
        auto* pin = new QLabel(QStringLiteral("📌"), row);
        pin->setObjectName(QStringLiteral("clipboardRowPin"));
        pin->setStyleSheet(QStringLiteral("color: orange;"));
        layout->addWidget(pin, 0, Qt::AlignTop);
    }
    row->setAccessibleName(text.left(200));
    row->setAccessibleDescription(item.isPinned ? tr("Pinned") : QString());
    return row;
}

void ClipboardListView::renderSelection(bool scroll) {
    const bool inside = selected_ >= 0 && selected_ < rows_->count();
    auto* target = inside ? static_cast<ClipboardRow*>(rows_->itemWidget(rows_->item(selected_))) : nullptr;
    if (target != highlighted_) {
        if (highlighted_)
            highlighted_->setSelected(false);
        if (target)
            target->setSelected(true);
        highlighted_ = target;
    }
    if (!scroll || !rows_->isVisible())
        return;
    // Scrolling lays out the whole list first, so it is done only when the selection reaches
    // another row.
    const std::optional<std::int64_t> selectedId =
        inside ? std::optional(shownRows_[static_cast<std::size_t>(selected_)].id) : std::nullopt;
    if (selectedId && selectedId != scrolledTo_) {
        rows_->scrollToItem(rows_->item(selected_));
        makeRowsInView();
    }
    scrolledTo_ = selectedId;
}

void ClipboardListView::renderFooter() {
    const auto count = static_cast<qlonglong>(store_.items().size());
    count_->setText(tr("%1 items").arg(count));
    clearButton_->setEnabled(count > 0);
    confirmText_->setText(tr("Delete all %1 items, pinned ones too?").arg(count));
    footer_->setCurrentIndex(confirmingClear_ ? 1 : 0);
}

QMenu* ClipboardListView::makeMenu(const ClipboardItem& item, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("clipboardRowMenu"));
    QPointer<ClipboardListView> self(this);
    menu->addAction(tr("Paste"), this, [self, item] {
        if (self)
            self->choose(item, false);
    });
    if (item.kind == ClipboardKind::text) {
        menu->addAction(tr("Paste as Plain Text"), this, [self, item] {
            if (self)
                self->choose(item, true);
        });
    }
    menu->addAction(tr("Copy"), this, [self, item] {
        if (self)
            self->store_.copy(item);
    });
    menu->addSeparator();
    menu->addAction(item.isPinned ? tr("Unpin") : tr("Pin"), this, [self, item] {
        if (self)
            self->store_.togglePin(item);
    });
    QAction* remove = menu->addAction(tr("Delete"), this, [self, item] {
        if (self)
            self->store_.deleteItem(item);
    });
    remove->setProperty("destructive", true);
    return menu;
}

void ClipboardListView::choose(const ClipboardItem& item, bool plainText) {
    store_.choose(item, plainText, close_);
}

void ClipboardListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!keysInstalled_) {
        qApp->installEventFilter(this);
        keysInstalled_ = true;
    }
    scrolledTo_.reset();
    makeRowsInView();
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
    // Rows made from now on draw their icons in the new style or theme.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ThemeChange)
        iconPictures_.clear();
    if (event->type() == QEvent::LanguageChange) {
        search_->setPlaceholderText(tr("Search"));
        recordToggle_->setText(tr("Record copies"));
        clearButton_->setToolTip(tr("Clear History…"));
        clearButton_->setAccessibleName(tr("Clear History…"));
        cancelButton_->setText(tr("Cancel"));
        deleteAllButton_->setText(tr("Delete All"));
        // Every row is made again in the new language.
        rows_->clear();
        shownRows_.clear();
        rowHeights_.clear();
        rowMade_.clear();
        highlighted_ = nullptr;
        scrolledTo_.reset();
        render();
    }
    QWidget::changeEvent(event);
}

bool ClipboardListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rows_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        makeRowsInView();
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    // Keys count only when they go to a widget of this list's window while that window is active.
    if (!target || target->window() != window() || !window()->isActiveWindow())
        return false;
    return handleKey(static_cast<QKeyEvent*>(event));
}

bool ClipboardListView::handleKey(QKeyEvent* key) {
    const int count = static_cast<int>(shownRows_.size());
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto item = shownItem(selected_);
        if (!item)
            return false;
        choose(*item, key->modifiers().testFlag(Qt::AltModifier));
        return true;
    }
    case Qt::Key_Down:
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
