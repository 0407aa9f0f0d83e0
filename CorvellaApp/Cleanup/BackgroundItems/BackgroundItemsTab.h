#pragma once

#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsModel.h"

#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QMessageBox;
class QStackedWidget;
class QFrame;

namespace corvella {

namespace host {
class LoginItems;
class Pasteboard;
class Workspace;
} // namespace host

// The Background Items tab of the cleanup page: what applications run in the background, with a
// switch for the user's own agents and a way to trash the lists whose program is gone.
class BackgroundItemsTab final : public QWidget {
    Q_OBJECT

public:
    struct Dependencies {
        BackgroundItemsModel& model;
        // Opens the system's own list of login items.
        host::LoginItems& loginItems;
        // A row's item shown in the file manager, and its label copied.
        host::Workspace& workspace;
        host::Pasteboard& pasteboard;
    };

    explicit BackgroundItemsTab(Dependencies dependencies, QWidget* parent = nullptr);

    // The row whose list waits for the Trash confirmation.
    const std::optional<BackgroundItemsModel::Row>& confirming() const { return confirming_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void confirmMoveToTrash(const BackgroundItemsModel::Row& row);

    Dependencies dependencies_;
    BackgroundItemsModel& model_;
    std::optional<BackgroundItemsModel::Row> confirming_;
    QStackedWidget* content_ = nullptr;
    QListWidget* list_ = nullptr;
    QFrame* messageDivider_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace corvella
