#include "CorvellaApp/Clipboard/ClipboardRowDelegate.h"

#include "CorvellaApp/Clipboard/ClipboardListModel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QListView>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace corvella {

namespace {

constexpr QChar ellipsis(0x2026);

QFont scaledFont(const QFont& base, double factor) {
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QFont timeFont(const QFont& base) {
    return scaledFont(base, 0.8);
}

QString withoutTrailingBlanks(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

// The height of a row's text: one line, or two lines and two pixels.
int textHeight(bool twoLines, const QFontMetrics& metrics) {
    return twoLines ? 2 * metrics.lineSpacing() + 2 : metrics.height();
}

} // namespace

const ClipboardRowDelegate::Known* ClipboardRowDelegate::KnownHeights::find(qint64 id) const {
    if (id >= first_ && static_cast<quint64>(id) - static_cast<quint64>(first_) < dense_.size()) {
        const Known& known =
            dense_[static_cast<std::size_t>(static_cast<quint64>(id) - static_cast<quint64>(first_))];
        if (known.height > 0)
            return &known;
    }
    if (sparse_.isEmpty())
        return nullptr;
    const auto found = sparse_.constFind(id);
    return found == sparse_.constEnd() ? nullptr : &*found;
}

void ClipboardRowDelegate::KnownHeights::insert(qint64 id, Known known) {
    if (dense_.empty()) {
        first_ = id;
        dense_.resize(1);
    }
    // How far the table would grow below its first id and above its last to take this one.
    const auto size = static_cast<quint64>(dense_.size());
    const qint64 last = first_ + static_cast<qint64>(size - 1);
    quint64 below = id < first_ ? static_cast<quint64>(first_) - static_cast<quint64>(id) : 0;
    quint64 above = id > last ? static_cast<quint64>(id) - static_cast<quint64>(last) : 0;
    if (below > 0 || above > 0) {
        // It grows while it stays a few times larger than the heights it holds, and by half its
        // size at least, so a run of new ids beyond it grows it seldom.
        const auto held = static_cast<quint64>(denseCount_) + static_cast<quint64>(sparse_.size());
        if (below > 4 * held + 4096 || above > 4 * held + 4096 || size + below + above > 4 * held + 4096) {
            sparse_.insert(id, known);
            return;
        }
        const quint64 room =
            static_cast<quint64>(first_) - static_cast<quint64>(std::numeric_limits<qint64>::min());
        if (below > 0)
            below = std::max(below, std::min(size / 2, room));
        if (above > 0)
            above =
                std::max(above, std::min(size / 2, static_cast<quint64>(std::numeric_limits<qint64>::max()) -
                                                       static_cast<quint64>(last)));
        std::vector<Known> grown(static_cast<std::size_t>(size + below + above));
        std::copy(dense_.begin(), dense_.end(), grown.begin() + static_cast<std::ptrdiff_t>(below));
        dense_ = std::move(grown);
        first_ = static_cast<qint64>(static_cast<quint64>(first_) - below);
    }
    Known& slot = dense_[static_cast<std::size_t>(static_cast<quint64>(id) - static_cast<quint64>(first_))];
    if (slot.height == 0)
        ++denseCount_;
    slot = known;
}

void ClipboardRowDelegate::KnownHeights::clear() {
    dense_.clear();
    denseCount_ = 0;
    sparse_.clear();
}

ClipboardRowDelegate::ClipboardRowDelegate(TimeText timeText, QObject* parent)
    : QStyledItemDelegate(parent), timeText_(std::move(timeText)) {}

ClipboardRowDelegate::Lines ClipboardRowDelegate::lines(const QString& text, const QFont& font, int width) {
    Lines shown;
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    QTextLine second;
    QTextLine third;
    if (first.isValid()) {
        first.setLineWidth(width);
        second = layout.createLine();
        if (second.isValid()) {
            second.setLineWidth(width);
            third = layout.createLine();
        }
    }
    layout.endLayout();
    if (!first.isValid())
        return shown;
    const QFontMetrics metrics(font);
    // A word longer than the line stays whole on it; it ends in "…" where the line does.
    const auto fitted = [&metrics, width](const QString& line) {
        return metrics.elidedText(line, Qt::ElideRight, width);
    };
    shown.first = fitted(withoutTrailingBlanks(text.mid(first.textStart(), first.textLength())));
    if (!second.isValid())
        return shown;
    if (!third.isValid()) {
        shown.second = fitted(withoutTrailingBlanks(text.mid(second.textStart(), second.textLength())));
        return shown;
    }
    // The text goes on: the second line ends in "…", at its own end when it ends a line of the
    // text, else where the width ends.
    shown.more = true;
    const QString rest = text.mid(second.textStart());
    const qsizetype lineEnd = rest.indexOf(QLatin1Char('\n'));
    shown.second = fitted(lineEnd >= 0 ? withoutTrailingBlanks(rest.left(lineEnd)) + ellipsis : rest);
    return shown;
}

int ClipboardRowDelegate::rowWidth(const QStyleOptionViewItem& option) {
    if (const auto* view = qobject_cast<const QListView*>(option.widget))
        return view->viewport()->width() - 2 * view->spacing();
    return option.rect.width();
}

int ClipboardRowDelegate::textWidth(int rowWidth, bool pinned) const {
    int width = rowWidth - 2 * margin - ClipboardListModel::symbolSize - gap;
    if (pinned)
        width -= sizes_.pinWidth + gap;
    return std::max(1, width);
}

int ClipboardRowDelegate::heightFor(int lineCount, bool appIcon) const {
    const int caption = appIcon ? std::max(appIconSize, sizes_.timeHeight) : sizes_.timeHeight;
    return 2 * margin +
           std::max({ClipboardListModel::symbolSize,
                     (lineCount > 1 ? sizes_.twoLinesHeight : sizes_.lineHeight) + captionGap + caption,
                     sizes_.lineHeight});
}

bool ClipboardRowDelegate::hasAppIcon(const QModelIndex& index) const {
    const QString app = index.data(ClipboardListModel::sourceAppRole).toString();
    return !app.isEmpty() && !picture(app, appIconSize, std::nullopt).isNull();
}

void ClipboardRowDelegate::keepHeightsFor(int width, const QFont& font) const {
    if (width == heightsWidth_ && font == heightsFont_)
        return;
    heights_.clear();
    cutTexts_.clear();
    heightsWidth_ = width;
    if (font != heightsFont_ || sizes_.lineHeight == 0) {
        const QFontMetrics metrics(font);
        sizes_.lineHeight = metrics.height();
        sizes_.twoLinesHeight = textHeight(true, metrics);
        sizes_.lineSpacing = metrics.lineSpacing();
        sizes_.averageCharWidth = metrics.averageCharWidth();
        sizes_.pinWidth = pinIconSize;
        sizes_.timeHeight = QFontMetrics(timeFont(font)).height();
    }
    heightsFont_ = font;
}

QSize ClipboardRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Called for every row at each layout of the list: what it needs is read off the item itself.
    const auto* rows = qobject_cast<const ClipboardListModel*>(index.model());
    const ClipboardItem* item = rows ? rows->item(index.row()) : nullptr;
    if (!item)
        return QStyledItemDelegate::sizeHint(option, index);
    keepHeightsFor(rowWidth(option), option.font);
    const Known* found = heights_.find(item->id);
    if (found && found->pinned == item->isPinned)
        return {0, found->height};
    // Not laid out yet: a text longer than the line, counted in average characters, takes two
    // lines; an item copied from an application is guessed to show its icon.
    const auto length = static_cast<qint64>(std::min<std::size_t>(item->preview.text.size(), 1 << 20));
    const bool twoLines = length * sizes_.averageCharWidth > textWidth(heightsWidth_, item->isPinned);
    const int height = heightFor(twoLines ? 2 : 1, item->sourceApp.has_value());
    heights_.insert(item->id, {height, false, item->isPinned});
    return {0, height};
}

bool ClipboardRowDelegate::measure(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = rowWidth(option);
    keepHeightsFor(width, option.font);
    const qint64 id = index.data(ClipboardListModel::itemIdRole).toLongLong();
    const bool pinned = index.data(ClipboardListModel::pinnedRole).toBool();
    const Known* found = heights_.find(id);
    if (found && found->measured && found->pinned == pinned)
        return false;
    const Lines shown = cut(id, index, option.font, textWidth(width, pinned));
    const int height = heightFor(shown.second.isEmpty() ? 1 : 2, hasAppIcon(index));
    const bool changed = !found || found->height != height;
    heights_.insert(id, {height, true, pinned});
    return changed;
}

ClipboardRowDelegate::Lines ClipboardRowDelegate::cut(qint64 id, const QModelIndex& index, const QFont& font,
                                                      int width) const {
    QString text = index.data(Qt::DisplayRole).toString();
    if (const CutText* known = cutTexts_.object(id);
        known && known->width == width && known->font == font && known->text == text)
        return known->lines;
    Lines shown = lines(text, font, width);
    cutTexts_.insert(id, new CutText{std::move(text), width, font, shown});
    return shown;
}

bool ClipboardRowDelegate::isMeasured(const QModelIndex& index) const {
    const Known* found = heights_.find(index.data(ClipboardListModel::itemIdRole).toLongLong());
    return found && found->measured && found->pinned == index.data(ClipboardListModel::pinnedRole).toBool();
}

void ClipboardRowDelegate::forgetPictures() {
    pictures_.clear();
    forgetHeights();
}

void ClipboardRowDelegate::forgetHeights() {
    heights_.clear();
    cutTexts_.clear();
    heightsWidth_ = -1;
}

QPixmap ClipboardRowDelegate::picture(const QString& name, int size,
                                      std::optional<QStyle::StandardPixmap> fallback) const {
    const QString key = name + QLatin1Char('@') + QString::number(size);
    const auto found = pictures_.constFind(key);
    if (found != pictures_.constEnd())
        return *found;
    QPixmap drawn;
    if (QIcon::hasThemeIcon(name))
        drawn = QIcon::fromTheme(name).pixmap(size, size);
    else if (fallback)
        drawn = QApplication::style()->standardIcon(*fallback).pixmap(size, size);
    pictures_.insert(key, drawn);
    return drawn;
}

QPixmap ClipboardRowDelegate::pinPicture() const {
    const QString key = QStringLiteral("pin@") + QString::number(pinIconSize);
    const auto found = pictures_.constFind(key);
    if (found != pictures_.constEnd())
        return *found;
    // A symbol, drawn in the mark's colour whatever colour the theme draws it in.
    QPixmap drawn = symbolIcon("pin").pixmap(pinIconSize, pinIconSize);
    if (!drawn.isNull()) {
        QPainter tint(&drawn);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(drawn.rect(), QColor(QStringLiteral("orange")));
    }
    pictures_.insert(key, drawn);
    return drawn;
}

void ClipboardRowDelegate::paintSelection(QPainter* painter, const QRect& row) {
    // Qt's raster engine splits a fill of more than about a hundred spans (a smoothed shape has up
    // to three a line) among its thread pool and waits for every part; on a busy machine a part
    // may wait milliseconds for a processor, and the frame with it. So only the rounded ends are
    // smoothed, each a few lines, and the straight middle is filled plainly, a band at a time.
    constexpr int band = 64;
    const QColor selection(10, 132, 255, 51);
    painter->setPen(Qt::NoPen);
    painter->setBrush(selection);
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.height() <= 2 * cornerRadius) {
        painter->drawRoundedRect(QRectF(row), cornerRadius, cornerRadius);
    } else {
        for (const QRect& end :
             {QRect(row.left(), row.top(), row.width(), cornerRadius),
              QRect(row.left(), row.bottom() - cornerRadius + 1, row.width(), cornerRadius)}) {
            painter->setClipRect(end);
            painter->drawRoundedRect(QRectF(row), cornerRadius, cornerRadius);
        }
        painter->setClipRect(row);
        for (int top = row.top() + cornerRadius; top <= row.bottom() - cornerRadius; top += band)
            painter->fillRect(
                QRect(row.left(), top, row.width(), std::min(band, row.bottom() - cornerRadius + 1 - top)),
                selection);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void ClipboardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QRect row = option.rect;
    const QFont& font = option.font;
    const QFontMetrics metrics(font);
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setClipRect(row);
    if (option.state & QStyle::State_Selected)
        paintSelection(painter, row);
    const QRect content = row.adjusted(margin, margin, -margin, -margin);

    // The thumbnail, or the symbol of the item's kind, in a square at the top left.
    const QRect symbolBox(content.topLeft(),
                          QSize(ClipboardListModel::symbolSize, ClipboardListModel::symbolSize));
    const QImage thumbnail = index.data(ClipboardListModel::thumbnailRole).value<QImage>();
    if (!thumbnail.isNull()) {
        QRect place(QPoint(), thumbnail.size());
        place.moveCenter(symbolBox.center());
        painter->drawImage(place.topLeft(), thumbnail);
    } else {
        const bool files = index.data(ClipboardListModel::symbolRole).toString() == QLatin1String("doc");
        // Files show the file type's icon in its own colours; a text, the text symbol in the
        // palette's colour of the moment.
        const QPixmap symbol =
            files
                ? picture(QStringLiteral("text-x-generic"), symbolIconSize, QStyle::SP_FileIcon)
                : symbolIcon("text.alignleft", QPalette::Text)
                      .pixmap(QSize(symbolIconSize, symbolIconSize), painter->device()->devicePixelRatioF());
        if (!symbol.isNull()) {
            QRect place(QPoint(), symbol.deviceIndependentSize().toSize());
            place.moveCenter(symbolBox.center());
            painter->drawPixmap(place.topLeft(), symbol);
        }
    }

    // The pin mark at the top right.
    const bool pinned = index.data(ClipboardListModel::pinnedRole).toBool();
    int textRight = content.right();
    painter->setFont(font);
    if (pinned) {
        // Beside the first line of text, centred on it.
        const QRect mark(content.right() - pinIconSize + 1,
                         content.top() + (metrics.height() - pinIconSize) / 2, pinIconSize, pinIconSize);
        const QPixmap pin = pinPicture();
        if (!pin.isNull()) {
            QRect place(QPoint(), pin.deviceIndependentSize().toSize());
            place.moveCenter(mark.center());
            painter->drawPixmap(place.topLeft(), pin);
        }
        textRight = mark.left() - gap - 1;
    }

    // The text on its lines, then the caption under it. A text and caption lower than the symbol
    // share the height left over between them.
    const int textLeft = symbolBox.right() + 1 + gap;
    const int textWidth = std::max(1, textRight - textLeft + 1);
    const qint64 id = index.data(ClipboardListModel::itemIdRole).toLongLong();
    const Lines shown = cut(id, index, font, textWidth);
    const bool twoLines = !shown.second.isEmpty();
    const QFont captionFont = timeFont(font);
    const int timeHeight = QFontMetrics(captionFont).height();
    const QString app = index.data(ClipboardListModel::sourceAppRole).toString();
    const QPixmap appIcon = app.isEmpty() ? QPixmap() : picture(app, appIconSize, std::nullopt);
    int captionHeight = appIcon.isNull() ? timeHeight : std::max(appIconSize, timeHeight);
    int linesHeight = textHeight(twoLines, metrics);
    const int leftOver =
        std::max(0, ClipboardListModel::symbolSize - (linesHeight + captionGap + captionHeight));
    linesHeight += leftOver / 2;
    captionHeight += leftOver - leftOver / 2;

    painter->setPen(option.palette.color(group, QPalette::Text));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The lines stand in the middle of their height.
    const int firstTop =
        content.top() +
        (linesHeight - (twoLines ? metrics.height() + metrics.lineSpacing() : metrics.height())) / 2;
    painter->drawText(QRect(textLeft, firstTop, textWidth, metrics.height()), flags, shown.first);
    if (twoLines)
        painter->drawText(QRect(textLeft, firstTop + metrics.lineSpacing(), textWidth, metrics.height()),
                          flags, shown.second);

    const QRect caption(textLeft, content.top() + linesHeight + captionGap, textWidth, captionHeight);
    int timeLeft = caption.left();
    if (!appIcon.isNull()) {
        const QSize size = appIcon.deviceIndependentSize().toSize();
        painter->drawPixmap(caption.left(), caption.top() + (caption.height() - size.height()) / 2, appIcon);
        timeLeft += size.width() + 4;
    }
    painter->setFont(captionFont);
    painter->setPen(option.palette.color(group, QPalette::PlaceholderText));
    const double lastUsed = index.data(ClipboardListModel::lastUsedRole).toDouble();
    painter->drawText(QRect(timeLeft, caption.top(), caption.right() - timeLeft + 1, caption.height()), flags,
                      timeText_ ? timeText_(Date::fromSecondsSince1970(lastUsed)) : QString());
    painter->restore();

    // A row drawn at another height than its text needs is laid out again.
    keepHeightsFor(rowWidth(option), font);
    const int height = heightFor(twoLines ? 2 : 1, !appIcon.isNull());
    heights_.insert(id, {height, true, pinned});
    if (height != row.height())
        emit const_cast<ClipboardRowDelegate*>(this)->sizeHintChanged(index);
}

} // namespace corvella
