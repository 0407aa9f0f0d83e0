#include "Host/Linux/DBus/LinuxPower.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One of logind's inhibitor locks as ListInhibitors tells it: what, who, why, mode, uid, pid.
struct LogindLock {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
};
Q_DECLARE_METATYPE(LogindLock)

QDBusArgument& operator<<(QDBusArgument& argument, const LogindLock& lock) {
    argument.beginStructure();
    argument << lock.what << lock.who << lock.why << lock.mode << lock.uid << lock.pid;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, LogindLock& lock) {
    argument.beginStructure();
    argument >> lock.what >> lock.who >> lock.why >> lock.mode >> lock.uid >> lock.pid;
    argument.endStructure();
    return argument;
}

// One of PowerDevil's inhibitions as its policy agent lists them: the application and the reason.
struct PowerDevilInhibition {
    QString application, reason;
};
Q_DECLARE_METATYPE(PowerDevilInhibition)

QDBusArgument& operator<<(QDBusArgument& argument, const PowerDevilInhibition& inhibition) {
    argument.beginStructure();
    argument << inhibition.application << inhibition.reason;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PowerDevilInhibition& inhibition) {
    argument.beginStructure();
    argument >> inhibition.application >> inhibition.reason;
    argument.endStructure();
    return argument;
}

using namespace corvella;

namespace {

// A stand-in for systemd-logind's manager on a private bus: Inhibit hands out the write end of a
// pipe and keeps the read end, which reports end of file once every copy of the write end is
// closed, just as logind notices that an inhibitor is let go.
class FakeLogind final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Inhibitor {
        QString what, who, why, mode;
        int readEnd;
    };
    ~FakeLogind() override {
        for (const Inhibitor& inhibitor : inhibitors)
            ::close(inhibitor.readEnd);
    }

    std::vector<Inhibitor> inhibitors;
    // What GetSessionByPID answers.
    QString sessionOfProcess = QStringLiteral("/org/freedesktop/login1/session/_37");

    // True while someone still holds the inhibitor's descriptor.
    bool isHeld(std::size_t index) const {
        pollfd fd{inhibitors.at(index).readEnd, POLLIN, 0};
        return ::poll(&fd, 1, 0) == 0;
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        inhibitors.push_back({what, who, why, mode, ends[0]});
        QDBusUnixFileDescriptor descriptor(ends[1]); // keeps a copy of its own
        ::close(ends[1]);
        return descriptor;
    }
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(sessionOfProcess); }
    // Every lock handed out, as held by the caller's process; none at all when `hidesLocks`
    // (a manager that said yes and holds nothing).
    QList<LogindLock> ListInhibitors() {
        QList<LogindLock> locks;
        if (hidesLocks)
            return locks;
        for (std::size_t i = 0; i < inhibitors.size(); ++i) {
            if (isHeld(i))
                locks.push_back({inhibitors[i].what, inhibitors[i].who, inhibitors[i].why, inhibitors[i].mode,
                                 static_cast<uint>(::getuid()), static_cast<uint>(::getpid())});
        }
        return locks;
    }

public:
    bool hidesLocks = false;
};

// A stand-in for the desktop's screen saver on the session bus.
class FakeScreenSaver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::vector<QString> calls;

public slots:
    uint Inhibit(const QString& application, const QString&) {
        calls.push_back(QStringLiteral("Inhibit ") + application);
        return 42;
    }
    void UnInhibit(uint cookie) { calls.push_back(QStringLiteral("UnInhibit ") + QString::number(cookie)); }
};

// A stand-in for the GNOME session manager's inhibitors. Like the real one it refuses an
// inhibition without an application id, and lists what it holds as inhibitor objects.
class FakeSessionManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
public:
    static constexpr uint firstCookie = 7;
    static constexpr uint capacity = 6;
    // The inhibitions asked for over the bus, in order.
    std::vector<QString> calls;
    // The inhibitions held now, by cookie: their flags.
    std::map<uint, uint> held;
    // Refuses every inhibition, whoever asks.
    bool refusesAll = false;

    // Takes an inhibition for `application`, as for any caller; absent when it is refused.
    std::optional<uint> take(const QString& application, uint flags) {
        if (application.isEmpty() || refusesAll || held.size() >= capacity)
            return std::nullopt;
        uint cookie = firstCookie;
        while (held.count(cookie))
            ++cookie;
        held[cookie] = flags;
        return cookie;
    }
    static QString inhibitorPath(uint cookie) {
        return QStringLiteral("/org/gnome/SessionManager/Inhibitor%1").arg(cookie);
    }

public slots:
    uint Inhibit(const QString& application, uint, const QString&, uint flags) {
        calls.push_back(QStringLiteral("Inhibit ") + application + QStringLiteral(" ") + QString::number(flags));
        const std::optional<uint> cookie = take(application, flags);
        if (!cookie) {
            sendErrorReply(QStringLiteral("org.gnome.SessionManager.GeneralError"),
                           application.isEmpty() ? QStringLiteral("Application ID not specified")
                                                 : QStringLiteral("Inhibition refused"));
            return 0;
        }
        return *cookie;
    }
    void Uninhibit(uint cookie) {
        calls.push_back(QStringLiteral("Uninhibit ") + QString::number(cookie));
        held.erase(cookie);
    }
    QList<QDBusObjectPath> GetInhibitors() {
        QList<QDBusObjectPath> paths;
        for (const auto& [cookie, flags] : held)
            paths.push_back(QDBusObjectPath(inhibitorPath(cookie)));
        return paths;
    }
    bool IsInhibited(uint flags) {
        return std::any_of(held.begin(), held.end(), [flags](const auto& entry) { return (entry.second & flags) != 0; });
    }
};

// A stand-in for KDE's PowerDevil: its freedesktop Inhibit interface answers at once, and its policy
// agent lists an inhibition only once it is committed, which the real one does about 5 seconds
// later (here when the test says so, or never).
class FakePowerDevil final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PowerManagement.Inhibit")
public:
    std::vector<QString> calls;
    // Held by cookie; listed only once committed.
    std::map<uint, PowerDevilInhibition> held;
    std::set<uint> committed;
    bool commits = true;
    uint nextCookie = 1;

    void commitAll() {
        if (commits)
            for (const auto& [cookie, inhibition] : held)
                committed.insert(cookie);
    }

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls.push_back(QStringLiteral("Inhibit ") + application);
        held[nextCookie] = {application, reason};
        return nextCookie++;
    }
    void UnInhibit(uint cookie) {
        calls.push_back(QStringLiteral("UnInhibit ") + QString::number(cookie));
        held.erase(cookie);
        committed.erase(cookie);
    }
};

class FakePolicyAgent final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.Solid.PowerManagement.PolicyAgent")
public:
    explicit FakePolicyAgent(FakePowerDevil& powerDevil) : powerDevil_(powerDevil) {}

public slots:
    QList<PowerDevilInhibition> ListInhibitions() {
        QList<PowerDevilInhibition> listed;
        for (const uint cookie : powerDevil_.committed)
            listed.push_back(powerDevil_.held.at(cookie));
        return listed;
    }

private:
    FakePowerDevil& powerDevil_;
};

// One inhibitor object of the session manager above.
class FakeInhibitor final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager.Inhibitor")
public:
    FakeInhibitor(FakeSessionManager& manager, uint cookie) : manager_(manager), cookie_(cookie) {}

public slots:
    uint GetFlags() {
        const auto found = manager_.held.find(cookie_);
        if (found == manager_.held.end()) {
            sendErrorReply(QDBusError::UnknownObject, QStringLiteral("no such inhibitor"));
            return 0;
        }
        return found->second;
    }

private:
    FakeSessionManager& manager_;
    uint cookie_;
};

// A stand-in for the desktop portal's Inhibit interface: each inhibition is a request object,
// closed to end it. Its back end hands the inhibition on to the session manager under
// `backendApplicationId`, as GNOME's does; GNOME 43's passes no id at all, which the session
// manager refuses, while the portal has already answered.
class FakePortalRequest final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    int closes = 0;
    FakeSessionManager* backend = nullptr;
    std::optional<uint> backendCookie;

public slots:
    void Close() {
        ++closes;
        if (backend && backendCookie)
            backend->held.erase(*backendCookie);
        backendCookie.reset();
    }
};

class FakePortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    static inline const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t");
    std::vector<uint> flags;
    std::vector<QString> reasons;
    FakePortalRequest* request = nullptr;
    FakeSessionManager* backend = nullptr;
    QString backendApplicationId = QStringLiteral("org.example.Sandboxed");

public slots:
    QDBusObjectPath Inhibit(const QString&, uint flag, const QVariantMap& options) {
        flags.push_back(flag);
        reasons.push_back(options.value(QStringLiteral("reason")).toString());
        if (backend && request) {
            request->backend = backend;
            request->backendCookie = backend->take(backendApplicationId, flag);
        }
        return QDBusObjectPath(requestPath);
    }
};

using test::waitFor;

void writeFile(const test::TemporaryDirectory& folder, const std::string& name, const std::string& text) {
    folder.write(name, text);
}

} // namespace

TEST(LinuxPowerTest, WithoutASystemBusEveryAssertionIsRefused) {
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/corvella-test-bus"), QStringLiteral("corvella-power-no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    {
        host::LinuxPower power(noBus, {}, noBus);
        EXPECT_FALSE(power.createAssertion(host::PowerAssertionType::preventUserIdleDisplaySleep,
                                           "Corvella Keep Awake"));
        EXPECT_FALSE(power.createAssertion(host::PowerAssertionType::preventUserIdleSystemSleep,
                                           "Corvella Keep Awake"));
        power.releaseAssertion(1); // unknown: ignored
        // Observing power-off still works; it simply never fires.
        host::Subscription subscription = power.observePowerOff([] {});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-power-no-bus"));
}

// Without a portal or a session manager, logind's idle lock holds the machine awake; the screen
// saver on the session bus, else the X server's own, is held off for a display kept on.
TEST(LinuxPowerTest, HoldsLogindsIdleLockUntilReleasedAndHearsShutdownAndWake) {
    test::PrivateBusPair buses;
    if (!buses.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection client =
        QDBusConnection::connectToBus(buses.system.address(), QStringLiteral("corvella-power-client"));
    QDBusConnection service =
        QDBusConnection::connectToBus(buses.system.address(), QStringLiteral("corvella-power-logind"));
    QDBusConnection sessionClient = QDBusConnection::connectToBus(
        buses.session.address(), QStringLiteral("corvella-power-session-client"));
    QDBusConnection sessionService =
        QDBusConnection::connectToBus(buses.session.address(), QStringLiteral("corvella-power-screensaver"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(sessionClient.isConnected());
    ASSERT_TRUE(sessionService.isConnected());
    {
        int screenSaverResets = 0;
        host::LinuxPowerFiles files;
        files.resetScreenSaver = [&screenSaverResets] {
            ++screenSaverResets;
            return true;
        };
        files.screenSaverResetSeconds = 0.02;
        host::LinuxPower power(client, files, sessionClient);
        // Nothing on either bus yet: refused.
        EXPECT_FALSE(power.createAssertion(host::PowerAssertionType::preventUserIdleSystemSleep,
                                           "Corvella Keep Awake"));

        // The binding's calls block, so the stand-in answers from a thread of its own.
        QThread serviceThread;
        serviceThread.start();
        FakeLogind logind;
        logind.moveToThread(&serviceThread);
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
        FakeScreenSaver screenSaver;
        screenSaver.moveToThread(&serviceThread);
        ASSERT_TRUE(sessionService.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                  &screenSaver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(sessionService.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        const auto system = power.createAssertion(host::PowerAssertionType::preventUserIdleSystemSleep,
                                                  "Corvella Keep Awake");
        const auto display = power.createAssertion(host::PowerAssertionType::preventUserIdleDisplaySleep,
                                                   "Corvella Keep Awake");
        ASSERT_TRUE(system);
        ASSERT_TRUE(display);
        EXPECT_NE(*system, *display);
        EXPECT_EQ(power.inhibitorOf(*system), host::LinuxPower::Inhibitor::logind);
        ASSERT_EQ(logind.inhibitors.size(), 2u);
        // Only idle sleep is held off, so a suspend the user asks for still goes through; the
        // screen saver is asked to wait for the display kind only.
        for (const auto& inhibitor : logind.inhibitors) {
            EXPECT_EQ(inhibitor.what, QStringLiteral("idle"));
            EXPECT_EQ(inhibitor.who, QStringLiteral("Corvella Keep Awake"));
            EXPECT_EQ(inhibitor.mode, QStringLiteral("block"));
            EXPECT_FALSE(inhibitor.why.isEmpty());
        }
        EXPECT_EQ(screenSaver.calls, std::vector<QString>{QStringLiteral("Inhibit Corvella Keep Awake")});
        EXPECT_EQ(screenSaverResets, 0) << "the screen saver service holds the screen";
        EXPECT_TRUE(logind.isHeld(0));
        EXPECT_TRUE(logind.isHeld(1));

        power.releaseAssertion(*system);
        EXPECT_FALSE(logind.isHeld(0));
        EXPECT_TRUE(logind.isHeld(1));
        power.releaseAssertion(*system); // twice: nothing more happens
        EXPECT_TRUE(logind.isHeld(1));
        power.releaseAssertion(*display);
        EXPECT_FALSE(logind.isHeld(1));
        EXPECT_EQ(screenSaver.calls, (std::vector<QString>{QStringLiteral("Inhibit Corvella Keep Awake"),
                                                           QStringLiteral("UnInhibit 42")}));

        // Without a screen saver service the X server's own screen saver is reset until released.
        sessionService.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        const auto withoutScreenSaver = power.createAssertion(
            host::PowerAssertionType::preventUserIdleDisplaySleep, "Corvella Keep Awake");
        ASSERT_TRUE(withoutScreenSaver);
        ASSERT_EQ(logind.inhibitors.size(), 3u);
        EXPECT_TRUE(logind.isHeld(2));
        EXPECT_EQ(screenSaver.calls.size(), 2u);
        EXPECT_EQ(screenSaverResets, 1);
        EXPECT_TRUE(waitFor([&] { return screenSaverResets >= 3; }));
        power.releaseAssertion(*withoutScreenSaver);
        const int resetsWhenReleased = screenSaverResets;
        QTest::qWait(100);
        EXPECT_EQ(screenSaverResets, resetsWhenReleased);

        int powerOffs = 0;
        int wakes = 0;
        host::Subscription offSubscription = power.observePowerOff([&] { ++powerOffs; });
        host::Subscription wakeSubscription = power.observeWake([&] { ++wakes; });
        auto emitSignal = [&](const char* name, bool starting) {
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                                             QString::fromLatin1(name));
            signal << starting;
            ASSERT_TRUE(service.send(signal));
        };
        emitSignal("PrepareForSleep", true); // going to sleep: not a wake
        emitSignal("PrepareForSleep", false);
        EXPECT_TRUE(waitFor([&] { return wakes == 1; }));
        emitSignal("PrepareForShutdown", true);
        EXPECT_TRUE(waitFor([&] { return powerOffs == 1; }));
        EXPECT_EQ(wakes, 1);

        // Ended subscriptions hear nothing more.
        offSubscription.reset();
        emitSignal("PrepareForShutdown", true);
        emitSignal("PrepareForSleep", false);
        EXPECT_TRUE(waitFor([&] { return wakes == 2; }));
        EXPECT_EQ(powerOffs, 1);

        service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        sessionService.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        serviceThread.quit();
        serviceThread.wait();
    }
    // Whatever was still held goes with the binding.
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-power-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-power-logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-power-session-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-power-screensaver"));
}

// The desktop's own inhibitors come first: the portal, then the session manager; logind is asked
// only when neither answers. Each is let go the way it was taken.
namespace {

// logind on a private system bus, and the portal and GNOME's session manager on a private session
// bus, served from a thread of their own while a binding of the test's thread calls them.
class DesktopStandIns {
public:
    DesktopStandIns() {
        qDBusRegisterMetaType<LogindLock>();
        qDBusRegisterMetaType<QList<LogindLock>>();
        qDBusRegisterMetaType<PowerDevilInhibition>();
        qDBusRegisterMetaType<QList<PowerDevilInhibition>>();
        if (!buses.isRunning())
            return;
        client = QDBusConnection::connectToBus(buses.system.address(), QStringLiteral("corvella-desk-client"));
        service = QDBusConnection::connectToBus(buses.system.address(), QStringLiteral("corvella-desk-logind"));
        sessionClient =
            QDBusConnection::connectToBus(buses.session.address(), QStringLiteral("corvella-desk-session-client"));
        sessionService =
            QDBusConnection::connectToBus(buses.session.address(), QStringLiteral("corvella-desk-desktop"));
        serviceThread.start();
        portal.request = &request;
        portal.backend = &manager;
        for (uint cookie = FakeSessionManager::firstCookie;
             cookie < FakeSessionManager::firstCookie + FakeSessionManager::capacity; ++cookie)
            inhibitors.push_back(std::make_unique<FakeInhibitor>(manager, cookie));
        for (QObject* object :
             std::initializer_list<QObject*>{&logind, &portal, &request, &manager, &powerDevil, &policyAgent})
            object->moveToThread(&serviceThread);
        for (const auto& inhibitor : inhibitors)
            inhibitor->moveToThread(&serviceThread);
        ready = client.isConnected() && service.isConnected() && sessionClient.isConnected() &&
                sessionService.isConnected() &&
                service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                       QDBusConnection::ExportAllSlots) &&
                sessionService.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                              QDBusConnection::ExportAllSlots) &&
                sessionService.registerObject(FakePortal::requestPath, &request, QDBusConnection::ExportAllSlots) &&
                sessionService.registerObject(QStringLiteral("/org/gnome/SessionManager"), &manager,
                                              QDBusConnection::ExportAllSlots) &&
                sessionService.registerObject(QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
                                              &powerDevil, QDBusConnection::ExportAllSlots) &&
                sessionService.registerObject(QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent"),
                                              &policyAgent, QDBusConnection::ExportAllSlots);
        for (std::size_t i = 0; i < inhibitors.size(); ++i)
            ready = ready && sessionService.registerObject(
                                 FakeSessionManager::inhibitorPath(FakeSessionManager::firstCookie +
                                                                   static_cast<uint>(i)),
                                 inhibitors[i].get(), QDBusConnection::ExportAllSlots);
    }
    ~DesktopStandIns() {
        for (const QDBusConnection* connection : {&client, &service, &sessionClient, &sessionService}) {
            if (connection->isConnected())
                QDBusConnection::disconnectFromBus(connection->name());
        }
        serviceThread.quit();
        serviceThread.wait();
    }

    // Offers or withdraws each service by its well-known name.
    void offer(bool logindThere, bool portalThere, bool managerThere) {
        auto set = [](QDBusConnection& connection, const char* name, bool there) {
            if (there)
                connection.registerService(QString::fromLatin1(name));
            else
                connection.unregisterService(QString::fromLatin1(name));
        };
        set(service, "org.freedesktop.login1", logindThere);
        set(sessionService, "org.freedesktop.portal.Desktop", portalThere);
        set(sessionService, "org.gnome.SessionManager", managerThere);
    }
    void offerPowerDevil(bool there) {
        for (const char* name : {"org.freedesktop.PowerManagement", "org.kde.Solid.PowerManagement"}) {
            if (there)
                sessionService.registerService(QString::fromLatin1(name));
            else
                sessionService.unregisterService(QString::fromLatin1(name));
        }
    }

    test::PrivateBusPair buses;
    QDBusConnection client{QString()};
    QDBusConnection service{QString()};
    QDBusConnection sessionClient{QString()};
    QDBusConnection sessionService{QString()};
    QThread serviceThread;
    FakeLogind logind;
    FakePortal portal;
    FakePortalRequest request;
    FakeSessionManager manager;
    FakePowerDevil powerDevil;
    FakePolicyAgent policyAgent{powerDevil};
    std::vector<std::unique_ptr<FakeInhibitor>> inhibitors;
    bool ready = false;
};

} // namespace

TEST(LinuxPowerTest, TheFirstDesktopInhibitorThatAnswersHoldsTheAssertion) {
    DesktopStandIns desktop;
    if (!desktop.buses.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(desktop.ready);
    desktop.offer(true, true, true);

    int screenSaverResets = 0;
    host::LinuxPowerFiles files;
    files.resetScreenSaver = [&screenSaverResets] {
        ++screenSaverResets;
        return true;
    };
    {
        host::LinuxPower power(desktop.client, files, desktop.sessionClient);
        using Type = host::PowerAssertionType;
        for (const Type type : {Type::preventUserIdleSystemSleep, Type::preventUserIdleDisplaySleep}) {
            const auto id = power.createAssertion(type, "Corvella Keep Awake");
            ASSERT_TRUE(id);
            EXPECT_EQ(power.inhibitorOf(*id), host::LinuxPower::Inhibitor::portal);
            EXPECT_EQ(desktop.manager.held.size(), 1u) << "the portal's back end holds it";
            power.releaseAssertion(*id);
            EXPECT_TRUE(desktop.manager.held.empty());
        }
        // Each kind asks for what it says: letting the display sleep holds off suspending only (4);
        // keeping it on also keeps the session from going idle (8), so it neither blanks nor locks.
        EXPECT_EQ(desktop.portal.flags, (std::vector<uint>{4, 12}));
        EXPECT_FALSE(desktop.portal.reasons.at(0).isEmpty());
        EXPECT_EQ(desktop.request.closes, 2);
        // No screen saver service answers here: the X server's own is held off for the display.
        EXPECT_EQ(screenSaverResets, 1);

        // Without a portal the session manager holds it, with the same flag.
        desktop.offer(true, false, true);
        const auto id = power.createAssertion(Type::preventUserIdleSystemSleep, "Corvella Keep Awake");
        ASSERT_TRUE(id);
        EXPECT_EQ(power.inhibitorOf(*id), host::LinuxPower::Inhibitor::sessionManager);
        power.releaseAssertion(*id);
        EXPECT_EQ(desktop.manager.calls, (std::vector<QString>{QStringLiteral("Inhibit Corvella Keep Awake 4"),
                                                               QStringLiteral("Uninhibit 7")}));
        EXPECT_TRUE(desktop.logind.inhibitors.empty()) << "logind is not asked while the desktop answers";

        // Without either, logind's idle lock.
        desktop.offer(true, false, false);
        const auto last = power.createAssertion(Type::preventUserIdleSystemSleep, "Corvella Keep Awake");
        ASSERT_TRUE(last);
        EXPECT_EQ(power.inhibitorOf(*last), host::LinuxPower::Inhibitor::logind);
        ASSERT_EQ(desktop.logind.inhibitors.size(), 1u);
        EXPECT_EQ(desktop.logind.inhibitors[0].what, QStringLiteral("idle"));
        EXPECT_TRUE(desktop.logind.isHeld(0));
    }
    // The binding let go of what it still held (the bus lets go of its copies a moment later).
    EXPECT_TRUE(waitFor([&] { return !desktop.logind.isHeld(0); }));
}

// GNOME 43's portal answers Inhibit and then holds nothing (its back end passes no application
// id, which the session manager refuses): the session manager is asked directly instead, and the
// portal is not asked again.
TEST(LinuxPowerTest, APortalThatHoldsNothingIsPassedOverForTheSessionManager) {
    DesktopStandIns desktop;
    if (!desktop.buses.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(desktop.ready);
    desktop.offer(true, true, true);
    desktop.portal.backendApplicationId.clear();

    host::LinuxPower power(desktop.client, {}, desktop.sessionClient);
    for (int round = 0; round < 2; ++round) {
        const auto id = power.createAssertion(host::PowerAssertionType::preventUserIdleSystemSleep,
                                              "Corvella Keep Awake");
        ASSERT_TRUE(id);
        EXPECT_EQ(power.inhibitorOf(*id), host::LinuxPower::Inhibitor::sessionManager);
        ASSERT_EQ(desktop.manager.held.size(), 1u);
        EXPECT_EQ(desktop.manager.held.begin()->second, 4u);
        power.releaseAssertion(*id);
        EXPECT_TRUE(desktop.manager.held.empty());
    }
    EXPECT_EQ(desktop.portal.flags.size(), 1u) << "a portal that held nothing is not asked again";
    EXPECT_EQ(desktop.request.closes, 1) << "its empty request is closed";
    EXPECT_TRUE(desktop.logind.inhibitors.empty());
}

// On KDE the hold is PowerDevil's, under our own name, and it counts once PowerDevil lists it; a
// PowerDevil that never lists it loses the hold, which is told, and the next hold goes elsewhere.
TEST(LinuxPowerTest, OnKdePowerDevilHoldsItUnderOurNameAndAHoldItNeverListsIsLost) {
    DesktopStandIns desktop;
    if (!desktop.buses.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(desktop.ready);
    desktop.offer(true, true, true);
    desktop.offerPowerDevil(true);

    host::LinuxPowerFiles files;
    files.powerDevilPatienceSeconds = 1.5;
    host::LinuxPower power(desktop.client, files, desktop.sessionClient);
    std::vector<host::PowerAssertionID> lost;
    host::Subscription watch =
        power.observeLostAssertions([&](host::PowerAssertionID id) { lost.push_back(id); });
    using Type = host::PowerAssertionType;

    const auto id = power.createAssertion(Type::preventUserIdleSystemSleep, "Corvella Keep Awake");
    ASSERT_TRUE(id);
    EXPECT_EQ(power.inhibitorOf(*id), host::LinuxPower::Inhibitor::powerDevil);
    EXPECT_EQ(desktop.powerDevil.calls,
              (std::vector<QString>{QStringLiteral("Inhibit Corvella Keep Awake")}));
    EXPECT_TRUE(desktop.portal.flags.empty()) << "the portal's unnamed hold is not asked for";
    QMetaObject::invokeMethod(
        &desktop.powerDevil, [&] { desktop.powerDevil.commitAll(); }, Qt::BlockingQueuedConnection);
    QTest::qWait(2500);
    EXPECT_TRUE(lost.empty()) << "listed within its patience, it holds";
    EXPECT_EQ(power.inhibitorOf(*id), host::LinuxPower::Inhibitor::powerDevil);
    power.releaseAssertion(*id);
    EXPECT_EQ(desktop.powerDevil.calls.back(), QStringLiteral("UnInhibit 1"));

    // A PowerDevil that says yes and never lists the hold.
    desktop.powerDevil.commits = false;
    const auto unlisted = power.createAssertion(Type::preventUserIdleSystemSleep, "Corvella Keep Awake");
    ASSERT_TRUE(unlisted);
    ASSERT_TRUE(waitFor([&] { return !lost.empty(); }, 5000));
    EXPECT_EQ(lost, (std::vector<host::PowerAssertionID>{*unlisted}));
    EXPECT_FALSE(power.inhibitorOf(*unlisted)) << "a lost hold is let go";
    EXPECT_TRUE(desktop.powerDevil.held.empty());
    EXPECT_EQ(power.lastRefusal().kind, host::PowerRefusal::refused);
    EXPECT_NE(power.lastRefusal().detail.find("PowerDevil"), std::string::npos);
    const auto next = power.createAssertion(Type::preventUserIdleSystemSleep, "Corvella Keep Awake");
    ASSERT_TRUE(next);
    EXPECT_EQ(power.inhibitorOf(*next), host::LinuxPower::Inhibitor::portal)
        << "PowerDevil is not asked again";
}

// Where every way refuses or holds nothing, the assertion is refused and says why; a service that
// answers differs from none answering at all.
TEST(LinuxPowerTest, WhereNothingHoldsTheAssertionIsRefusedWithTheReason) {
    DesktopStandIns desktop;
    if (!desktop.buses.isRunning())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(desktop.ready);
    using Type = host::PowerAssertionType;

    host::LinuxPower power(desktop.client, {}, desktop.sessionClient);
    desktop.offer(false, false, false);
    EXPECT_FALSE(power.createAssertion(Type::preventUserIdleSystemSleep, "Corvella Keep Awake"));
    EXPECT_EQ(power.lastRefusal().kind, host::PowerRefusal::nothingAnswers);

    // The session manager refuses, and logind says yes but lists no lock of ours.
    desktop.offer(true, false, true);
    desktop.manager.refusesAll = true;
    desktop.logind.hidesLocks = true;
    EXPECT_FALSE(power.createAssertion(Type::preventUserIdleSystemSleep, "Corvella Keep Awake"));
    const host::Power::Refusal refusal = power.lastRefusal();
    EXPECT_EQ(refusal.kind, host::PowerRefusal::refused);
    EXPECT_NE(refusal.detail.find("Inhibition refused"), std::string::npos) << refusal.detail;
    EXPECT_NE(refusal.detail.find("logind"), std::string::npos) << refusal.detail;
    ASSERT_EQ(desktop.logind.inhibitors.size(), 1u);
    EXPECT_TRUE(waitFor([&] { return !desktop.logind.isHeld(0); })) << "the lock that was not listed is let go";

    // Once logind lists the lock, it holds.
    desktop.logind.hidesLocks = false;
    const auto id = power.createAssertion(Type::preventUserIdleSystemSleep, "Corvella Keep Awake");
    ASSERT_TRUE(id);
    EXPECT_EQ(power.inhibitorOf(*id), host::LinuxPower::Inhibitor::logind);
}

// Logging out ends the desktop session; only our own session's end counts as a power-off.
TEST(LinuxPowerTest, TheEndOfOurOwnDesktopSessionIsAPowerOff) {
    test::PrivateBus bus(test::PrivateBus::Kind::system);
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-session-client"));
    QDBusConnection service =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-session-logind"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(service.isConnected());
    QThread serviceThread;
    serviceThread.start();
    FakeLogind logind;
    logind.moveToThread(&serviceThread);
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

    auto emitSignal = [&](const QDBusMessage& signal) { ASSERT_TRUE(service.send(signal)); };
    auto sessionRemoved = [](const char* id) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("SessionRemoved"));
        signal << QString::fromLatin1(id)
               << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_3") +
                                                      QLatin1Char(id[0])));
        return signal;
    };
    QDBusMessage woke = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                   QStringLiteral("org.freedesktop.login1.Manager"),
                                                   QStringLiteral("PrepareForSleep"));
    woke << false;

    // Our session known by its id (XDG_SESSION_ID), or else asked of logind by our process.
    for (const std::string& ourSession : {std::string("7"), std::string()}) {
        SCOPED_TRACE(ourSession.empty() ? "session of the process" : "session id");
        host::LinuxPowerFiles files;
        files.sessionId = ourSession;
        host::LinuxPower power(client, files, client);
        int powerOffs = 0;
        int wakes = 0;
        host::Subscription off = power.observePowerOff([&] { ++powerOffs; });
        host::Subscription wake = power.observeWake([&] { ++wakes; });

        emitSignal(sessionRemoved("4")); // another user's session ended
        emitSignal(woke);                // arrives after it: everything before has been heard
        ASSERT_TRUE(waitFor([&] { return wakes == 1; }));
        EXPECT_EQ(powerOffs, 0);

        emitSignal(sessionRemoved("7"));
        emitSignal(woke);
        ASSERT_TRUE(waitFor([&] { return wakes == 2; }));
        EXPECT_EQ(powerOffs, 1);
    }

    service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    serviceThread.quit();
    serviceThread.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-session-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-session-logind"));
}

TEST(LinuxPowerTest, ReadsTheBatteriesOfPowerSupply) {
    test::TemporaryDirectory folder;
    host::LinuxPowerFiles files;
    files.powerSupplyDirectory = folder.file("power_supply");
    host::LinuxPower missing(QDBusConnection(QStringLiteral("none")), files,
                             QDBusConnection(QStringLiteral("none")));
    EXPECT_FALSE(missing.powerSources()) << "no power-supply folder: no information at all";

    writeFile(folder, "power_supply/AC/type", "Mains\n");
    writeFile(folder, "power_supply/AC/online", "1\n");
    writeFile(folder, "power_supply/BAT0/type", "Battery\n");
    writeFile(folder, "power_supply/BAT0/status", "Discharging\n");
    writeFile(folder, "power_supply/BAT0/charge_now", "2500000\n");
    writeFile(folder, "power_supply/BAT0/charge_full", "5000000\n");
    writeFile(folder, "power_supply/BAT0/capacity", "49\n");
    writeFile(folder, "power_supply/BAT1/type", "Battery\n");
    writeFile(folder, "power_supply/BAT1/status", "Full\n");
    writeFile(folder, "power_supply/BAT1/energy_now", "40000000\n");
    writeFile(folder, "power_supply/BAT1/energy_full", "40000000\n");
    writeFile(folder, "power_supply/BAT2/type", "Battery\n");
    writeFile(folder, "power_supply/BAT2/status", "Charging\n");
    writeFile(folder, "power_supply/BAT2/capacity", "80\n");
    writeFile(folder, "power_supply/BAT3/type", "Battery\n");
    writeFile(folder, "power_supply/BAT3/charge_now", "unknown\n");
    writeFile(folder, "power_supply/hidpp_battery_0/type", "Battery\n");
    writeFile(folder, "power_supply/hidpp_battery_0/scope", "Device\n");
    writeFile(folder, "power_supply/hidpp_battery_0/capacity", "5\n");
    writeFile(folder, "power_supply/hidpp_battery_0/status", "Discharging\n");

    host::LinuxPower power(QDBusConnection(QStringLiteral("none")), files,
                           QDBusConnection(QStringLiteral("none")));
    const auto sources = power.powerSources();
    ASSERT_TRUE(sources);
    ASSERT_EQ(sources->size(), 5u);
    const std::string internal(host::PowerSourceDescription::internalBatteryType);
    const std::string onBattery(host::PowerSourceDescription::batteryPowerState);
    const std::string onMains(host::PowerSourceDescription::acPowerState);
    EXPECT_EQ((*sources)[0], (host::PowerSourceDescription{internal, 2500000, 5000000, onBattery, "BAT0"}));
    EXPECT_EQ((*sources)[1], (host::PowerSourceDescription{internal, 40000000, 40000000, onMains, "BAT1"}));
    EXPECT_EQ((*sources)[2], (host::PowerSourceDescription{internal, 80, 100, onMains, "BAT2"}));
    EXPECT_EQ((*sources)[3],
              (host::PowerSourceDescription{internal, std::nullopt, std::nullopt, std::nullopt, "BAT3"}));
    EXPECT_EQ((*sources)[4].type, "DeviceBattery") << "a mouse's battery is not the machine's";
}

TEST(LinuxPowerTest, TellsObserversWhenThePowerSourcesChange) {
    test::TemporaryDirectory folder;
    host::LinuxPowerFiles files;
    files.powerSupplyDirectory = folder.file("power_supply");
    files.powerSourcePollSeconds = 0.01;
    writeFile(folder, "power_supply/BAT0/type", "Battery\n");
    writeFile(folder, "power_supply/BAT0/status", "Charging\n");
    writeFile(folder, "power_supply/BAT0/capacity", "50\n");
    host::LinuxPower power(QDBusConnection(QStringLiteral("none")), files,
                           QDBusConnection(QStringLiteral("none")));
    int changes = 0;
    host::Subscription subscription = power.observePowerSources([&] { ++changes; });
    writeFile(folder, "power_supply/BAT0/status", "Discharging\n");
    EXPECT_TRUE(waitFor([&] { return changes == 1; }));
    subscription.reset();
    writeFile(folder, "power_supply/BAT0/capacity", "49\n");
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(changes, 1);
}

namespace {

// Device events come through one end of a datagram socket pair, as the kernel's would.
class DeviceEvents {
public:
    DeviceEvents() { ::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends_); }
    ~DeviceEvents() {
        ::close(ends_[1]);
        if (!taken_)
            ::close(ends_[0]);
    }
    // The end the binding reads; it closes it.
    int take() {
        taken_ = true;
        return ends_[0];
    }
    void send(const std::string& action, const std::string& subsystem) {
        using namespace std::string_literals;
        const std::string message = action + "@/devices/x\0ACTION="s + action +
                                    "\0DEVPATH=/devices/x\0SUBSYSTEM="s + subsystem + "\0SEQNUM=7"s;
        ::send(ends_[1], message.data(), message.size(), 0);
    }

private:
    int ends_[2] = {-1, -1};
    bool taken_ = false;
};

void settle() {
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(LinuxPowerTest, WithoutABatteryOnlyPowerSupplyEventsLeadToAFreshRead) {
    test::TemporaryDirectory folder;
    writeFile(folder, "power_supply/AC/type", "Mains\n");
    writeFile(folder, "power_supply/AC/online", "1\n");
    DeviceEvents events;
    host::LinuxPowerFiles files;
    files.powerSupplyDirectory = folder.file("power_supply");
    files.powerSourcePollSeconds = 0.01;
    files.openDeviceEvents = [&] { return events.take(); };
    host::LinuxPower power(QDBusConnection(QStringLiteral("none")), files,
                           QDBusConnection(QStringLiteral("none")));
    int changes = 0;
    host::Subscription subscription = power.observePowerSources([&] { ++changes; });

    writeFile(folder, "power_supply/BAT0/type", "Battery\n");
    writeFile(folder, "power_supply/BAT0/status", "Charging\n");
    writeFile(folder, "power_supply/BAT0/capacity", "50\n");
    settle();
    EXPECT_EQ(changes, 0) << "no battery and events heard: nothing is polled";
    events.send("add", "usb");
    settle();
    EXPECT_EQ(changes, 0) << "another subsystem's event reads nothing";
    events.send("add", "power_supply");
    EXPECT_TRUE(waitFor([&] { return changes == 1; }));
    EXPECT_EQ(power.powerSources()->size(), 1u);

    // With a battery present its charge is also looked at without an event.
    writeFile(folder, "power_supply/BAT0/capacity", "49\n");
    EXPECT_TRUE(waitFor([&] { return changes == 2; }));

    // Once it is gone, the polling stops again.
    std::filesystem::remove_all(folder.file("power_supply/BAT0"));
    events.send("remove", "power_supply");
    EXPECT_TRUE(waitFor([&] { return changes == 3; }));
    writeFile(folder, "power_supply/BAT1/type", "Battery\n");
    settle();
    EXPECT_EQ(changes, 3);

    // No observer, no reading, even on an event.
    subscription.reset();
    events.send("add", "power_supply");
    settle();
    EXPECT_EQ(changes, 3);
}

TEST(LinuxPowerTest, WhereNoDeviceEventsAreHeardTheFolderIsPolled) {
    test::TemporaryDirectory folder;
    writeFile(folder, "power_supply/AC/type", "Mains\n");
    host::LinuxPowerFiles files;
    files.powerSupplyDirectory = folder.file("power_supply");
    files.powerSourcePollSeconds = 0.01;
    files.openDeviceEvents = [] { return -1; };
    host::LinuxPower power(QDBusConnection(QStringLiteral("none")), files,
                           QDBusConnection(QStringLiteral("none")));
    int changes = 0;
    host::Subscription subscription = power.observePowerSources([&] { ++changes; });
    writeFile(folder, "power_supply/BAT0/type", "Battery\n");
    EXPECT_TRUE(waitFor([&] { return changes == 1; })) << "a battery plugged in is found by looking";
}

TEST(LinuxPowerTest, TheBootIdentityComesFromTheBootIdElseTheBootTime) {
    test::TemporaryDirectory folder;
    host::LinuxPowerFiles files;
    files.bootIdFile = folder.file("boot_id");
    files.procStatFile = folder.file("stat");
    const QDBusConnection none(QStringLiteral("none"));
    EXPECT_FALSE(host::LinuxPower(none, files, none).bootIdentity());

    writeFile(folder, "stat", "cpu  1 2 3\nbtime 1796800000\nprocesses 42\n");
    EXPECT_EQ(host::LinuxPower(none, files, none).bootIdentity(), 1796800000);

    writeFile(folder, "boot_id", "0f3a9c1e-7b2d-4e8f-9a61-5c0d2e4b7a13\n");
    EXPECT_EQ(host::LinuxPower(none, files, none).bootIdentity(), 0x0f3a9c1e7b2d4e8);
    writeFile(folder, "boot_id", "ffffffff-ffff-ffff-ffff-ffffffffffff\n");
    EXPECT_EQ(host::LinuxPower(none, files, none).bootIdentity(), 0xfffffffffffffff) << "always positive";
    writeFile(folder, "boot_id", "not a boot id\n");
    EXPECT_EQ(host::LinuxPower(none, files, none).bootIdentity(), 1796800000);

    // This machine: readable, and the same on every read.
    host::LinuxPower machine(none, {}, none);
    const auto identity = machine.bootIdentity();
    ASSERT_TRUE(identity);
    EXPECT_EQ(machine.bootIdentity(), identity);
}

#include "LinuxPowerTests.moc"
