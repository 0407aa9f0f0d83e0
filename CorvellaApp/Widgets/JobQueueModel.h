#pragma once

#include "CorvellaApp/Widgets/JobRow.h"

#include <QAbstractListModel>
#include <QIcon>

#include <vector>

namespace corvella {

// The rows of a job queue window. `setRows` brings them in step with the queue: the rows whose job
// left are taken out, the new ones put in where they stand, and a row whose job changed is told
// as changed where it is, so a view keeps the other rows, and the widget a row holds, as they are.
class JobQueueModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // The job's id (qulonglong).
        idRole = Qt::UserRole + 1,
        // The bar's value out of `progressSteps` (int); none while the row shows no bar.
        progressRole,
        // The notes' texts, in order (QStringList).
        notesRole,
        // Which widget the row holds (QString); empty for none.
        editorRole,
    };
    static constexpr int progressSteps = 1000;

    // What a call of `setRows` changed.
    enum class Change {
        none,
        // Only the progress of rows that show a bar: the rows keep their places and heights.
        progress,
        // Rows came, went or changed in what they show.
        rows,
    };

    explicit JobQueueModel(QObject* parent = nullptr);

    // The rows as they stand in the queue now. Ids are unique.
    Change setRows(std::vector<JobRow> rows);
    // The row at `row`; null outside the rows.
    const JobRow* row(int row) const;
    // The row of the job `id`; -1 when it is not shown.
    int rowOf(std::uint64_t id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Shown {
        JobRow row;
        QIcon icon;
    };
    static Shown shown(JobRow row);

    std::vector<Shown> rows_;
};

} // namespace corvella
