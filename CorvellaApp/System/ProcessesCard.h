#pragma once

#include "CorvellaCore/System/ProcessTable.h"

#include <QGroupBox>
#include <QString>

#include <cstdint>
#include <vector>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace corvella {

class ProcessActions;
class SystemViewModel;

// The processes card of the system page: the running applications or every process, filtered by
// the page's filter text and sorted by the chosen column. The card starts on the applications,
// sorted by processor load, highest first. Rows are updated in place on each reading, so the page
// keeps its scroll position and an open row menu stays valid; each row's context menu offers to quit
// or force quit its application or process.
class ProcessesCard : public QGroupBox {
    Q_OBJECT

public:
    ProcessesCard(SystemViewModel& model, ProcessActions& actions, std::int32_t ownPid, QWidget* parent = nullptr);

    void setFilter(const QString& filter);
    void setShowsAllProcesses(bool all);
    // What a click on a column header does.
    void clickColumn(ProcessSortKey column);

    ProcessSort sort() const { return sort_; }
    // The context menu of the shown row at `index` (its entries act on the row as it is now);
    // none past the last row. The caller owns the menu.
    QMenu* rowMenu(int index);
    bool showsAllProcesses() const { return showsAll_; }

private:
    void render();
    void renderHeader();
    void renderRows();
    struct Row {
        QWidget* holder = nullptr;
        QLabel* name = nullptr;
        QLabel* second = nullptr;
        QLabel* cpu = nullptr;
        QLabel* memory = nullptr;
        QFrame* divider = nullptr;
    };
    Row makeRow(int index);
    void fillRow(Row& row, const QString& name, const QString& second, const QString& cpu, const QString& memory);

    SystemViewModel& model_;
    ProcessActions& actions_;
    std::int32_t ownPid_;
    QString filter_;
    ProcessSort sort_;
    bool showsAll_ = false;

    QLabel* title_;
    QPushButton* appsButton_;
    QPushButton* allButton_;
    QPushButton* columns_[4];
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    std::vector<Row> rowWidgets_;
    QLabel* empty_;
    // What the rows show now, in their order.
    std::vector<AppUsage> shownApps_;
    std::vector<ProcessUsage> shownProcesses_;
};

} // namespace corvella
