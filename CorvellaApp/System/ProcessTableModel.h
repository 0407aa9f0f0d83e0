#pragma once

#include "CorvellaCore/System/AppUsage.h"
#include "CorvellaCore/System/ProcessUsage.h"

#include <QAbstractTableModel>

#include <vector>

namespace corvella {

// The rows of the processes card: running applications or processes, in the order they are given,
// with four columns (name; state or process id; processor share; memory). A new listing of the same
// kind changes the rows in place: rows whose application or process is gone are taken out, a new
// order of the rows that stay is one change of the layout, rows of new ones are put in where they
// belong, and rows whose figures changed are told as changed. A listing of the other kind replaces
// every row.
class ProcessTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { nameColumn, detailColumn, cpuColumn, memoryColumn, columnTotal };
    enum class Kind { apps, processes };

    explicit ProcessTableModel(QObject* parent = nullptr);

    Kind kind() const { return kind_; }
    void showApps(const std::vector<AppUsage>& apps);
    void showProcesses(const std::vector<ProcessUsage>& processes);
    // The application or process of a row; null outside the rows or when the rows are of the
    // other kind.
    const AppUsage* app(int row) const;
    const ProcessUsage* process(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    template <typename Row> void change(std::vector<Row>& rows, const std::vector<Row>& next);
    QString text(const AppUsage& app, int column) const;
    QString text(const ProcessUsage& process, int column) const;

    Kind kind_ = Kind::apps;
    std::vector<AppUsage> apps_;
    std::vector<ProcessUsage> processes_;
};

} // namespace corvella
