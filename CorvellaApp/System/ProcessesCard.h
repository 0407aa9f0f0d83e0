#pragma once

#include "CorvellaCore/System/ProcessTable.h"

#include <QGroupBox>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvella {

class SystemViewModel;

// The processes card of the system page: the running applications or every process, filtered by
// the page's filter text and sorted by the chosen column. The card starts on the applications,
// sorted by processor load, highest first.
class ProcessesCard : public QGroupBox {
    Q_OBJECT

public:
    ProcessesCard(SystemViewModel& model, std::int32_t ownPid, QWidget* parent = nullptr);

    void setFilter(const QString& filter);
    void setShowsAllProcesses(bool all);
    // What a click on a column header does.
    void clickColumn(ProcessSortKey column);

    ProcessSort sort() const { return sort_; }
    bool showsAllProcesses() const { return showsAll_; }

private:
    void render();
    void renderHeader();
    void renderRows();
    QWidget* rowWidget(const QString& name, const QString& second, const QString& cpu, const QString& memory);

    SystemViewModel& model_;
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
};

} // namespace corvella
