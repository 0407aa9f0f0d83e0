// What a real Plasma session decides about the host's bindings: PowerDevil's hold of keep awake,
// under Corvella's name, and the running applications without the desktop's own shell.
#include "Host/Linux/DBus/LinuxPower.h"
#include "Host/Linux/LinuxWorkspace.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PlasmaSession.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace corvella;
using test::kindName;
using test::PlasmaSession;
using test::waitFor;

namespace {

// PowerDevil's inhibitions as its policy agent lists them: application and reason.
std::optional<std::vector<std::pair<QString, QString>>> powerDevilInhibitions(QDBusConnection& bus) {
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.Solid.PowerManagement"),
        QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent"),
        QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent"), QStringLiteral("ListInhibitions")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    std::vector<std::pair<QString, QString>> inhibitions;
    list.beginArray();
    while (!list.atEnd()) {
        QString application, reason;
        list.beginStructure();
        list >> application >> reason;
        list.endStructure();
        inhibitions.emplace_back(application, reason);
    }
    list.endArray();
    return inhibitions;
}

bool powerDevilHasInhibit(QDBusConnection& bus) {
    const QDBusReply<bool> reply = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.PowerManagement"),
        QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
        QStringLiteral("org.freedesktop.PowerManagement.Inhibit"), QStringLiteral("HasInhibit")));
    return reply.isValid() && reply.value();
}

// Whether PowerDevil lists holds, all of them under `application` (no unnamed one).
bool listsOnly(QDBusConnection& bus, const QString& application) {
    const auto listed = powerDevilInhibitions(bus);
    return listed && !listed->empty() && std::ranges::all_of(*listed, [&](const auto& inhibition) {
               return inhibition.first == application;
           });
}

std::string described(const std::optional<std::vector<std::pair<QString, QString>>>& inhibitions) {
    if (!inhibitions)
        return "no answer";
    std::string text;
    for (const auto& [application, reason] : *inhibitions)
        text += "'" + application.toStdString() + "': " + reason.toStdString() + "; ";
    return text;
}

using PlasmaDesktopBitsTest = test::DesktopSessionTest<PlasmaSession>;

} // namespace

// Keep awake's hold is PowerDevil's, listed under Corvella's name (the power applet shows it so),
// confirmed once PowerDevil lists it, and gone when it is let go.
TEST_P(PlasmaDesktopBitsTest, KeepAwakeIsHeldByPowerDevilUnderCorvellasName) {
    const QString prefix = QString::fromStdString(kindName(GetParam()));
    QDBusConnection sessionBus = QDBusConnection::connectToBus(
        session_->sessionBusAddress(), prefix + QStringLiteral("-bits-power-session"));
    QDBusConnection systemBus = QDBusConnection::connectToBus(session_->systemBusAddress(),
                                                              prefix + QStringLiteral("-bits-power-system"));
    ASSERT_TRUE(sessionBus.isConnected());
    ASSERT_TRUE(waitFor([&] { return powerDevilInhibitions(sessionBus).has_value(); }, 30000))
        << "PowerDevil does not answer\n"
        << session_->logTail();
    ASSERT_FALSE(powerDevilHasInhibit(sessionBus)) << "a fresh session holds nothing";
    {
        host::LinuxPower power(systemBus, {}, sessionBus);
        std::vector<host::PowerAssertionID> lost;
        host::Subscription watch =
            power.observeLostAssertions([&](host::PowerAssertionID id) { lost.push_back(id); });
        for (const auto type : {host::PowerAssertionType::preventUserIdleSystemSleep,
                                host::PowerAssertionType::preventUserIdleDisplaySleep}) {
            SCOPED_TRACE(type == host::PowerAssertionType::preventUserIdleSystemSleep ? "display may sleep"
                                                                                      : "display on");
            const auto id = power.createAssertion(type, "Corvella Keep Awake");
            ASSERT_TRUE(id) << power.lastRefusal().detail;
            EXPECT_EQ(power.inhibitorOf(*id), host::LinuxPower::Inhibitor::powerDevil);
            // PowerDevil takes a hold about 5 seconds after it was asked for, named (keeping the display
            // on adds the screen saver's hold, which PowerDevil lists under the same name).
            EXPECT_TRUE(
                waitFor([&] { return listsOnly(sessionBus, QStringLiteral("Corvella Keep Awake")); }, 15000))
                << "PowerDevil lists " << described(powerDevilInhibitions(sessionBus));
            EXPECT_TRUE(powerDevilHasInhibit(sessionBus));
            // Once listed it is confirmed: a moment later it is still held, never taken for lost.
            test::processEventsFor(1000);
            EXPECT_TRUE(lost.empty());
            EXPECT_EQ(power.inhibitorOf(*id), host::LinuxPower::Inhibitor::powerDevil);
            power.releaseAssertion(*id);
            EXPECT_TRUE(waitFor([&] {
                const auto listed = powerDevilInhibitions(sessionBus);
                return listed && listed->empty();
            })) << "and went";
            EXPECT_FALSE(powerDevilHasInhibit(sessionBus));
        }
    }
    QDBusConnection::disconnectFromBus(sessionBus.name());
    QDBusConnection::disconnectFromBus(systemBus.name());
}

// Plasma's shell (its desktop and its panel) is the desktop itself, not an application; an
// application the user opens is one. Under Wayland only what the session started can be seen.
TEST_P(PlasmaDesktopBitsTest, TheRunningApplicationsLeaveTheDesktopsShellOut) {
    const bool wayland = GetParam() == PlasmaSession::Kind::wayland;
    test::ScopedEnvironment display("DISPLAY", session_->xDisplay());
    test::ScopedEnvironment xAuthority(
        "XAUTHORITY",
        session_->xAuthority().empty() ? std::nullopt : std::optional<std::string>(session_->xAuthority()));
    test::ScopedEnvironment waylandDisplay("WAYLAND_DISPLAY",
                                           session_->waylandDisplay().empty()
                                               ? std::nullopt
                                               : std::optional<std::string>(session_->waylandDisplay()));
    test::ScopedEnvironment sessionType("XDG_SESSION_TYPE", wayland ? "wayland" : "x11");
    test::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "KDE");
    QDBusConnection bus = QDBusConnection::connectToBus(
        session_->sessionBusAddress(), QString::fromStdString(kindName(GetParam()) + "-bits-apps"));
    host::LinuxWorkspaceFiles files;
    files.applicationDirectories = {session_->home() / ".local/share/applications",
                                    "/usr/local/share/applications", "/usr/share/applications"};
    host::LinuxWorkspace workspace(files, {}, bus);

    const auto kwrite = session_->openApplication("kwrite", {}, "kwrite");
    ASSERT_TRUE(kwrite) << session_->logTail();
    std::vector<host::RunningApplication> running;
    std::string listed;
    const auto has = [&](const char* id) {
        return std::ranges::any_of(running, [&](const host::RunningApplication& app) {
            return app.bundleIdentifier == std::optional<std::string>(id);
        });
    };
    if (!wayland) {
        // KWrite's window is there to be seen on X11.
        EXPECT_TRUE(waitFor(
            [&] {
                running = workspace.runningApplications();
                return has("org.kde.kwrite");
            },
            20000));
        EXPECT_EQ(workspace.runningApplicationsReach(), host::RunningApplicationsReach::all);
    } else {
        running = workspace.runningApplications();
        EXPECT_EQ(workspace.runningApplicationsReach(), host::RunningApplicationsReach::launchedOnly);
    }
    for (const auto& app : running)
        listed += app.bundleIdentifier.value_or("?") + " ";
    EXPECT_FALSE(has("org.kde.plasmashell")) << listed;
    kwrite->terminate();
}

INSTANTIATE_TEST_SUITE_P(PlasmaSessions, PlasmaDesktopBitsTest,
                         ::testing::Values(PlasmaSession::Kind::x11, PlasmaSession::Kind::wayland),
                         test::kindTestName);
