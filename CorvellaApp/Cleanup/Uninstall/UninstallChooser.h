#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace corvella {

class UninstallModel;
class SettingsSource;
class UninstallRow;

// The Uninstall tab's list of installed applications: search, order, ticks for a batch uninstall
// (after a confirmation), the ways to pick or drop one application for review, and the setting of
// the removal notice. Showing it loads the list again.
class UninstallChooser : public QWidget {
    Q_OBJECT

public:
    UninstallChooser(UninstallModel& model, SettingsSource* settings,
                     std::function<void(const std::string&)> reveal, QWidget* parent = nullptr);

    bool isDropTargeted() const { return dropTargeted_; }

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshRows();
    void refreshAlerts();
    void askToUninstall();
    void setDropTargeted(bool targeted);

    UninstallModel& model_;
    SettingsSource* settings_;
    std::function<void(const std::string&)> reveal_;
    QLineEdit* search_ = nullptr;
    QComboBox* sort_ = nullptr;
    QPushButton* batch_ = nullptr;
    QLabel* refusal_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<std::string> shownPaths_;
    std::map<std::string, UninstallRow*> rows_;
    QCheckBox* alerts_ = nullptr;
    bool dropTargeted_ = false;
    QWidget* outline_ = nullptr;
};

} // namespace corvella
