#include "CorvellaApp/Clipboard/ClipboardListModel.h"

#include "CorvellaCore/Clipboard/ClipboardHistory.h"
#include "CorvellaCore/Clipboard/ClipboardSearch.h"

#include <QHash>

#include <algorithm>

namespace corvella {

namespace {

// Where each new row stands, by its item's id. The history's ids are the database's row ids, handed
// out in order, so the ids of a history lie close together: they are looked up in a table indexed
// by the id itself when their span allows, else in a hash.
class RowsById {
public:
    // `idAt(row)`: the id of the item of new row `row`, for each of `count` rows.
    template <class IdAt> RowsById(std::size_t count, const IdAt& idAt) {
        if (count == 0)
            return;
        std::int64_t lowest = idAt(0);
        std::int64_t highest = lowest;
        for (std::size_t row = 1; row < count; ++row) {
            lowest = std::min(lowest, idAt(row));
            highest = std::max(highest, idAt(row));
        }
        const std::uint64_t span = static_cast<std::uint64_t>(highest) - static_cast<std::uint64_t>(lowest);
        if (span < 4 * count + 1024) {
            first_ = lowest;
            dense_.assign(static_cast<std::size_t>(span) + 1, -1);
            for (std::size_t row = 0; row < count; ++row)
                dense_[static_cast<std::size_t>(static_cast<std::uint64_t>(idAt(row)) -
                                                static_cast<std::uint64_t>(lowest))] =
                    static_cast<std::int32_t>(row);
            return;
        }
        sparse_.reserve(static_cast<qsizetype>(count));
        for (std::size_t row = 0; row < count; ++row)
            sparse_.insert(idAt(row), static_cast<std::int32_t>(row));
    }

    // The new row of the item with this id; -1 for none.
    std::int32_t find(std::int64_t id) const {
        if (!dense_.empty()) {
            if (id < first_)
                return -1;
            const std::uint64_t offset = static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(first_);
            return offset < dense_.size() ? dense_[static_cast<std::size_t>(offset)] : -1;
        }
        return sparse_.value(id, -1);
    }

private:
    std::int64_t first_ = 0;
    std::vector<std::int32_t> dense_;
    QHash<std::int64_t, std::int32_t> sparse_;
};

// Which entries of `targets` (each an index into the new rows, or -1 for a row that goes) form the
// longest run whose targets increase: those rows keep their order and stay.
std::vector<bool> longestIncreasing(const std::vector<std::int32_t>& targets) {
    std::vector<std::size_t>
        tails; // per length, the entry ending the run of that length with the smallest target
    std::vector<std::ptrdiff_t> previous(targets.size(), -1);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i] < 0)
            continue;
        // Most rows keep their order (one item moved to the top, say): such a row lengthens the
        // longest run without a search.
        if (!tails.empty() && targets[i] > targets[tails.back()]) {
            previous[i] = static_cast<std::ptrdiff_t>(tails.back());
            tails.push_back(i);
            continue;
        }
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), targets[i],
            [&targets](std::size_t entry, std::int32_t target) { return targets[entry] < target; });
        previous[i] = at == tails.begin() ? -1 : static_cast<std::ptrdiff_t>(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> keep(targets.size(), false);
    for (std::ptrdiff_t i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0;
         i = previous[static_cast<std::size_t>(i)])
        keep[static_cast<std::size_t>(i)] = true;
    return keep;
}

} // namespace

ClipboardListModel::ClipboardListModel(const ClipboardHistory& history, QObject* parent)
    : QAbstractListModel(parent), history_(history) {
    update();
}

void ClipboardListModel::setQuery(const QString& query) {
    if (query == query_)
        return;
    const std::string earlier = query_.toStdString();
    query_ = query;
    const std::string later = query_.toStdString();
    // A query that narrows the one shown (a letter typed at its end, a word added) matches among
    // the shown rows only.
    if (ClipboardSearch::narrows(ClipboardSearch::foldedWords(earlier),
                                 ClipboardSearch::foldedWords(later))) {
        if (const auto shown = shownPositions()) {
            apply(history_.matchingAmong(later, *shown));
            return;
        }
    }
    update();
}

std::optional<std::vector<std::size_t>> ClipboardListModel::shownPositions() const {
    const std::vector<ClipboardItem>& items = history_.items();
    std::vector<std::size_t> positions;
    positions.reserve(rows_.size());
    for (const Row& row : rows_) {
        if (row.position >= items.size() || items[row.position].id != row.id)
            return std::nullopt;
        positions.push_back(row.position);
    }
    return positions;
}

void ClipboardListModel::update() {
    apply(history_.matching(query_.toStdString()));
}

ClipboardListModel::Row ClipboardListModel::rowFor(const ClipboardItem& item, std::size_t position) {
    return {item.id, item.lastUsed.secondsSince1970, static_cast<std::uint32_t>(position),
            item.sourceApp ? static_cast<std::uint32_t>(item.sourceApp->size() + 1) : 0u, item.isPinned};
}

bool ClipboardListModel::sameShown(const Row& row, const Row& other) {
    return row.id == other.id && row.lastUsed == other.lastUsed && row.sourceLength == other.sourceLength &&
           row.pinned == other.pinned;
}

const ClipboardListModel::Row& ClipboardListModel::rowAt(int index) const {
    const auto at = static_cast<std::size_t>(index);
    return at < gapBegin_ ? rows_[at] : rows_[at + (gapEnd_ - gapBegin_)];
}

void ClipboardListModel::apply(const std::vector<std::size_t>& positions) {
    const std::vector<ClipboardItem>& items = history_.items();
    const std::size_t wantedCount = positions.size();
    const auto wantedRow = [&](std::size_t index) {
        return rowFor(items[positions[index]], positions[index]);
    };
    // Tells of the changed rows among the new ones, a run of neighbours at a time.
    const auto tellChanged = [this](const std::vector<bool>& changed) {
        for (std::size_t first = 0; first < changed.size();) {
            if (!changed[first]) {
                ++first;
                continue;
            }
            std::size_t last = first;
            while (last + 1 < changed.size() && changed[last + 1])
                ++last;
            emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last)));
            first = last + 1;
        }
    };

    // The same items in the same order: only their places in the history or what they show moved.
    if (rows_.size() == wantedCount &&
        std::equal(rows_.begin(), rows_.end(), positions.begin(),
                   [&items](const Row& row, std::size_t position) { return row.id == items[position].id; })) {
        std::vector<bool> changed(wantedCount, false);
        bool any = false;
        for (std::size_t i = 0; i < wantedCount; ++i) {
            const Row row = wantedRow(i);
            changed[i] = !sameShown(rows_[i], row);
            any = any || changed[i];
            rows_[i] = row;
        }
        if (any)
            tellChanged(changed);
        return;
    }

    // Nothing shown yet, or nothing to show: one change.
    if (rows_.empty()) {
        beginInsertRows({}, 0, static_cast<int>(wantedCount) - 1);
        rows_.reserve(wantedCount);
        for (std::size_t j = 0; j < wantedCount; ++j)
            rows_.push_back(wantedRow(j));
        endInsertRows();
        return;
    }
    if (wantedCount == 0) {
        beginRemoveRows({}, 0, static_cast<int>(rows_.size()) - 1);
        rows_.clear();
        endRemoveRows();
        return;
    }

    // For each shown row, where it goes; the rows that stay are those whose places keep their
    // order, found without a search when they all do (a new copy, a deletion, a narrower query).
    // The new rows, read off their items once.
    std::vector<Row> wanted;
    wanted.reserve(wantedCount);
    for (std::size_t j = 0; j < wantedCount; ++j)
        wanted.push_back(wantedRow(j));
    const RowsById wantedAt(wantedCount, [&wanted](std::size_t row) { return wanted[row].id; });
    std::vector<std::int32_t> targets(rows_.size(), -1);
    bool inOrder = true;
    std::int32_t lastTarget = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        targets[i] = wantedAt.find(rows_[i].id);
        if (targets[i] >= 0) {
            inOrder = inOrder && targets[i] > lastTarget;
            lastTarget = targets[i];
        }
    }
    std::vector<bool> keep(rows_.size(), false);
    if (inOrder) {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            keep[i] = targets[i] >= 0;
    } else {
        keep = longestIncreasing(targets);
    }

    // The rows that stay take their new places in the history now, so a view that asks for them
    // while others go finds their items.
    std::vector<bool> changed(wantedCount, false);
    std::vector<std::int32_t> keptTargets;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!keep[i])
            continue;
        const auto target = static_cast<std::size_t>(targets[i]);
        const Row& row = wanted[target];
        changed[target] = !sameShown(rows_[i], row);
        rows_[i] = row;
        keptTargets.push_back(targets[i]);
    }

    // Out go the rows that do not stay, a run at a time. The rows before the run are gathered at
    // the front as the walk goes on; the gap between them and the rest is not shown.
    const std::size_t shownCount = rows_.size();
    std::size_t write = 0;
    std::size_t read = 0;
    while (read < shownCount) {
        if (keep[read]) {
            rows_[write++] = rows_[read++];
            gapBegin_ = write;
            gapEnd_ = read;
            continue;
        }
        std::size_t end = read;
        while (end < shownCount && !keep[end])
            ++end;
        gapBegin_ = write;
        gapEnd_ = read;
        beginRemoveRows({}, static_cast<int>(write), static_cast<int>(write + (end - read) - 1));
        read = end;
        gapEnd_ = read;
        endRemoveRows();
    }
    rows_.resize(write);

    // In come the new rows, a run at a time from the end: the rows that stay move to the back as
    // the walk passes them, and each run fills the gap just before them.
    std::size_t kept = rows_.size();
    std::size_t back = wantedCount;
    rows_.resize(wantedCount);
    gapBegin_ = kept;
    gapEnd_ = back;
    for (std::size_t next = wantedCount; next > 0 && kept < back;) {
        if (kept > 0 && static_cast<std::size_t>(keptTargets[kept - 1]) == next - 1) {
            rows_[--back] = rows_[--kept];
            gapBegin_ = kept;
            gapEnd_ = back;
            --next;
            continue;
        }
        const std::size_t first = kept > 0 ? static_cast<std::size_t>(keptTargets[kept - 1]) + 1 : 0;
        const std::size_t count = next - first;
        beginInsertRows({}, static_cast<int>(kept), static_cast<int>(kept + count - 1));
        for (std::size_t j = first; j < next; ++j)
            rows_[back - count + (j - first)] = wanted[j];
        back -= count;
        gapEnd_ = back;
        endInsertRows();
        next = first;
    }
    gapBegin_ = gapEnd_ = 0;
    tellChanged(changed);
}

const ClipboardItem* ClipboardListModel::item(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    const Row& shown = rowAt(row);
    const std::vector<ClipboardItem>& items = history_.items();
    if (shown.position < items.size() && items[shown.position].id == shown.id)
        return &items[shown.position];
    return history_.find(shown.id);
}

QString ClipboardListModel::shownText(const ClipboardItem& item) {
    return QString::fromStdString(item.preview.text).trimmed().left(shownTextLength);
}

QModelIndex ClipboardListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || parent.isValid() || row >= rowCount())
        return {};
    return createIndex(row, column);
}

int ClipboardListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(rows_.size() - (gapEnd_ - gapBegin_));
}

QVariant ClipboardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.row() >= rowCount())
        return {};
    // A row knows its item's id also while it goes with its item.
    if (role == itemIdRole)
        return QVariant::fromValue<qint64>(rowAt(index.row()).id);
    const ClipboardItem* shown = item(index.row());
    if (!shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownText(*shown);
    case Qt::AccessibleTextRole:
        return shownText(*shown).left(200);
    case Qt::AccessibleDescriptionRole:
        return shown->isPinned ? tr("Pinned") : QString();
    case lastUsedRole:
        return shown->lastUsed.secondsSince1970;
    case sourceAppRole:
        return shown->sourceApp ? QString::fromStdString(*shown->sourceApp) : QString();
    case pinnedRole:
        return shown->isPinned;
    case symbolRole:
        if (!thumbnail(*shown).isNull())
            return QStringLiteral("thumbnail");
        return shown->kind == ClipboardKind::files ? QStringLiteral("doc") : QStringLiteral("text.alignleft");
    case thumbnailRole:
        return thumbnail(*shown);
    case previewLengthRole:
        return static_cast<int>(std::min<std::size_t>(shown->preview.text.size(), 1 << 20));
    default:
        return {};
    }
}

QHash<int, QByteArray> ClipboardListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(itemIdRole, "itemId");
    names.insert(lastUsedRole, "lastUsed");
    names.insert(sourceAppRole, "sourceApp");
    names.insert(pinnedRole, "pinned");
    names.insert(symbolRole, "symbol");
    names.insert(thumbnailRole, "thumbnail");
    names.insert(previewLengthRole, "previewLength");
    return names;
}

QImage ClipboardListModel::thumbnail(const ClipboardItem& item) const {
    if (!item.preview.thumbnail)
        return {};
    if (const QImage* known = thumbnails_.object(item.id))
        return *known;
    QImage picture;
    const auto& bytes = *item.preview.thumbnail;
    picture.loadFromData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (!picture.isNull()) {
        // In the form a picture takes on the screen (as a pixmap would), then fitted.
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32);
        picture = picture.scaled(symbolSize, symbolSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    thumbnails_.insert(item.id, new QImage(picture));
    return picture;
}

} // namespace corvella
