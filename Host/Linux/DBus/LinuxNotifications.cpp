/*
 * Shows notifications through the desktop's notification service and passes the user's responses
 * back to the handler. `bus` gives the connection and subscribes to the service's signals the
 * first time it finds it connected. `add` sends the notification without blocking; the id in the
 * reply becomes the key in `shown_`, by which a later action signal is matched to the request,
 * until the closed signal removes it. Replies and signals arrive through the Qt event loop, and
 * categories must be set before the `add` that uses them.
 */
#include "Host/Linux/DBus/LinuxNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace corvella::host {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

LinuxNotifications::LinuxNotifications(BusOnDemand connection) : connection_(std::move(connection)) {}

QDBusConnection& LinuxNotifications::bus() {
    QDBusConnection& connection = connection_.get();
    // While the connection is down `listening_` stays false, so a later call tries again. Once
    // set, it prevents a second subscription, which would deliver each response twice.
    if (!listening_ && connection.isConnected()) {
        listening_ = true;
        // The empty service name accepts the signal from whichever sender emits it at this path
        // and interface.
        connection.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                           SLOT(onActionInvoked(uint, QString)));
        connection.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                           SLOT(onNotificationClosed(uint, uint)));
    }
    return connection;
}

LinuxNotifications::~LinuxNotifications() {
    // Without a subscription there is nothing to undo, and the connection is not asked for just to
    // be torn down.
    if (!listening_)
        return;
    QDBusConnection& connection = connection_.get();
    connection.disconnect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                           SLOT(onActionInvoked(uint, QString)));
    connection.disconnect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                           SLOT(onNotificationClosed(uint, uint)));
}

void LinuxNotifications::setResponseHandler(ResponseHandler handler) {
    handler_ = std::move(handler);
}

// Replaces the whole earlier set. When two categories share an identifier, the later one wins.
void LinuxNotifications::setCategories(const std::vector<NotificationCategory>& categories) {
    categories_.clear();
    for (const NotificationCategory& category : categories)
        categories_[category.identifier] = category;
}

void LinuxNotifications::requestAuthorization(std::function<void(bool granted)> completion) {
    // The desktop notification service asks nobody: notifications are allowed exactly when the
    // service is there to show them.
    if (!completion)
        return;
    // Here the completion runs before this method returns; otherwise it runs later, when the reply
    // arrives.
    if (!bus().isConnected()) {
        completion(false);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetServerInformation"));
    // The watcher belongs to this object, so if the object goes before the reply does, the
    // completion is not called.
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                completion(!finished->isError());
            });
}

void LinuxNotifications::add(const NotificationRequest& request, Completion completion) {
    if (!bus().isConnected()) {
        if (completion)
            completion(std::string("no session bus"));
        return;
    }
    // The list is flat, with each key followed by its label. The default action comes first with
    // an empty label; a category with one action "reply" titled "Reply" makes four entries: the
    // default key, "", "reply", "Reply".
    QStringList actions{QString::fromLatin1(defaultActionIdentifier), QString()};
    if (const auto category = categories_.find(request.categoryIdentifier); category != categories_.end()) {
        for (const NotificationAction& action : category->second.actions)
            actions << fromUtf8(action.identifier) << fromUtf8(action.title);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromLatin1(desktopEntry)}};
    // The 0 asks for a new notification instead of replacing one, and the -1 leaves the display
    // time to the service.
    call << QString::fromLatin1(applicationName) << uint(0) << QString::fromLatin1(applicationIcon)
         << fromUtf8(request.title) << fromUtf8(request.body) << actions << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, shown = Shown{request.identifier, request.userInfo},
             completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    if (completion)
                        completion(reply.error().message().toStdString());
                    return;
                }
                // The service picks the id, so the entry can only be made now. It is stored before
                // the completion runs; an empty error there means success.
                shown_[reply.value()] = shown;
                if (completion)
                    completion(std::nullopt);
            });
}

void LinuxNotifications::onActionInvoked(uint id, const QString& actionKey) {
    // The signals also report other programs' notifications, whose ids are normally not in
    // `shown_` and are passed over. The entry stays after an action, and only closing removes it.
    const auto found = shown_.find(id);
    if (found == shown_.end() || !handler_)
        return;
    handler_(NotificationResponse{found->second.identifier, actionKey.toStdString(), found->second.userInfo});
}

void LinuxNotifications::onNotificationClosed(uint id, uint) {
    // Erasing an id that is not in the map does nothing, so closings of other programs'
    // notifications need no check.
    shown_.erase(id);
}

} // namespace corvella::host
