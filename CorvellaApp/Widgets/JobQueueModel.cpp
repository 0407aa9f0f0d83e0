/*
 * Keeps the rows of a job list, each with its icon, and turns a whole new list into the smallest
 * steps a view can follow. `setRows` first removes rows whose id is gone, then checks that the
 * rest still come in the same order, and last walks the new list to update or insert. It returns
 * the strongest change it made, and `data` answers the view and the delegate from the stored rows.
 */
#include "CorvellaApp/Widgets/JobQueueModel.h"

#include "CorvellaApp/Widgets/FileTypeIconProvider.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace corvella {

namespace {

// Whether the two differ only in how far a shown bar got.
bool onlyProgressMoved(const JobRow& shown, const JobRow& now) {
    // A bar that appears or goes changes the row's height, so it counts as more than progress.
    if (!shown.progress || !now.progress)
        return false;
    // With the shown progress copied in, the comparison covers the other fields: 0.2 to 0.5 alone
    // gives true, with a new note as well false.
    JobRow moved = now;
    moved.progress = shown.progress;
    return moved == shown;
}

} // namespace

JobQueueModel::JobQueueModel(QObject* parent) : QAbstractListModel(parent) {}

JobQueueModel::Shown JobQueueModel::shown(JobRow row) {
    // Looked up before `row` is moved from, and stored so that painting needs no new lookup.
    QIcon icon = FileTypeIconProvider().icon(QFileInfo(row.file));
    return Shown{.row = std::move(row), .icon = std::move(icon)};
}

JobQueueModel::Change JobQueueModel::setRows(std::vector<JobRow> rows) {
    Change change = Change::none;
    // `std::max` relies on the order of the enum: none, progress, rows. A later, weaker change
    // can't hide a stronger one.
    const auto note = [&change](Change seen) { change = std::max(change, seen); };

    std::unordered_set<std::uint64_t> wanted;
    for (const JobRow& row : rows)
        wanted.insert(row.id);
    // From the last row to the first, so that an erased row doesn't shift those still to be
    // visited.
    for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
        if (wanted.contains(rows_[static_cast<std::size_t>(i)].row.id))
            continue;
        beginRemoveRows({}, i, i);
        rows_.erase(rows_.begin() + i);
        endRemoveRows();
        note(Change::rows);
    }

    // The rows that stay keep their order in a queue; should they not, the list is made again.
    std::unordered_set<std::uint64_t> kept;
    for (const Shown& shown : rows_)
        kept.insert(shown.row.id);
    // Shown 1, 2, 3 and wanted 2, 1, 3: the first wanted id meets 1 at `next` 0, so the model is
    // reset.
    std::size_t next = 0;
    for (const JobRow& row : rows) {
        if (!kept.contains(row.id))
            continue;
        if (next >= rows_.size() || rows_[next].row.id != row.id) {
            beginResetModel();
            rows_.clear();
            // This moves the contents out of `rows`, so the function has to return without the
            // pass below.
            for (JobRow& made : rows)
                rows_.push_back(shown(std::move(made)));
            endResetModel();
            return Change::rows;
        }
        ++next;
    }

    // Row by row, the first `i` rows shown are the first `i` wanted; a wanted row that is not the
    // next one shown is new (the kept ones come in the same order).
    for (std::size_t i = 0; i < rows.size(); ++i) {
        JobRow& row = rows[i];
        const int at = static_cast<int>(i);
        if (i < rows_.size() && rows_[i].row.id == row.id) {
            Shown& shownRow = rows_[i];
            if (shownRow.row == row)
                continue;
            // Compared before the move below replaces the shown row.
            note(onlyProgressMoved(shownRow.row, row) ? Change::progress : Change::rows);
            // Only another file can need another icon.
            if (shownRow.row.file != row.file)
                shownRow = shown(std::move(row));
            else
                shownRow.row = std::move(row);
            emit dataChanged(index(at), index(at));
            continue;
        }
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, shown(std::move(row)));
        endInsertRows();
        note(Change::rows);
    }
    return change;
}

const JobRow* JobQueueModel::row(int row) const {
    // The negative case is tested first, since the cast would turn it into a huge index.
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return nullptr;
    return &rows_[static_cast<std::size_t>(row)].row;
}

int JobQueueModel::rowOf(std::uint64_t id) const {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [id](const Shown& shown) { return shown.row.id == id; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int JobQueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant JobQueueModel::data(const QModelIndex& index, int role) const {
    const JobRow* shownRow = index.isValid() ? row(index.row()) : nullptr;
    if (!shownRow)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return shownRow->title;
    case Qt::DecorationRole:
        return rows_[static_cast<std::size_t>(index.row())].icon;
    case Qt::AccessibleDescriptionRole:
        return data(index, notesRole).toStringList().join(QLatin1Char('\n'));
    case idRole:
        return QVariant::fromValue<qulonglong>(shownRow->id);
    case progressRole:
        if (!shownRow->progress)
            return {};
        // Progress 0.4567 becomes 457; values outside 0 to 1 end at 0 or 1000.
        return static_cast<int>(std::lround(std::clamp(*shownRow->progress, 0.0, 1.0) * progressSteps));
    case notesRole: {
        QStringList texts;
        for (const JobRow::Note& note : shownRow->notes)
            texts << note.text;
        return texts;
    }
    case editorRole:
        return shownRow->editor;
    default:
        return {};
    }
}

} // namespace corvella
