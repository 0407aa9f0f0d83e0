// Global shortcuts through the desktop portal, against a scripted stand-in of the portal's
// GlobalShortcuts interface on a private bus: the set goes with the session, under the same name at
// every start, and is bound separately only where the session came back without a list; only what
// the portal lists is bound, the rest falls back to the X11 grab in an X11 session; a changed set is
// bound in a fresh session, and the portal's presses come back by id; where no portal offers them
// nothing is asked of it again.
#include "Host/Linux/DBus/DesktopShortcuts.h"
#include "Host/Linux/DBus/LinuxPortalShortcuts.h"
#include "Host/Linux/LinuxGlobalHotKeys.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace corvella;
using host::LinuxPortalShortcuts;
using host::PortalShortcut;

namespace {

// Another client of the X server `display` (defined at the end, where Xlib's names clash with
// nothing): presses Ctrl+Alt+Z through XTEST; whether it may grab Ctrl+Alt+Z itself.
void pressControlAltZ(const std::string& display);
bool mayGrabControlAltZ(const std::string& display);

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

QString requestPath(const QDBusMessage& message, const QString& token) {
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// A session of the stand-in: notes when it is closed.
class FakeSession final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    std::atomic<bool> closed{false};
public slots:
    void Close() { closed = true; }
};

// The stand-in portal: makes sessions, binds what it is given (answering with `response`), and
// presses shortcuts on request. What a session is made with is recorded; the session's answer lists
// the shortcuts as `inSession` says.
class FakeShortcutsPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeShortcutsPortal(QDBusConnection connection) : connection_(std::move(connection)) {}
    uint version() const { return 1; }

    enum class InSession {
        noList,    // the session comes back without a list: BindShortcuts binds
        emptyList, // it comes back with an empty list: nothing is bound
        given,     // it binds what it was made with but `leftOut`, and lists that
    };

    std::atomic<uint> response{0};
    std::atomic<InSession> inSession{InSession::emptyList};
    QStringList leftOut;
    // Listed without keys, as a desktop lists a shortcut whose keys another of its own holds.
    QStringList withoutKeys;
    // Every session asked for: its options, and the shortcuts among them.
    std::vector<std::pair<QVariantMap, QList<PortalShortcut>>> created;
    std::vector<QString> sessionPaths;
    // Sessions asked for under the name of one still open.
    std::atomic<int> clashes{0};
    // Every binding asked for: the session and its shortcuts.
    std::vector<std::pair<QString, QList<PortalShortcut>>> bindings;
    std::vector<std::unique_ptr<FakeSession>> sessions;

    void press(const QString& session, const QString& id) {
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                       QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1) << QVariantMap();
        connection_.send(signal);
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message) {
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString session = portalPath + QStringLiteral("/session/") + sender + QLatin1Char('/') +
                                options.value(QStringLiteral("session_handle_token")).toString();
        QList<PortalShortcut> given;
        if (const QVariant shortcuts = options.value(QStringLiteral("shortcuts"));
            shortcuts.canConvert<QDBusArgument>())
            given = qdbus_cast<QList<PortalShortcut>>(shortcuts.value<QDBusArgument>());
        created.emplace_back(options, given);
        // A real portal refuses a session of a name still in use.
        if (!sessions.empty() && !sessions.back()->closed && sessionPaths.back() == session)
            ++clashes;
        connection_.unregisterObject(session);
        sessionPaths.push_back(session);
        sessions.push_back(std::make_unique<FakeSession>());
        connection_.registerObject(session, sessions.back().get(), QDBusConnection::ExportAllSlots);
        const QString request =
            requestPath(message, options.value(QStringLiteral("handle_token")).toString());
        QVariantMap results{{QStringLiteral("session_handle"), session}};
        if (inSession != InSession::noList)
            results.insert(
                QStringLiteral("shortcuts"),
                QVariant::fromValue(inSession == InSession::given ? answer(given) : QList<PortalShortcut>()));
        respond(request, results);
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session,
                                  const QList<corvella::host::PortalShortcut>& shortcuts, const QString&,
                                  const QVariantMap& options, const QDBusMessage& message) {
        bindings.emplace_back(session.path(), shortcuts);
        const QString request =
            requestPath(message, options.value(QStringLiteral("handle_token")).toString());
        respond(request, QVariantMap{{QStringLiteral("shortcuts"), QVariant::fromValue(answer(shortcuts))}});
        return QDBusObjectPath(request);
    }

private:
    // What the portal lists of what it bound.
    QList<PortalShortcut> answer(const QList<PortalShortcut>& given) const {
        QList<PortalShortcut> bound;
        for (const PortalShortcut& shortcut : given)
            if (!leftOut.contains(shortcut.id))
                bound.append(
                    {shortcut.id,
                     {{QStringLiteral("description"),
                       shortcut.properties.value(QStringLiteral("description"))},
                      {QStringLiteral("trigger_description"),
                       withoutKeys.contains(shortcut.id)
                           ? QString()
                           : shortcut.properties.value(QStringLiteral("preferred_trigger")).toString()}}});
        return bound;
    }

    void respond(const QString& request, const QVariantMap& results) {
        const uint answer = response;
        QMetaObject::invokeMethod(
            this,
            [this, request, results, answer] {
                QDBusMessage signal = QDBusMessage::createSignal(
                    request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
                signal << answer << results;
                connection_.send(signal);
            },
            Qt::QueuedConnection);
    }

    QDBusConnection connection_;
};

// The program's connection and the stand-in's, on a private bus. The stand-in answers on a thread
// of its own, as the real portal is another process: the program asks it some things blocking.
struct Buses {
    test::PrivateBus bus;
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-test-client"));
    QDBusConnection portalConnection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-test-portal"));
    QThread portalThread;
    std::unique_ptr<FakeShortcutsPortal> portal;

    Buses() { portalThread.start(); }
    ~Buses() {
        portalConnection.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        portalConnection.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
        portalThread.quit();
        portalThread.wait();
        portal.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-portal"));
    }
    FakeShortcutsPortal* offer() {
        portal = std::make_unique<FakeShortcutsPortal>(portalConnection);
        portal->moveToThread(&portalThread);
        const bool offered =
            portalConnection.registerObject(portalPath, portal.get(),
                                            QDBusConnection::ExportAllSlots |
                                                QDBusConnection::ExportAllProperties) &&
            portalConnection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        return offered ? portal.get() : nullptr;
    }
};

} // namespace

TEST(LinuxPortalShortcutsTest, TheSetGoesWithTheSessionAndOnlyWhatThePortalListsIsBound) {
    Buses buses;
    if (buses.bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(buses.offer());
    FakeShortcutsPortal& fake = *buses.portal;
    fake.inSession = FakeShortcutsPortal::InSession::given;
    fake.leftOut = {QStringLiteral("dropZone")};
    fake.withoutKeys = {QStringLiteral("keepAwake")};
    const std::vector<LinuxPortalShortcuts::Shortcut> set{
        {"clipboardPanel", "Corvella: Open the clipboard history", "SHIFT+LOGO+v"},
        {"dropZone", "Corvella: Show or hide the drop zone", "CTRL+ALT+z"},
        {"keepAwake", "Corvella: Turn keep awake on or off", "ALT+F4"}};

    // Two starts of the program: the same session name each time, so the desktop keeps one entry.
    for (int start = 0; start < 2; ++start) {
        LinuxPortalShortcuts portal(buses.client);
        std::vector<bool> bound;
        portal.onBound([&bound](bool ok) { bound.push_back(ok); });
        portal.setShortcuts(set);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.empty(); }, 10000));
        EXPECT_EQ(bound, std::vector<bool>{true});
        ASSERT_EQ(fake.created.size(), std::size_t(start + 1));
        const auto& [options, given] = fake.created.back();
        EXPECT_EQ(options.value(QStringLiteral("session_handle_token")).toString(),
                  QStringLiteral("corvella"));
        ASSERT_EQ(given.size(), 3);
        EXPECT_EQ(given[0].id, QStringLiteral("clipboardPanel"));
        EXPECT_EQ(given[0].properties.value(QStringLiteral("description")).toString(),
                  QStringLiteral("Corvella: Open the clipboard history"));
        EXPECT_EQ(given[0].properties.value(QStringLiteral("preferred_trigger")).toString(),
                  QStringLiteral("SHIFT+LOGO+v"));
        // The list came with the session: nothing more is asked, which would open the desktop's
        // settings.
        EXPECT_TRUE(fake.bindings.empty());
        // Only what the portal listed with keys is bound.
        EXPECT_EQ(portal.triggers(),
                  (std::map<std::string, std::string>{{"clipboardPanel", "SHIFT+LOGO+v"}}));
    }

    // An empty list binds nothing.
    fake.inSession = FakeShortcutsPortal::InSession::emptyList;
    LinuxPortalShortcuts portal(buses.client);
    std::vector<bool> bound;
    portal.onBound([&bound](bool ok) { bound.push_back(ok); });
    portal.setShortcuts(set);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.empty(); }, 10000));
    EXPECT_TRUE(portal.triggers().empty());
    EXPECT_TRUE(fake.bindings.empty());
    EXPECT_EQ(fake.clashes, 0);
}

TEST(LinuxPortalShortcutsTest, WithoutAListFromTheSessionTheSetIsBoundAfterItAndAChangedSetInAFreshSession) {
    Buses buses;
    if (buses.bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    LinuxPortalShortcuts portal(buses.client);
    ASSERT_TRUE(buses.offer());
    FakeShortcutsPortal& fake = *buses.portal;
    fake.inSession = FakeShortcutsPortal::InSession::noList;
    ASSERT_TRUE(portal.isOffered());
    std::vector<bool> bound;
    portal.onBound([&bound](bool ok) { bound.push_back(ok); });

    // Two changes made together are bound together.
    portal.setShortcuts({{"togglePanel", "Corvella: Open or close the menu bar panel", "CTRL+ALT+d"}});
    portal.setShortcuts({{"togglePanel", "Corvella: Open or close the menu bar panel", "CTRL+ALT+d"},
                         {"clipboardPanel", "Corvella: Open the clipboard history", "SHIFT+LOGO+v"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.empty(); }, 10000));
    EXPECT_EQ(bound, std::vector<bool>{true});
    ASSERT_EQ(fake.bindings.size(), 1u);
    const auto binding = fake.bindings[0];
    const auto& [session, shortcuts] = binding;
    ASSERT_EQ(shortcuts.size(), 2);
    EXPECT_EQ(shortcuts[1].id, QStringLiteral("clipboardPanel"));
    EXPECT_EQ(shortcuts[1].properties.value(QStringLiteral("description")).toString(),
              QStringLiteral("Corvella: Open the clipboard history"));
    EXPECT_EQ(shortcuts[1].properties.value(QStringLiteral("preferred_trigger")).toString(),
              QStringLiteral("SHIFT+LOGO+v"));
    EXPECT_EQ(portal.triggers().at("clipboardPanel"), "SHIFT+LOGO+v");

    // A changed set: the old session is closed before the fresh one of the same name is asked for.
    portal.setShortcuts({{"clipboardPanel", "Corvella: Open the clipboard history", "CTRL+ALT+v"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bound.size() == 2; }, 10000));
    ASSERT_EQ(fake.bindings.size(), 2u);
    EXPECT_EQ(fake.bindings[1].first, session);
    EXPECT_TRUE(fake.sessions[0]->closed);
    EXPECT_EQ(fake.clashes, 0);
    EXPECT_EQ(portal.triggers(), (std::map<std::string, std::string>{{"clipboardPanel", "CTRL+ALT+v"}}));

    // A refusal is told, with why.
    fake.response = 1;
    portal.setShortcuts({});
    portal.setShortcuts({{"dropZone", "Corvella: Show or hide the drop zone", "CTRL+ALT+z"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bound.size() == 3; }, 10000));
    EXPECT_FALSE(bound[2]);
    EXPECT_FALSE(portal.problem().empty());
}

TEST(LinuxPortalShortcutsTest, WithoutAPortalOrOnAnotherDesktopNoneIsOffered) {
    Buses buses;
    if (buses.bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    LinuxPortalShortcuts nobodyThere(buses.client);
    EXPECT_FALSE(nobodyThere.isOffered());
    ASSERT_TRUE(buses.offer());
    EXPECT_FALSE(nobodyThere.isOffered()) << "asked once";
    LinuxPortalShortcuts elsewhere(buses.client, /*offeredHere=*/false);
    EXPECT_FALSE(elsewhere.isOffered());
    EXPECT_TRUE(LinuxPortalShortcuts(buses.client).isOffered());
}

TEST(LinuxPortalShortcutsTest, TheShortcutsGoToThePortalWhereOfferedAndItsPressesReachTheHandlers) {
    Buses buses;
    if (buses.bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(buses.offer());
    FakeShortcutsPortal& fake = *buses.portal;
    fake.inSession = FakeShortcutsPortal::InSession::noList;
    LinuxPortalShortcuts portal(buses.client);
    std::vector<std::uint32_t> pressed;
    host::LinuxGlobalHotKeys hotKeys(test::unreachableDisplayName, nullptr, "/usr/bin/corvella", &portal);
    hotKeys.installHandler([&pressed](const host::HotKeyIdentifier& identifier) {
        pressed.push_back(identifier.id);
        return true;
    });
    hotKeys.describe({0x4356484B, 2}, "clipboardPanel", "Corvella: Open the clipboard history");
    hotKeys.describe({0x4356484B, 6}, "dropZone", "Corvella: Show or hide the drop zone");
    const auto clipboard = hotKeys.registerHotKey(9, 0x0300, {0x4356484B, 2});
    ASSERT_EQ(clipboard.status, 0);
    EXPECT_EQ(clipboard.place, host::HotKeyPlace::desktopPortal);
    // The same keys twice are refused.
    EXPECT_EQ(hotKeys.registerHotKey(9, 0x0300, {0x4356484B, 6}).status,
              host::GlobalHotKeys::registrationRefused);
    // Every session asked for is bound (a refused registration may have asked for a fresh one).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !fake.bindings.empty() && fake.bindings.size() == fake.sessions.size(); }, 10000));
    fake.press(fake.bindings.back().first, QStringLiteral("clipboardPanel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pressed.empty(); }, 10000))
        << fake.bindings.size() << " bindings, " << fake.sessions.size() << " sessions";
    EXPECT_EQ(pressed, std::vector<std::uint32_t>{2});

    // The same signal from anyone but the portal is no press.
    {
        QDBusConnection stranger =
            QDBusConnection::connectToBus(buses.bus.address(), QStringLiteral("corvella-test-stranger"));
        QDBusMessage spoof =
            QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                       QStringLiteral("Activated"));
        spoof << QVariant::fromValue(QDBusObjectPath(fake.bindings.back().first))
              << QStringLiteral("clipboardPanel") << qulonglong(2) << QVariantMap();
        ASSERT_TRUE(stranger.send(spoof));
        // Once the program has answered a call made after it, whatever the bus passed on has arrived.
        const QDBusMessage ping = stranger.call(QDBusMessage::createMethodCall(
            buses.client.baseService(), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
            QStringLiteral("Ping")));
        ASSERT_EQ(ping.type(), QDBusMessage::ReplyMessage) << ping.errorMessage().toStdString();
        QCoreApplication::processEvents();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-stranger"));
    EXPECT_EQ(pressed, std::vector<std::uint32_t>{2});

    hotKeys.unregisterHotKey(clipboard.reference);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !fake.sessions.empty() && fake.sessions.back()->closed; }, 10000));
    EXPECT_FALSE(hotKeys.deliverPress("clipboardPanel"));
}

// A shortcut the portal's answer leaves out is not bound: in an X11 session it is grabbed on the
// display instead, and a press there reaches the handlers; under Wayland it is refused. One the
// portal lists stays with the portal.
TEST(LinuxPortalShortcutsTest, AShortcutThePortalLeavesOutIsGrabbedOnX11OrElseRefused) {
    Buses buses;
    if (buses.bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    test::PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(buses.offer());
    FakeShortcutsPortal& fake = *buses.portal;
    fake.inSession = FakeShortcutsPortal::InSession::given;
    fake.leftOut = {QStringLiteral("dropZone")};

    for (const char* kind : {"x11", "wayland"}) {
        SCOPED_TRACE(kind);
        const bool wayland = std::string(kind) == "wayland";
        test::ScopedSession session(server.name(),
                                    wayland ? std::optional<std::string>("wayland-0") : std::nullopt, kind);
        LinuxPortalShortcuts portal(buses.client);
        host::LinuxGlobalHotKeys hotKeys(server.name(), nullptr, "/usr/bin/corvella", &portal);
        std::vector<std::uint32_t> pressed;
        hotKeys.installHandler([&pressed](const host::HotKeyIdentifier& identifier) {
            pressed.push_back(identifier.id);
            return true;
        });
        std::vector<std::pair<std::uint64_t, host::HotKeyPlace>> decided;
        hotKeys.installPlaceHandler([&decided](std::uint64_t reference, host::HotKeyPlace place) {
            decided.emplace_back(reference, place);
        });
        hotKeys.describe({0x4356484B, 2}, "clipboardPanel", "Corvella: Open the clipboard history");
        hotKeys.describe({0x4356484B, 6}, "dropZone", "Corvella: Show or hide the drop zone");
        const auto clipboard = hotKeys.registerHotKey(9, 0x0300, {0x4356484B, 2}); // Shift+Super+V
        const auto dropZone = hotKeys.registerHotKey(6, 0x1800, {0x4356484B, 6});  // Ctrl+Alt+Z
        ASSERT_EQ(dropZone.place, host::HotKeyPlace::desktopPortal) << "until the portal answers";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !decided.empty(); }, 10000));
        const auto expected = wayland ? host::HotKeyPlace::refused : host::HotKeyPlace::displayGrab;
        EXPECT_EQ(decided,
                  (std::vector<std::pair<std::uint64_t, host::HotKeyPlace>>{{dropZone.reference, expected}}));
        EXPECT_EQ(clipboard.place, host::HotKeyPlace::desktopPortal);

        if (wayland) {
            // Nothing holds the keys.
            EXPECT_TRUE(mayGrabControlAltZ(server.name()));
        } else {
            pressControlAltZ(server.name());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !pressed.empty(); }, 10000));
            EXPECT_EQ(pressed, std::vector<std::uint32_t>{6});
            EXPECT_FALSE(mayGrabControlAltZ(server.name()));
        }
        // Taken out, its stand-in grab goes with it: another client may grab the keys.
        hotKeys.unregisterHotKey(dropZone.reference);
        EXPECT_TRUE(mayGrabControlAltZ(server.name()));
    }
    EXPECT_EQ(fake.clashes, 0);
}

#include "LinuxPortalShortcutsTests.moc"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

void pressControlAltZ(const std::string& display) {
    Display* keyboard = XOpenDisplay(display.c_str());
    if (!keyboard)
        return;
    for (KeySym key : {XK_Control_L, XK_Alt_L, XK_z})
        XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, key), True, 0);
    for (KeySym key : {XK_z, XK_Alt_L, XK_Control_L})
        XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, key), False, 0);
    XSync(keyboard, False);
    XCloseDisplay(keyboard);
}

bool refusedGrab = false;

bool mayGrabControlAltZ(const std::string& display) {
    Display* other = XOpenDisplay(display.c_str());
    if (!other)
        return false;
    refusedGrab = false;
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
        refusedGrab = refusedGrab || error->error_code == BadAccess;
        return 0;
    });
    XGrabKey(other, XKeysymToKeycode(other, XK_z), ControlMask | Mod1Mask, DefaultRootWindow(other), False,
             GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    XSetErrorHandler(previous);
    XCloseDisplay(other);
    return !refusedGrab;
}

} // namespace
