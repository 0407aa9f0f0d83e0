#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace corvella {

class UninstallModel;
class UninstallRow;

// The Uninstall tab's review of one application: the application, a warning while it is open with
// a way to quit it, its bundle and what it left in the Library with a tick each, and the move of
// the ticked items to the Trash after a confirmation. The owner calls `applicationEnded()` when any
// application ends, so that the warning follows.
class UninstallReview : public QWidget {
    Q_OBJECT

public:
    UninstallReview(UninstallModel& model, std::string homeDirectory,
                    std::function<void(const std::string&)> reveal, QWidget* parent = nullptr);

    void applicationEnded();

private:
    void refresh();
    void refreshRows();
    void refreshTicks();
    void askToTrash();

    UninstallModel& model_;
    std::string home_;
    std::function<void(const std::string&)> reveal_;
    QLabel* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* trash_ = nullptr;
    QWidget* warning_ = nullptr;
    QLabel* warningText_ = nullptr;
    QPushButton* quit_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<UninstallRow*> rows_;
};

} // namespace corvella
