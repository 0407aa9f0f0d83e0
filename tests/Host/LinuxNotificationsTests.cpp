/*
 * Follows notifications over D-Bus in both directions: out as Notify calls to a fake service, and
 * back as signals that become responses for the program. The tests put the client and the fake
 * service on separate connections to one private bus, so messages really cross it. Calls finish
 * through callbacks, which is why the test with a bus runs the event loop before looking at a
 * result, while the one without a bus expects its answers at once.
 */
#include "Host/Linux/DBus/LinuxNotifications.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

// A stand-in for the desktop notification service on a private bus: records what it was asked
// to show and lets the test send the user's clicks.
class FakeNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // QDBusConnection is a handle to a shared connection, so signals sent through this copy leave
    // on the same connection that owns the service name.
    explicit FakeNotificationServer(QDBusConnection connection) : connection_(std::move(connection)) {}

    struct Shown {
        QString appName, appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    // In order of arrival: the entry at index i was given the id i + 41.
    std::vector<Shown> shown;

    void invoke(uint id, const QString& action) { emitSignal("ActionInvoked", {id, action}); }
    // The uint cast matters: D-Bus derives the signature from the argument types, and a plain int
    // would make the second argument signed.
    void closed(uint id) { emitSignal("NotificationClosed", {id, uint(2)}); }

public slots:
    // The parameter types form the D-Bus signature of the call, so the two ignored ones, the id to
    // replace and the timeout, must stay in the list.
    uint Notify(const QString& appName, uint, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int) {
        shown.push_back({appName, appIcon, summary, body, actions, hints});
        // The size is read after the push, so the first notification gets 1 + 40 = 41 and the next
        // 42. An id therefore can't be mistaken for an index.
        return static_cast<uint>(shown.size()) + 40;
    }
    // Qt sends the returned value first and then the reference parameters in order, so the reply
    // reads fake, test, 1, 1.2.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

private:
    // Builds the signal by hand from its name, since the class declares no Qt signals that could
    // be exported.
    void emitSignal(const char* name, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QString::fromLatin1(name));
        signal.setArguments(arguments);
        connection_.send(signal);
    }

    QDBusConnection connection_;
};

template <class Done> bool waitUntil(Done done) {
    return test::waitFor(done);
}

// The first string is the id that add names to pick this category; the pair inside becomes one
// button's action key and label.
host::NotificationCategory alertCategory() {
    return {"CORVELLA_ALERT", {{"VIEW_DETAILS", "View Details", true}}};
}

} // namespace

TEST(LinuxNotificationsTest, WithoutASessionBusNothingIsDeliveredAndNothingCrashes) {
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/corvella-test-bus"), QStringLiteral("corvella-test-no-bus-n"));
    ASSERT_FALSE(noBus.isConnected());
    {
        host::LinuxNotifications notifications(noBus);
        notifications.setCategories({alertCategory()});
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // an error.
        std::optional<std::optional<std::string>> outcome;
        notifications.add({"ID", "Title", "Body", "CORVELLA_ALERT", {}},
                          [&](const std::optional<std::string>& error) { outcome = error; });
        // No event loop has run since add, so the callback must have been called before add
        // returned.
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->has_value());
        std::optional<bool> granted;
        notifications.requestAuthorization([&](bool answer) { granted = answer; });
        // A callback that never ran would leave granted empty, which does not equal false.
        EXPECT_EQ(granted, false);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-no-bus-n"));
}

TEST(LinuxNotificationsTest, ShowsWithTheCategoryButtonsAndReportsClicksWithTheUserInfo) {
    test::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-test-n-client"));
    QDBusConnection server =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-test-n-server"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(server.isConnected());
    {
        host::LinuxNotifications notifications(client);
        notifications.setCategories({alertCategory()});
        std::vector<host::NotificationResponse> responses;
        notifications.setResponseHandler(
            [&](const host::NotificationResponse& r) { responses.push_back(r); });

        // No notification service on the bus: not delivered.
        std::optional<std::optional<std::string>> outcome;
        // Nothing owns the service name yet, so the error comes back over the bus and has to be
        // waited for.
        notifications.add({"A", "Title", "Body", "CORVELLA_ALERT", {}},
                          [&](const std::optional<std::string>& error) { outcome = error; });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        EXPECT_TRUE(outcome->has_value());

        FakeNotificationServer fake(server);
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                          QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is registered, so a caller that finds the service
        // also finds the object behind it.
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));

        // Without the reset, the outcome of the first notification would end the next wait at
        // once.
        outcome.reset();
        notifications.add({"B", "Battery low", "15% left", "CORVELLA_ALERT", {{"route", "/system"}}},
                          [&](const std::optional<std::string>& error) { outcome = error; });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        EXPECT_FALSE(outcome->has_value());
        ASSERT_EQ(fake.shown.size(), 1u);
        EXPECT_EQ(fake.shown[0].appName, QStringLiteral("Corvella"));
        // The program's icon, and its desktop entry (corvella.desktop) by its id, for the server
        // to show and group the notification as the program's.
        EXPECT_EQ(fake.shown[0].appIcon, QStringLiteral("corvella"));
        EXPECT_EQ(fake.shown[0].hints.value(QStringLiteral("desktop-entry")).toString(),
                  QStringLiteral("corvella"));
        EXPECT_EQ(fake.shown[0].summary, QStringLiteral("Battery low"));
        EXPECT_EQ(fake.shown[0].body, QStringLiteral("15% left"));
        // Actions are a flat list of keys and labels in turn. The "default" key stands for a click
        // on the notification itself and has an empty label here; the category's button follows.
        EXPECT_EQ(fake.shown[0].actions, (QStringList{"default", "", "VIEW_DETAILS", "View Details"}));

        // 41 is the id of "B": the failed "A" never reached the fake. The response must carry the
        // program's own id and user info, not the number from the bus.
        fake.invoke(41, QStringLiteral("VIEW_DETAILS"));
        ASSERT_TRUE(waitUntil([&] { return !responses.empty(); }));
        EXPECT_EQ(responses[0], (host::NotificationResponse{"B", "VIEW_DETAILS", {{"route", "/system"}}}));

        // Once closed, a late click on that id means nothing; another id was never ours.
        fake.closed(41);
        fake.invoke(41, QStringLiteral("default"));
        fake.invoke(99, QStringLiteral("default"));
        std::optional<bool> granted;
        // Waiting for this answer also runs the event loop, giving the signals sent above a chance
        // to arrive before the responses are counted.
        notifications.requestAuthorization([&](bool answer) { granted = answer; });
        ASSERT_TRUE(waitUntil([&] { return granted.has_value(); }));
        EXPECT_TRUE(*granted);
        EXPECT_EQ(responses.size(), 1u);
    }
    // Connection names are shared by the whole process, so they are released once the inner scope
    // has destroyed the objects using them.
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-n-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-n-server"));
}

#include "LinuxNotificationsTests.moc"
