#pragma once

#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsService.h"
#include "Host/Executor.h"
#include "Host/Lifetime.h"
#include "Host/MainQueue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvella {

// The background agents and daemons for the Background Items tab: the sorted rows, whether a
// reload runs, and the last outcome. Main thread only; the service's work runs on a serial
// executor and its results come back through the main queue.
class BackgroundItemsModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    using Row = BackgroundItemsService::Row;

    // The service's work runs on `lane`, one piece at a time, in order.
    BackgroundItemsModel(std::shared_ptr<BackgroundItemsService> service, host::MainQueue& queue,
                         std::shared_ptr<host::SerialLane> lane, QObject* parent = nullptr);

    const std::vector<Row>& rows() const { return rows_; }
    std::vector<Row> orphans() const;
    std::vector<Row> others() const;
    bool isLoading() const { return isLoading_; }
    // The last outcome, empty when there was none.
    QString message() const { return message_.value_or(QString()); }
    bool hasMessage() const { return message_.has_value(); }

    void reload();
    void setEnabled(bool enabled, const Row& row);
    // Unloads the row's job and moves its list to the Trash. Refused for a list that may not go.
    void moveToTrash(const Row& row);

signals:
    void rowsChanged();
    void isLoadingChanged();
    void messageChanged();

private:
    void setRows(std::vector<Row> rows);
    void setLoading(bool loading);
    void setMessage(const QString& message);

    std::shared_ptr<BackgroundItemsService> service_;
    host::MainQueue& queue_;
    std::shared_ptr<host::SerialLane> lane_;
    std::vector<Row> rows_;
    bool isLoading_ = false;
    std::optional<QString> message_;
    host::Lifetime lifetime_;
};

} // namespace corvella
