// The status item in a real tray: the helper program shows it on a private X server with a private
// session bus. On the bus a stand-in StatusNotifierWatcher takes its registration, and the icon and
// the menu are read back over D-Bus; on the X server a real tray (trayer) embeds the icon. Skipped
// where Xvfb, dbus-daemon, trayer or xwininfo are missing. Every wait is bounded.
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateXServer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

using namespace corvella;

namespace {

constexpr int waitMilliseconds = 15000;

// Stands in for the desktop's StatusNotifierWatcher: says a host is there and records who registers.
class StandInWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

    // The bus name that registered, with the service or path it gave.
    QStringList senders;

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        items_ << service;
        senders << message.service();
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);

private:
    QStringList items_;
};

// The helper with the display and the bus it is to use.
class Helper {
public:
    Helper(const std::string& display, const QString& busAddress) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(CORVELLA_TRAY_HELPER), {});
    }
    ~Helper() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Whether the helper printed a line starting with `prefix`; the rest of the first such line.
    std::optional<QString> line(const QString& prefix) {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        for (const QString& text : output_.split(QLatin1Char('\n'))) {
            if (text.startsWith(prefix))
                return text.mid(prefix.size()).trimmed();
        }
        return std::nullopt;
    }
    bool waitForLine(const QString& prefix) {
        return test::waitFor([&] { return line(prefix).has_value(); }, waitMilliseconds);
    }

private:
    QProcess process_;
    QString output_;
};

// The labels of a com.canonical.dbusmenu layout item (i a{sv} av) and of all its children.
void collectLabels(const QDBusArgument& item, QStringList& labels) {
    item.beginStructure();
    int id = 0;
    QVariantMap properties;
    item >> id >> properties;
    if (properties.contains(QStringLiteral("label")))
        labels << properties.value(QStringLiteral("label")).toString();
    item.beginArray();
    while (!item.atEnd()) {
        QDBusVariant child;
        item >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    item.endArray();
    item.endStructure();
}

QVariant property(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

} // namespace

TEST(StatusItemTrayTest, TheItemRegistersWithTheWatcherAndServesItsIconAndMenu) {
    test::PrivateXServer display;
    test::PrivateBus bus;
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";

    QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("statusItemTrayTest"));
    ASSERT_TRUE(connection.isConnected());
    StandInWatcher watcher;
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllProperties |
                                              QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    {
        Helper helper(display.name(), bus.address());
        ASSERT_TRUE(helper.waitForLine(QStringLiteral("started")));
        ASSERT_TRUE(test::waitFor([&] { return !watcher.items().isEmpty(); }, waitMilliseconds))
            << "the status item never registered with the watcher";

        // The item answers at the name it registered, or at its own connection with a path.
        QString service = watcher.items().first();
        QString path = QStringLiteral("/StatusNotifierItem");
        if (service.startsWith(QLatin1Char('/'))) {
            path = service;
            service = watcher.senders.first();
        }
        const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

        // The icon: our picture in every size served. Qt serves square pictures, so the wide
        // picture (glyph and chart) arrives scaled into the middle of each: ink in the middle
        // rows, none in the top row.
        const QVariant pixmaps =
            property(connection, service, path, itemInterface, QStringLiteral("IconPixmap"));
        ASSERT_TRUE(pixmaps.isValid());
        const QDBusArgument pixmapArray = pixmaps.value<QDBusArgument>();
        int served = 0;
        pixmapArray.beginArray();
        while (!pixmapArray.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray data;
            pixmapArray.beginStructure();
            pixmapArray >> width >> height >> data;
            pixmapArray.endStructure();
            ASSERT_GT(width, 0);
            ASSERT_EQ(data.size(), width * height * 4);
            // ARGB32 in network byte order: the alpha byte leads each pixel.
            const auto alpha = [&](int x, int y) {
                return static_cast<unsigned char>(data[(y * width + x) * 4]);
            };
            int inkedInTopRow = 0;
            int inkedInMiddleRow = 0;
            for (int x = 0; x < width; ++x) {
                inkedInTopRow += alpha(x, 0) > 0 ? 1 : 0;
                for (int y = height / 2 - 2; y <= height / 2 + 2; ++y)
                    if (alpha(x, y) > 0) {
                        ++inkedInMiddleRow;
                        break;
                    }
            }
            if (width >= 32) {
                EXPECT_EQ(inkedInTopRow, 0) << width << "x" << height;
                EXPECT_GT(inkedInMiddleRow, width / 4) << width << "x" << height;
            }
            ++served;
        }
        pixmapArray.endArray();
        EXPECT_GT(served, 0);
        EXPECT_EQ(property(connection, service, path, itemInterface, QStringLiteral("ToolTip")).isValid(),
                  true);

        // The menu, read as a desktop reads it.
        const QVariant menuPath = property(connection, service, path, itemInterface, QStringLiteral("Menu"));
        ASSERT_TRUE(menuPath.isValid());
        QDBusMessage layout = QDBusMessage::createMethodCall(
            service, menuPath.value<QDBusObjectPath>().path(), QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("GetLayout"));
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = connection.call(layout, QDBus::Block, 5000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_EQ(reply.arguments().size(), 2);
        QStringList labels;
        collectLabels(reply.arguments().at(1).value<QDBusArgument>(), labels);
        for (const char* expected : {"Pick Color", "Keep Awake", "Until turned off", "4 hours",
                                     "Show Corvella", "Settings…", "Check for Updates…", "Quit Corvella"})
            EXPECT_TRUE(labels.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                      << labels.join(", ").toStdString();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("statusItemTrayTest"));
}

TEST(StatusItemTrayTest, AnX11TrayEmbedsTheIcon) {
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (trayer.isEmpty() || xwininfo.isEmpty())
        GTEST_SKIP() << "needs trayer and xwininfo";
    test::PrivateXServer display;
    test::PrivateBus bus; // no watcher on it: the icon goes to the X11 tray
    if (display.name().empty() || bus.address().isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";

    QProcess tray;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.name()));
    tray.setProcessEnvironment(environment);
    tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tray.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--height"),
                        QStringLiteral("24"), QStringLiteral("--widthtype"), QStringLiteral("request")});
    ASSERT_TRUE(tray.waitForStarted(5000));
    // The tray owns its selection once its window is mapped.
    const auto treeHasTray = [&] {
        QProcess query;
        query.setProcessEnvironment(environment);
        query.start(xwininfo, {QStringLiteral("-root"), QStringLiteral("-tree")});
        query.waitForFinished(5000);
        return query.readAllStandardOutput().contains("panel");
    };
    test::waitFor(treeHasTray, 5000);

    {
        Helper helper(display.name(), bus.address());
        ASSERT_TRUE(helper.waitForLine(QStringLiteral("started")));
        ASSERT_TRUE(helper.waitForLine(QStringLiteral("tray-window "))) << "no window for the X11 tray";
        const QString window = *helper.line(QStringLiteral("tray-window "));

        // Embedded: the tray has taken the icon's window in, away from the root window.
        QString root;
        QString parent;
        const bool embedded = test::waitFor(
            [&] {
                QProcess query;
                query.setProcessEnvironment(environment);
                query.start(xwininfo, {QStringLiteral("-id"), window, QStringLiteral("-tree")});
                query.waitForFinished(5000);
                for (const QString& text : QString::fromUtf8(query.readAllStandardOutput()).split('\n')) {
                    const QString trimmed = text.trimmed();
                    if (trimmed.startsWith(QStringLiteral("Root window id:")))
                        root = trimmed.section(QLatin1Char(' '), 3, 3);
                    if (trimmed.startsWith(QStringLiteral("Parent window id:")))
                        parent = trimmed.section(QLatin1Char(' '), 3, 3);
                }
                return !parent.isEmpty() && parent != root;
            },
            waitMilliseconds);
        EXPECT_TRUE(embedded) << "parent " << parent.toStdString() << ", root " << root.toStdString();
    }
    tray.terminate();
    if (!tray.waitForFinished(5000)) {
        tray.kill();
        tray.waitForFinished(5000);
    }
}

#include "StatusItemTrayTests.moc"
