#pragma once

#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace corvella {

class LargeFilesModel;

// The cleanup page's large files tab: the folder, the size threshold and the hidden-files switch,
// the search with its progress and stop, and the finds, which can be shown in the file manager
// or moved to the Trash after a confirmation. The finds are shown in the model's order.
class LargeFilesTab : public QWidget {
    Q_OBJECT

public:
    LargeFilesTab(LargeFilesModel& model, const std::string& homeDirectory, QWidget* parent = nullptr);

private:
    void refreshRoots();
    void refreshControls();
    void refreshState();
    void refreshResults();
    void pushSelection();
    void askToTrash();

    LargeFilesModel& model_;
    std::string home_;
    QComboBox* folder_ = nullptr;
    QComboBox* threshold_ = nullptr;
    QCheckBox* hidden_ = nullptr;
    QPushButton* scan_ = nullptr;
    QWidget* scanSpinner_ = nullptr;
    QPushButton* stop_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QLabel* scannedCount_ = nullptr;
    QLabel* scannedFolder_ = nullptr;
    QLabel* failure_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* trash_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

} // namespace corvella
