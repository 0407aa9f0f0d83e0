#pragma once

#include "Host/Lifetime.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace corvella {

class CleanupReport;
class JunkFilesModel;

// The panel's quick junk cleaning: how much junk there is, the locations holding something
// (largest first) to tick, and "Move to Trash…" with an inline confirmation; the report of the
// last clean below the list, and a way to the main window's cleanup page. It shows the same junk
// state as the cleanup page: a location ticked here is ticked there. Each time it is shown it loads
// the locations and measures them if nothing has been measured yet.
class CleanupTab final : public QWidget {
    Q_OBJECT

public:
    CleanupTab(JunkFilesModel& model, CleanupReport& report, std::function<void()> openCleanupPage,
               QWidget* parent = nullptr);

    bool isConfirming() const { return isConfirming_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildRows();
    void setConfirming(bool confirming);
    void retranslate();

    JunkFilesModel& model_;
    CleanupReport& report_;
    bool isConfirming_ = false;
    QLabel* heading_;
    QStackedWidget* total_;
    QLabel* totalText_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    QWidget* status_;
    QLabel* statusText_;
    QStackedWidget* bottom_;
    QPushButton* findLarge_;
    QPushButton* moveToTrash_;
    QLabel* warning_;
    QPushButton* cancel_;
    QPushButton* clean_;
    host::Lifetime lifetime_;
};

} // namespace corvella
