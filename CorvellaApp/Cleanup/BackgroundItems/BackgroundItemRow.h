#pragma once

#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsService.h"

#include <QWidget>

#include <functional>

namespace corvella {

namespace host {
class Pasteboard;
class Workspace;
} // namespace host

// One agent or daemon of the Background Items tab: its owner's icon, title, label and scope, its
// status, and the one control it offers. Its menu shows the list in the file manager through
// `workspace` and copies the label to `pasteboard`.
class BackgroundItemRow final : public QWidget {
    Q_OBJECT

public:
    using Row = BackgroundItemsService::Row;

    BackgroundItemRow(const Row& row, host::Workspace& workspace, host::Pasteboard& pasteboard,
                      QWidget* parent = nullptr);

    static QString scopeText(LaunchItem::Scope scope);
    static QString statusText(const Row& row);

signals:
    void moveToTrashRequested(const corvella::BackgroundItemsService::Row& row);
    void enabledToggled(bool enabled, const corvella::BackgroundItemsService::Row& row);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Row row_;
    host::Workspace& workspace_;
    host::Pasteboard& pasteboard_;
};

} // namespace corvella
