#pragma once

#include "CorvellaCore/System/ProcessTable.h"

#include <QGroupBox>
#include <QString>

#include <cstdint>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace corvella {

class ProcessActions;
class ProcessTableModel;
class SystemViewModel;

// The processes card of the system page: the running applications or every process, filtered by
// the page's filter text and sorted by the chosen column. The card starts on the applications,
// sorted by processor load, highest first. The rows are a table model that each reading changes in
// place, so the page keeps its scroll position and an open row menu stays valid; each row's context
// menu offers to quit or force quit its application or process.
class ProcessesCard : public QGroupBox {
    Q_OBJECT

public:
    ProcessesCard(SystemViewModel& model, ProcessActions& actions, std::int32_t ownPid,
                  QWidget* parent = nullptr);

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
    ProcessTableModel* rowsModel_;
    QTableView* rows_;
    QLabel* empty_;
};

} // namespace corvella
