#pragma once

#include "CorvellaApp/MenuBar/AppList.h"
#include "CorvellaCore/MenuBar/PanelSystemFigures.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace corvella {

class SystemViewModel;

// The panel's System tab: the running applications that use the most processor time or memory
// (the first 12 for the chosen order), each with a confirmed quit, and a way to the main window's
// System page. The order starts at processor use each time the tab is made and is not stored.
class SystemTab final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t maximumRows = 12;

    SystemTab(SystemViewModel& model, AppList::QuitApp quit, std::function<void()> openSystemPage,
              QWidget* parent = nullptr);

    AppListSort sort() const { return sort_; }
    void setSort(AppListSort sort);
    AppList* appList() const { return list_; }

private:
    void refresh();
    void retranslate();

    SystemViewModel& model_;
    AppListSort sort_ = AppListSort::cpu;
    QPushButton* byCpu_;
    QPushButton* byMemory_;
    AppList* list_;
    QPushButton* openSystem_;
};

} // namespace corvella
