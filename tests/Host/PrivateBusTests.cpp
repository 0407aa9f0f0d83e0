/*
 * Starts dbus-daemon buses for the tests and asks the daemons themselves what they offer and who
 * owns which name. The first test reads the list of activatable names before and after it installs
 * a service, for a session bus and then for a system bus. The second takes a pair of buses and
 * registers a name on one of them. Where no daemon can be started the tests are skipped, not
 * failed.
 */
#include "tests/support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace corvella;

namespace {

QStringList activatableNames(const test::PrivateBus& bus) {
    // Qt keeps connections in a table under this name. The inner scope ends the QDBusConnection
    // before disconnectFromBus, since an object still holding the connection would keep it open.
    const QString name = QStringLiteral("corvella-test-activatable");
    QStringList names;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), name);
        const QDBusMessage reply = connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
        // An error reply leaves the list empty. That still fails the callers, because they expect
        // at least the daemon's own name.
        if (reply.type() == QDBusMessage::ReplyMessage)
            names = reply.arguments().value(0).toStringList();
    }
    QDBusConnection::disconnectFromBus(name);
    // The daemon promises no order, and the callers compare whole lists: org.example sorts before
    // org.freedesktop.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A private bus must never start a service of the machine (a keyring daemon, a portal, a
// notification server the machine has installed): it activates only what the test installed.
TEST(PrivateBusTest, ActivatesOnlyWhatTheTestInstalled) {
    // What a session bus of this machine would offer, when it has the keyring installed.
    const bool machineHasAKeyring =
        std::filesystem::exists("/usr/share/dbus-1/services/org.freedesktop.secrets.service");
    for (const auto kind : {test::PrivateBus::Kind::session, test::PrivateBus::Kind::system}) {
        SCOPED_TRACE(kind == test::PrivateBus::Kind::session ? "session bus" : "system bus");
        test::PrivateBus bus(kind);
        if (bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not available";
        EXPECT_EQ(activatableNames(bus), QStringList{QStringLiteral("org.freedesktop.DBus")})
            << (machineHasAKeyring ? "this machine's keyring would be activated" : "");

        ASSERT_TRUE(bus.installService("org.example.CorvellaProbe", "/bin/true"));
        // The same running bus is asked again, so the new service has to be known without a
        // restart.
        EXPECT_EQ(activatableNames(bus), (QStringList{QStringLiteral("org.example.CorvellaProbe"),
                                                      QStringLiteral("org.freedesktop.DBus")}));
    }
}

TEST(PrivateBusTest, APairIsTwoBusesOfTheirOwn) {
    test::PrivateBusPair buses;
    if (!buses.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    EXPECT_NE(buses.system.address(), buses.session.address());
    // A name owned on one is not seen on the other.
    QDBusConnection system =
        QDBusConnection::connectToBus(buses.system.address(), QStringLiteral("pair-system"));
    QDBusConnection session =
        QDBusConnection::connectToBus(buses.session.address(), QStringLiteral("pair-session"));
    ASSERT_TRUE(system.registerService(QStringLiteral("org.example.OnTheSystemBus")));
    EXPECT_FALSE(
        session.interface()->isServiceRegistered(QStringLiteral("org.example.OnTheSystemBus")).value());
    // Shows that the name really is registered, so that its absence from the session bus means
    // separation and not a failed registration.
    EXPECT_TRUE(
        system.interface()->isServiceRegistered(QStringLiteral("org.example.OnTheSystemBus")).value());
    QDBusConnection::disconnectFromBus(QStringLiteral("pair-system"));
    QDBusConnection::disconnectFromBus(QStringLiteral("pair-session"));
}
