#include "Host/Linux/DBus/LinuxPower.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/GnomeShellSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace corvella;
using test::GnomeShellSession;

namespace {

using LinuxPowerGnomeTest = test::DesktopSessionTest<GnomeShellSession>;

constexpr quint32 suspending = 4;
constexpr quint32 goingIdle = 8;

// Whether GNOME's session manager holds off suspending (4) or the session going idle (8), which
// is what blanks and locks the screen.
bool isInhibited(QDBusConnection& bus, quint32 flag) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
        QStringLiteral("org.gnome.SessionManager"), QStringLiteral("IsInhibited"));
    call << flag;
    const QDBusReply<bool> reply = bus.call(call);
    return reply.isValid() && reply.value();
}

} // namespace

// In a real GNOME session the portal's back end holds nothing for us (it passes no application id);
// the hold must still take, as GNOME's own session manager tells, and go when it is let go. It holds
// what its kind says: letting the display sleep holds off suspending only, so the screen still
// blanks and locks on its schedule, as the Tools page says; keeping the display on also keeps the
// session from going idle.
TEST_P(LinuxPowerGnomeTest, AHoldTakesInTheSessionManagerAndGoesWhenLetGo) {
    const QString prefix = GetParam() == GnomeShellSession::Kind::x11 ? QStringLiteral("x11-")
                                                                      : QStringLiteral("wayland-");
    QDBusConnection sessionBus = QDBusConnection::connectToBus(session_->sessionBusAddress(),
                                                               prefix + QStringLiteral("power-session"));
    QDBusConnection systemBus =
        QDBusConnection::connectToBus(session_->systemBusAddress(), prefix + QStringLiteral("power-system"));
    ASSERT_TRUE(sessionBus.isConnected());
    ASSERT_FALSE(isInhibited(sessionBus, suspending | goingIdle)) << "a fresh session holds nothing";

    {
        host::LinuxPower power(systemBus, {}, sessionBus);
        for (const auto type : {host::PowerAssertionType::preventUserIdleSystemSleep,
                                host::PowerAssertionType::preventUserIdleDisplaySleep}) {
            const bool displayOn = type == host::PowerAssertionType::preventUserIdleDisplaySleep;
            SCOPED_TRACE(displayOn ? "display on" : "display may sleep");
            const auto id = power.createAssertion(type, "Corvella Keep Awake");
            ASSERT_TRUE(id) << power.lastRefusal().detail;
            EXPECT_TRUE(isInhibited(sessionBus, suspending)) << "the hold took";
            EXPECT_EQ(isInhibited(sessionBus, goingIdle), displayOn);
            power.releaseAssertion(*id);
            EXPECT_TRUE(test::waitFor([&] { return !isInhibited(sessionBus, suspending | goingIdle); }))
                << "and went";
        }
    }
    QDBusConnection::disconnectFromBus(sessionBus.name());
    QDBusConnection::disconnectFromBus(systemBus.name());
}

namespace {

// The session's presence as GNOME's session manager tells it: 0 available, 3 idle (the screen then
// blanks, and locks where locking is on).
std::optional<quint32> presence(QDBusConnection& bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager/Presence"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.gnome.SessionManager.Presence") << QStringLiteral("status");
    const QDBusReply<QDBusVariant> reply = bus.call(call);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value().variant().toUInt();
}

} // namespace

// What the Tools page says of "Let the display sleep" holds on GNOME: with it the session still goes
// idle on its schedule (the screen blanks and locks); with the display kept on it does not.
TEST(LinuxPowerGnomeIdleTest, WhileTheDisplayMaySleepTheSessionStillGoesIdle) {
    std::string whyNot;
    GnomeShellSession* session = GnomeShellSession::shared(GnomeShellSession::Kind::x11, &whyNot);
    if (!session)
        CORVELLA_END_WITHOUT_SESSION(whyNot);
    QDBusConnection sessionBus =
        QDBusConnection::connectToBus(session->sessionBusAddress(), QStringLiteral("x11-power-idle-session"));
    QDBusConnection systemBus =
        QDBusConnection::connectToBus(session->systemBusAddress(), QStringLiteral("x11-power-idle-system"));
    ASSERT_TRUE(presence(sessionBus).has_value());
    const auto idleAfter = [&](const char* delay) {
        return session->run("gsettings", {"set", "org.gnome.desktop.session", "idle-delay", delay})
                   .exitCode == 0;
    };
    constexpr quint32 idle = 3;
    {
        host::LinuxPower power(systemBus, {}, sessionBus);
        // Kept on: the session never goes idle.
        const auto on =
            power.createAssertion(host::PowerAssertionType::preventUserIdleDisplaySleep, "Corvella");
        ASSERT_TRUE(on) << power.lastRefusal().detail;
        ASSERT_TRUE(session->pressKeys({"Shift_L"}));
        ASSERT_TRUE(idleAfter("uint32 1"));
        test::processEventsFor(4000);
        EXPECT_NE(presence(sessionBus), std::optional<quint32>(idle)) << "kept on, yet the session went idle";
        power.releaseAssertion(*on);

        // Allowed to sleep: idle a second after the last input, as without Corvella.
        const auto asleep =
            power.createAssertion(host::PowerAssertionType::preventUserIdleSystemSleep, "Corvella");
        ASSERT_TRUE(asleep) << power.lastRefusal().detail;
        ASSERT_TRUE(session->pressKeys({"Shift_L"}));
        EXPECT_TRUE(
            test::waitFor([&] { return presence(sessionBus) == std::optional<quint32>(idle); }, 15000))
            << "the session never went idle while the display was let sleep";
        power.releaseAssertion(*asleep);
    }
    EXPECT_TRUE(idleAfter("uint32 0"));
    session->pressKeys({"Shift_L"});
    QDBusConnection::disconnectFromBus(sessionBus.name());
    QDBusConnection::disconnectFromBus(systemBus.name());
}

INSTANTIATE_TEST_SUITE_P(GnomeSessions, LinuxPowerGnomeTest,
                         ::testing::Values(GnomeShellSession::Kind::x11, GnomeShellSession::Kind::wayland),
                         test::kindTestName);
