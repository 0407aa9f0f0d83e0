#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace corvella {

class UninstallModel;
class UninstallRow;

// The Uninstall tab's list of what removed applications left in the Library, grouped by
// application: nothing is ticked for the user, and the ticked items move to the Trash after a
// confirmation. "Done" closes it.
class UninstallOrphanList : public QWidget {
    Q_OBJECT

public:
    UninstallOrphanList(UninstallModel& model, std::string homeDirectory,
                        std::function<void(const std::string&)> reveal, QWidget* parent = nullptr);

private:
    void refresh();
    void refreshGroups();
    void refreshTicks();
    void askToTrash();

    UninstallModel& model_;
    std::string home_;
    std::function<void(const std::string&)> reveal_;
    QPushButton* trash_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* groupsLayout_ = nullptr;
    std::vector<QWidget*> groupWidgets_;
    std::vector<UninstallRow*> rows_;
};

} // namespace corvella
