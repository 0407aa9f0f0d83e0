#pragma once

#include "Host/Notifications.h"

#include "Host/Linux/DBus/BusOnDemand.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <map>

namespace corvella::host {

// The desktop notification service (org.freedesktop.Notifications) on the session bus. A
// category's actions travel with each notification as its buttons, after the "default" action
// that a click on the notification itself sends; the user info stays here, keyed by the
// service's notification id, until the notification is closed. Without a session bus or a
// notification service, notifications are reported as not delivered and no response ever comes.
class LinuxNotifications final : public QObject, public Notifications {
    Q_OBJECT
public:
    explicit LinuxNotifications(BusOnDemand connection = BusOnDemand::session());
    ~LinuxNotifications() override;

    void setResponseHandler(ResponseHandler handler) override;
    void setCategories(const std::vector<NotificationCategory>& categories) override;
    void requestAuthorization(std::function<void(bool granted)> completion) override;
    void add(const NotificationRequest& request, Completion completion) override;

    static constexpr const char* applicationName = "Corvella";
    // The program's icon in the icon theme, and the id of its desktop entry (corvella.desktop),
    // by which notification servers show and group the notifications as the program's.
    static constexpr const char* applicationIcon = "corvella";
    static constexpr const char* desktopEntry = "corvella";

public slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Shown {
        std::string identifier;
        std::map<std::string, std::string> userInfo;
    };

    // The bus, listened to for the service's answers from its first use on.
    QDBusConnection& bus();

    BusOnDemand connection_;
    bool listening_ = false;
    ResponseHandler handler_;
    std::map<std::string, NotificationCategory> categories_;
    std::map<uint, Shown> shown_;
};

} // namespace corvella::host
