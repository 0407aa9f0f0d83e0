/*
 * Holds the list of background items with a loading flag and a message, and carries out the
 * changes asked for on it. Loading, switching and trashing run through the one lane given to the
 * constructor, and their results come back through the main queue, where the fields are set and
 * the signals emitted. A change never edits the held rows itself: once it has finished, well or
 * badly, it reloads the list, so the rows come from what the service reports.
 */
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsModel.h"

#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsRows.h"
#include "CorvellaApp/Cleanup/TrashFailureText.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "Host/Host.h"

#include <QCoreApplication>

namespace corvella {

BackgroundItemsModel::BackgroundItemsModel(std::shared_ptr<BackgroundItemsService> service,
                                           host::MainQueue& queue, std::shared_ptr<host::SerialLane> lane,
                                           QObject* parent)
    : QObject(parent), service_(std::move(service)), queue_(queue), lane_(std::move(lane)) {}

// Together with others() this splits the rows by `isOrphan`: each row is in exactly one of the two
// lists, and both keep the sorted order of `rows_`. The results are copies, so a later reload does
// not alter them.
std::vector<BackgroundItemsModel::Row> BackgroundItemsModel::orphans() const {
    std::vector<Row> result;
    for (const auto& row : rows_) {
        if (row.isOrphan)
            result.push_back(row);
    }
    return result;
}

std::vector<BackgroundItemsModel::Row> BackgroundItemsModel::others() const {
    std::vector<Row> result;
    for (const auto& row : rows_) {
        if (!row.isOrphan)
            result.push_back(row);
    }
    return result;
}

void BackgroundItemsModel::reload() {
    setLoading(true);
    // The work captures the shared service and not the model, so it touches no model field off the
    // main thread and keeps the service alive while it runs. Only the delivery uses `this`, and
    // `lifetime_` is handed over to guard it.
    host::runThenDeliver(
        *lane_, queue_, lifetime_,
        [service = service_](std::stop_token) { return BackgroundItemsRows::sorted(service->load()); },
        [this](std::vector<Row> rows) {
            // The rows come before the flag, so a listener to isLoadingChanged already finds the
            // new list.
            setRows(std::move(rows));
            setLoading(false);
        });
}

void BackgroundItemsModel::setEnabled(bool enabled, const Row& row) {
    host::runThenDeliver(
        *lane_, queue_, lifetime_,
        [service = service_, enabled, item = row.item](std::stop_token) {
            return service->setEnabled(enabled, item);
        },
        [this](const Done<BackgroundItemsService::SwitchFailure>& result) {
            using Failure = BackgroundItemsService::SwitchFailure;
            // From the most specific text to the least: no service manager, then the system's own
            // words, then a plain sentence when there are none. Success sets no message, so an
            // earlier one stays.
            if (!result && result.kind() == Failure::noServiceManager)
                setMessage(AppLocale::text("corvella::BackgroundItemsModel",
                                           QT_TRANSLATE_NOOP("corvella::BackgroundItemsModel",
                                                             "The service manager isn't running, so nothing was "
                                                             "changed.")));
            else if (!result && !result.text().empty())
                setMessage(AppLocale::text("corvella::BackgroundItemsModel",
                                           QT_TRANSLATE_NOOP("corvella::BackgroundItemsModel",
                                                             "The system didn't accept the change: %1"))
                               .arg(QString::fromStdString(result.text())));
            else if (!result)
                setMessage(AppLocale::text("corvella::BackgroundItemsModel",
                                           QT_TRANSLATE_NOOP("corvella::BackgroundItemsModel",
                                                             "The system didn't accept the change.")));
            reload();
        });
}

void BackgroundItemsModel::moveToTrash(const Row& row) {
    // A refused row ends here without a message or a reload, before anything is queued.
    if (!BackgroundItemsRows::canMoveToTrash(row))
        return;
    // The work runs after this call has returned, so it takes a copy of the row; the caller's
    // reference may be gone by then.
    host::runThenDeliver(
        *lane_, queue_, lifetime_,
        [service = service_, row](std::stop_token) { return service->moveToTrash(row); },
        [this, label = row.item.label](const Done<std::error_code>& moved) {
            if (moved)
                setMessage(AppLocale::text(
                               "corvella::BackgroundItemsModel",
                               QT_TRANSLATE_NOOP("corvella::BackgroundItemsModel", "Moved %1 to the Trash."))
                               .arg(QString::fromStdString(label)));
            else
                setMessage(AppLocale::text("corvella::BackgroundItemsModel",
                                           QT_TRANSLATE_NOOP("corvella::BackgroundItemsModel",
                                                             "Couldn't move %1 to the Trash."))
                               .arg(QString::fromStdString(TrashFailureText::named(label, moved.kind()))));
            reload();
        });
}

void BackgroundItemsModel::setRows(std::vector<Row> rows) {
    // An equal list emits nothing, so a reload that finds no change does not make the views
    // rebuild their rows.
    if (rows == rows_)
        return;
    rows_ = std::move(rows);
    emit rowsChanged();
}

void BackgroundItemsModel::setLoading(bool loading) {
    if (isLoading_ == loading)
        return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void BackgroundItemsModel::setMessage(const QString& message) {
    // The same text twice in a row emits messageChanged once.
    if (message_ == message)
        return;
    message_ = message;
    emit messageChanged();
}

} // namespace corvella
