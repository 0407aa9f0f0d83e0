/*
 * Checks that the table model turns each new listing into the smallest set of change signals, and
 * that its cells show figures in the expected form. One model shows either processes or
 * applications. Within one kind it moves, adds and removes rows in place, which keeps a view's
 * selection and persistent indexes on their process; changing the kind resets it.
 */
#include "CorvellaApp/System/ProcessTableModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace corvella {
namespace {

// The displayed text of a cell, or an empty string where the model has no value.
QString cell(const ProcessTableModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

QStringList names(const ProcessTableModel& model) {
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << cell(model, row, ProcessTableModel::nameColumn);
    return shown;
}

// Each listing of processes changes only what changed: rows of processes that came or went, one
// change of the layout for a new order, and the rows whose figures moved. Indexes held by a view
// stay on their process.
TEST(ProcessTableModelTest, ANewListingChangesTheRowsInPlace) {
    ProcessTableModel model;
    // Listens to the model through the whole test and aborts when a signal or an answer breaks
    // Qt's rules for item models, such as rows that change without being announced.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.showProcesses({{1, "systemd", 0.5, 10}, {300, "bash", 2, 5}, {12, "Xorg", 8, 300}});
    ASSERT_EQ(names(model), (QStringList{"systemd", "bash", "Xorg"}));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Reads the counters and clears them in one go, so each step sees its own signals alone. The
    // spies are made after the first listing, which is therefore not counted.
    const auto counts = [&] {
        std::vector<int> told{static_cast<int>(inserted.count()), static_cast<int>(removed.count()),
                              static_cast<int>(changed.count()), static_cast<int>(layout.count()),
                              static_cast<int>(reset.count())};
        for (QSignalSpy* spy : {&inserted, &removed, &changed, &layout, &reset})
            spy->clear();
        return told;
    };
    // Stands for a view's selection: it starts at row 1 and has to follow bash as rows come, go
    // and change places.
    const QPersistentModelIndex bash(model.index(1, ProcessTableModel::cpuColumn));

    struct Step {
        const char* what;
        std::vector<ProcessUsage> listing;
        QStringList names;
        std::vector<int> told; // signals: inserted, removed, changed, layout, reset
    };
    // The steps build on each other: each listing is compared with the one before it, so their
    // order cannot be changed freely. The two neighbours that go, rows 0 and 1, are announced as
    // one removal. In the last step cron and sshd arrive at opposite ends, which takes two
    // insertions; bash and Xorg swap, which is one layout change; and bash falls from 50 to 1,
    // which is one data change.
    const Step steps[] = {
        {"new figures",
         {{1, "systemd", 0.5, 10}, {300, "bash", 50, 5}, {12, "Xorg", 8, 300}},
         {"systemd", "bash", "Xorg"},
         {0, 0, 1, 0, 0}},
        {"the same listing",
         {{1, "systemd", 0.5, 10}, {300, "bash", 50, 5}, {12, "Xorg", 8, 300}},
         {"systemd", "bash", "Xorg"},
         {0, 0, 0, 0, 0}},
        {"a process comes",
         {{1, "systemd", 0.5, 10}, {77, "python3", 1, 90}, {300, "bash", 50, 5}, {12, "Xorg", 8, 300}},
         {"systemd", "python3", "bash", "Xorg"},
         {1, 0, 0, 0, 0}},
        {"two neighbours go",
         {{300, "bash", 50, 5}, {12, "Xorg", 8, 300}},
         {"bash", "Xorg"},
         {0, 1, 0, 0, 0}},
        {"a new order", {{12, "Xorg", 8, 300}, {300, "bash", 50, 5}}, {"Xorg", "bash"}, {0, 0, 0, 1, 0}},
        {"all at once",
         {{5, "cron", 0, 1}, {300, "bash", 1, 5}, {12, "Xorg", 8, 300}, {6, "sshd", 0, 2}},
         {"cron", "bash", "Xorg", "sshd"},
         {2, 0, 1, 1, 0}},
    };
    for (const Step& step : steps) {
        model.showProcesses(step.listing);
        EXPECT_EQ(names(model), step.names) << step.what;
        EXPECT_EQ(counts(), step.told) << step.what;
        // bash is in every listing, so its index must survive each step, the change of order
        // included.
        ASSERT_TRUE(bash.isValid()) << step.what;
        EXPECT_EQ(cell(model, bash.row(), ProcessTableModel::nameColumn), "bash") << step.what;
        EXPECT_EQ(bash.column(), ProcessTableModel::cpuColumn);
    }
    EXPECT_EQ(cell(model, 1, ProcessTableModel::cpuColumn), "1.0%");

    // The application has the same id, 300, as bash. That must not make it the same row:
    // everything is replaced and the held index becomes invalid.
    model.showApps({{300, "Terminal", "", 1, 5, 0.5, AppRunState::active, std::nullopt}});
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 1})) << "rows of the other kind replace every row";
    EXPECT_FALSE(bash.isValid());
    // The rows are applications now, so asking for a process gives null, just as asking for an
    // application beyond the last row does.
    EXPECT_EQ(model.process(0), nullptr);
    ASSERT_NE(model.app(0), nullptr);
    EXPECT_EQ(model.app(0)->name, "Terminal");
    EXPECT_EQ(model.app(1), nullptr);
}

TEST(ProcessTableModelTest, ColumnsShowTheNameTheStateOrPidAndTheFigures) {
    ProcessTableModel model;
    // Figures are rounded for display: 12.34 becomes 12.3%, 512.4 becomes 512 MB, and the share of
    // 6.26 becomes 6.3%. The second column holds the run state for applications and the pid for
    // processes.
    model.showApps({{42, "Files", "", 12.34, 512.4, 6.26, AppRunState::hidden, std::nullopt},
                    {43, "Editor", "", 0, 0, 0, AppRunState::background, std::nullopt}});
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(cell(model, 0, ProcessTableModel::nameColumn), "Files");
    EXPECT_EQ(cell(model, 0, ProcessTableModel::detailColumn), "Hidden");
    EXPECT_EQ(cell(model, 1, ProcessTableModel::detailColumn), "Background");
    EXPECT_EQ(cell(model, 0, ProcessTableModel::cpuColumn), "12.3%");
    EXPECT_EQ(cell(model, 0, ProcessTableModel::memoryColumn), "512 MB (6.3%)");
    // Figures are aligned to the right so that their digits line up; names stay on the left.
    EXPECT_EQ(model.data(model.index(0, ProcessTableModel::memoryColumn), Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(0, ProcessTableModel::nameColumn), Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));

    // A process has no share of memory to show, so 10.6 becomes a plain 11 MB.
    model.showProcesses({{300, "bash", 2, 10.6}});
    EXPECT_EQ(cell(model, 0, ProcessTableModel::detailColumn), "pid 300");
    EXPECT_EQ(cell(model, 0, ProcessTableModel::cpuColumn), "2.0%");
    EXPECT_EQ(cell(model, 0, ProcessTableModel::memoryColumn), "11 MB");
    // Row 1 lies beyond the single row, so the index is invalid and the model has to answer with
    // an empty value.
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid());
}

} // namespace
} // namespace corvella
