/*
 * Shows either applications or processes in one flat table and carries it from listing to listing
 * with the smallest changes it can, so that a view keeps its selection and scroll position. A
 * switch of kind resets the model; a new listing of the same kind goes through change(), which
 * removes, reorders, inserts and updates rows in that order, matching them by id. Each stage
 * relies on the one before it. Only the list of the current kind holds rows, and app() and
 * process() return null for the other kind.
 */
#include "CorvellaApp/System/ProcessTableModel.h"

#include "CorvellaCore/System/SystemCardText.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace corvella {

namespace {

// The two overloads let change() treat both row types alike.
std::int32_t idOf(const AppUsage& app) {
    return app.id;
}

std::int32_t idOf(const ProcessUsage& process) {
    return process.id();
}

QString figure(double value, int decimals) {
    return QString::fromStdString(SystemCardText::fixed(value, decimals));
}

} // namespace

ProcessTableModel::ProcessTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ProcessTableModel::showApps(const std::vector<AppUsage>& apps) {
    // Rows of the other kind cannot be matched with these, so the table starts over and the other
    // list is emptied.
    if (kind_ != Kind::apps) {
        beginResetModel();
        kind_ = Kind::apps;
        processes_.clear();
        apps_ = apps;
        endResetModel();
        return;
    }
    change(apps_, apps);
}

void ProcessTableModel::showProcesses(const std::vector<ProcessUsage>& processes) {
    if (kind_ != Kind::processes) {
        beginResetModel();
        kind_ = Kind::processes;
        apps_.clear();
        processes_ = processes;
        endResetModel();
        return;
    }
    change(processes_, processes);
}

// Brings `rows` to `next` in four stages. For example, A B C D becoming D A E F B first loses C (A
// B D), is then reordered to D A B, gains E and F at places 2 and 3, and last has its changed
// figures reported.
template <typename Row> void ProcessTableModel::change(std::vector<Row>& rows, const std::vector<Row>& next) {
    QSet<std::int32_t> nextIds;
    nextIds.reserve(static_cast<qsizetype>(next.size()));
    for (const Row& row : next)
        nextIds.insert(idOf(row));
    if (nextIds.size() != static_cast<qsizetype>(next.size())) {
        // Two rows of one id cannot be followed from listing to listing.
        beginResetModel();
        rows = next;
        endResetModel();
        return;
    }

    // The rows of the ones gone, a run at a time from the end.
    for (std::size_t end = rows.size(); end > 0;) {
        if (nextIds.contains(idOf(rows[end - 1]))) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && !nextIds.contains(idOf(rows[first - 1])))
            --first;
        // Qt wants the last row included here, while `end` is one past it and suits erase().
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end - 1));
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first),
                   rows.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = first;
    }

    // The rows that stay, in their new order: one change of the layout when it differs.
    QHash<std::int32_t, int> shownAt;
    shownAt.reserve(static_cast<qsizetype>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        shownAt.insert(idOf(rows[i]), static_cast<int>(i));
    std::vector<int> order; // for each place in the new order, the row that goes there
    order.reserve(rows.size());
    // New ids are skipped, so `order` speaks only of rows already shown. For A B D becoming D A E
    // F B it is 2, 0, 1.
    for (const Row& row : next) {
        const auto found = shownAt.constFind(idOf(row));
        if (found != shownAt.constEnd())
            order.push_back(*found);
    }
    // Insertions alone do not count as a reordering: A B becoming A X B gives 0, 1.
    bool reordered = false;
    for (std::size_t i = 0; i < order.size() && !reordered; ++i)
        reordered = order[i] != static_cast<int>(i);
    if (reordered) {
        // Must come before the rows move, as views and selections save their places as persistent
        // indexes when they receive it.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The inverse of `order`, from old row to new place: 2, 0, 1 gives 1, 2, 0, so a selection
        // on row 0 follows its row to place 1.
        std::vector<int> newPlace(rows.size());
        std::vector<Row> sorted;
        sorted.reserve(rows.size());
        for (std::size_t place = 0; place < order.size(); ++place) {
            newPlace[static_cast<std::size_t>(order[place])] = static_cast<int>(place);
            sorted.push_back(std::move(rows[static_cast<std::size_t>(order[place])]));
        }
        // Done before the new indexes are made, since index() checks them against the current row
        // count.
        rows = std::move(sorted);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to.push_back(this->index(newPlace[static_cast<std::size_t>(index.row())], index.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // The rows of new ones, a run at a time where they belong.
    for (std::size_t place = 0; place < next.size();) {
        if (place < rows.size() && idOf(rows[place]) == idOf(next[place])) {
            ++place;
            continue;
        }
        // The rows shown already follow the order of `next`, so a mismatch means that next[place]
        // is new and the run holds at least one row. Only membership in shownAt matters here; its
        // positions are out of date after a reordering.
        std::size_t end = place;
        while (end < next.size() && !shownAt.contains(idOf(next[end])))
            ++end;
        beginInsertRows({}, static_cast<int>(place), static_cast<int>(end - 1));
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(place),
                    next.begin() + static_cast<std::ptrdiff_t>(place),
                    next.begin() + static_cast<std::ptrdiff_t>(end));
        endInsertRows();
        place = end;
    }

    // The rows whose figures changed, a run of neighbours at a time.
    for (std::size_t first = 0; first < rows.size();) {
        if (rows[first] == next[first]) {
            ++first;
            continue;
        }
        std::size_t last = first;
        rows[first] = next[first];
        while (last + 1 < rows.size() && !(rows[last + 1] == next[last + 1])) {
            ++last;
            rows[last] = next[last];
        }
        emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), columnTotal - 1));
        first = last + 1;
    }
}

// The pointer leads into the model's own list and holds only until the next showApps() or
// showProcesses().
const AppUsage* ProcessTableModel::app(int row) const {
    if (kind_ != Kind::apps || row < 0 || row >= static_cast<int>(apps_.size()))
        return nullptr;
    return &apps_[static_cast<std::size_t>(row)];
}

const ProcessUsage* ProcessTableModel::process(int row) const {
    if (kind_ != Kind::processes || row < 0 || row >= static_cast<int>(processes_.size()))
        return nullptr;
    return &processes_[static_cast<std::size_t>(row)];
}

int ProcessTableModel::rowCount(const QModelIndex& parent) const {
    // A row has no children; answering with the full count for a valid parent would make the table
    // look like a tree.
    if (parent.isValid())
        return 0;
    return static_cast<int>(kind_ == Kind::apps ? apps_.size() : processes_.size());
}

int ProcessTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnTotal;
}

QVariant ProcessTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // At most one of the two lookups finds a row, depending on the kind shown.
        if (const AppUsage* shown = app(index.row()))
            return text(*shown, index.column());
        if (const ProcessUsage* shown = process(index.row()))
            return text(*shown, index.column());
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(index.column() >= cpuColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                               : Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QString ProcessTableModel::text(const AppUsage& app, int column) const {
    // Indexed by the numeric value of the status, so the order must follow that enumeration, and a
    // new status needs an entry here.
    static const char* const states[] = {QT_TR_NOOP("Active"), QT_TR_NOOP("Hidden"),
                                         QT_TR_NOOP("Background")};
    switch (column) {
    case nameColumn:
        return QString::fromStdString(app.name);
    case detailColumn:
        return tr(states[static_cast<int>(app.status)]);
    case cpuColumn:
        return figure(app.cpuPercent, 1) + QStringLiteral("%");
    case memoryColumn:
        return figure(app.memoryMB, 0) + QStringLiteral(" MB (") + figure(app.memoryPercent, 1) +
               QStringLiteral("%)");
    default:
        return {};
    }
}

QString ProcessTableModel::text(const ProcessUsage& process, int column) const {
    switch (column) {
    case nameColumn:
        return QString::fromStdString(process.name);
    case detailColumn:
        return tr("pid %1").arg(process.pid);
    case cpuColumn:
        return figure(process.cpuPercent, 1) + QStringLiteral("%");
    case memoryColumn:
        return figure(process.memoryMB, 0) + QStringLiteral(" MB");
    default:
        return {};
    }
}

} // namespace corvella
