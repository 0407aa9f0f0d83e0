#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace corvella {

class OldDownloadsModel;

// The cleanup page's old downloads tab: the age, the search (only when Find is pressed, or when the
// age changes after a first search), and the old items, which can be moved to the Trash after a
// confirmation.
class OldDownloadsTab : public QWidget {
    Q_OBJECT

public:
    explicit OldDownloadsTab(OldDownloadsModel& model, QWidget* parent = nullptr);

private:
    void refresh();
    void refreshList();
    void pushSelection();
    void askToTrash();

    OldDownloadsModel& model_;
    QComboBox* age_ = nullptr;
    QPushButton* find_ = nullptr;
    QWidget* spinner_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QLabel* failure_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* trash_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

} // namespace corvella
