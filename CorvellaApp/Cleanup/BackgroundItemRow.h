#pragma once

#include "CorvellaApp/Cleanup/BackgroundItemsService.h"

#include <QWidget>

#include <functional>

namespace corvella {

// One agent or daemon of the Background Items tab: its owner's icon, title, label and scope, its
// status, and the one control it offers.
class BackgroundItemRow final : public QWidget {
    Q_OBJECT

public:
    using Row = BackgroundItemsService::Row;

    explicit BackgroundItemRow(const Row& row, QWidget* parent = nullptr);

    static QString scopeText(LaunchItem::Scope scope);
    static QString statusText(const Row& row);

signals:
    void moveToTrashRequested(const corvella::BackgroundItemsService::Row& row);
    void enabledToggled(bool enabled, const corvella::BackgroundItemsService::Row& row);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Row row_;
};

} // namespace corvella
