// Qt's headers first: moc reads this file for its stand-ins and cannot get through the standard
// library's <compare> unless Qt's own headers came before it.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>

#include "Host/Linux/DBus/LinuxNetworkInterfaces.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace corvella;

namespace {

// A made-up machine: a wired link on a device that carries the default route, a Wi-Fi link, the
// loopback link, a bridge without a device, and a tunnel whose counters cannot be read. The route
// table is the one this kind of machine's kernel writes.
void writeNetwork(const test::TemporaryDirectory& root) {
    auto link = [&](const std::string& name, const std::string& flags, const std::string& type,
                    const std::string& received, const std::string& sent) {
        const std::string folder = "sys/class/net/" + name + "/";
        root.write(folder + "flags", flags + "\n");
        root.write(folder + "type", type + "\n");
        if (!received.empty())
            root.write(folder + "statistics/rx_bytes", received + "\n");
        if (!sent.empty())
            root.write(folder + "statistics/tx_bytes", sent + "\n");
    };
    link("eth0", "0x1003", "1", "88671203", "1204");
    std::filesystem::create_directories(root.file("devices/virtio2"));
    std::filesystem::create_directory_symlink(root.file("devices/virtio2"),
                                              root.file("sys/class/net/eth0/device"));
    link("wlan0", "0x1003", "1", "18446744073709551000", "4294967296");
    std::filesystem::create_directories(root.file("sys/class/net/wlan0/wireless"));
    std::filesystem::create_directories(root.file("sys/class/net/wlan0/device"));
    link("lo", "0x9", "772", "5000", "5000");
    link("br0", "0x1003", "1", "10", "20");
    link("tun0", "0x1091", "65534", "", "7");
    root.write("proc/net/route",
               "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
               "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
               "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
               "eth0\t000200C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n");
}

// The tests never ask the machine's NetworkManager: they give a connection that is not connected,
// or one to a private bus.
TEST(LinuxNetworkInterfacesTest, ReadsCountersRouteAndLinksOfAMadeUpMachine) {
    test::TemporaryDirectory root;
    writeNetwork(root);
    const host::LinuxNetworkInterfaces network(root.path(),
                                               QDBusConnection(QStringLiteral("corvella-no-bus")));

    // In name order, the loopback link left out by its flag, full 64-bit counts.
    EXPECT_EQ(network.byteCounters(), (std::vector<InterfaceByteCounters>{
                                          {"br0", 10, 20},
                                          {"eth0", 88671203, 1204},
                                          {"wlan0", 18446744073709551000ull, 4294967296ull},
                                      }));
    EXPECT_EQ(network.defaultRouteInterface(), "eth0");
    EXPECT_EQ(network.hardwarePort("eth0"), "Ethernet");
    EXPECT_EQ(network.hardwarePort("wlan0"), "Wi-Fi");
    EXPECT_EQ(network.hardwarePort("br0"), std::nullopt);
    EXPECT_EQ(network.hardwarePort("tun0"), std::nullopt);
    EXPECT_EQ(network.hardwarePort("missing0"), std::nullopt);
    // Names are never paths.
    EXPECT_EQ(network.hardwarePort("../net/eth0"), std::nullopt);
    EXPECT_EQ(network.hardwarePort(".."), std::nullopt);
    // No bus: no network name, and no failure.
    EXPECT_EQ(network.wirelessNetworkName("wlan0"), std::nullopt);

    // Every call reads afresh.
    root.write("proc/net/route",
               "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n");
    EXPECT_EQ(network.defaultRouteInterface(), std::nullopt);
}

TEST(LinuxNetworkInterfacesTest, AnswersNothingWhereTheFilesAreMissingOrMalformed) {
    test::TemporaryDirectory root;
    root.write("sys/class/net/eth0/statistics/rx_bytes", "lots\n");
    root.write("sys/class/net/eth0/statistics/tx_bytes", "12\n");
    root.write("sys/class/net/eth1/statistics/rx_bytes", "-5\n");
    root.write("sys/class/net/eth1/statistics/tx_bytes", "12\n");
    root.write("sys/class/net/eth2/flags", "garbage\n"); // unreadable flags: counted
    root.write("sys/class/net/eth2/statistics/rx_bytes", "1\n");
    root.write("sys/class/net/eth2/statistics/tx_bytes", "2\n");
    root.write("sys/class/net/eth2/type", "99999999999999999999\n");
    root.write("proc/net/route", "\x01\x02 not a table");
    const host::LinuxNetworkInterfaces network(root.path(),
                                               QDBusConnection(QStringLiteral("corvella-no-bus")));
    EXPECT_EQ(network.byteCounters(), (std::vector<InterfaceByteCounters>{{"eth2", 1, 2}}));
    EXPECT_EQ(network.defaultRouteInterface(), std::nullopt);
    EXPECT_EQ(network.hardwarePort("eth2"), std::nullopt);

    test::TemporaryDirectory empty;
    const host::LinuxNetworkInterfaces nothing(empty.path(),
                                               QDBusConnection(QStringLiteral("corvella-no-bus")));
    EXPECT_TRUE(nothing.byteCounters().empty());
    EXPECT_EQ(nothing.defaultRouteInterface(), std::nullopt);
}

TEST(LinuxNetworkInterfacesTest, ReadsThisMachinesInterfaces) {
    const host::LinuxNetworkInterfaces network("/", QDBusConnection(QStringLiteral("corvella-no-bus")));
    // The loopback link always has its address, and is never counted.
    EXPECT_EQ(network.ipv4Address("lo"), "127.0.0.1");
    EXPECT_EQ(network.ipv4Address("no-such-link"), std::nullopt);
    for (const InterfaceByteCounters& counters : network.byteCounters())
        EXPECT_NE(counters.name, "lo");
}

// Stand-ins for NetworkManager's objects: the manager finds devices by interface name, a device
// names its active access point, an access point has its Ssid.
class FakeNetworkManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
public:
    // Milliseconds the manager takes to answer.
    unsigned long delayMs = 0;

public slots:
    QDBusObjectPath GetDeviceByIpIface(const QString& iface) {
        if (delayMs)
            QThread::msleep(delayMs);
        if (iface == QStringLiteral("wlan0"))
            return QDBusObjectPath(QStringLiteral("/org/freedesktop/NetworkManager/Devices/3"));
        if (iface == QStringLiteral("wlan1"))
            return QDBusObjectPath(QStringLiteral("/org/freedesktop/NetworkManager/Devices/4"));
        sendErrorReply(QStringLiteral("org.freedesktop.NetworkManager.UnknownDevice"),
                       QStringLiteral("No device"));
        return {};
    }
};

class FakeWirelessDevice final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Device.Wireless")
    Q_PROPERTY(QDBusObjectPath ActiveAccessPoint READ activeAccessPoint)
public:
    explicit FakeWirelessDevice(QString accessPoint) : accessPoint_(std::move(accessPoint)) {}
    QDBusObjectPath activeAccessPoint() const { return QDBusObjectPath(accessPoint_); }

private:
    QString accessPoint_;
};

class FakeAccessPoint final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.AccessPoint")
    Q_PROPERTY(QByteArray Ssid READ ssid)
public:
    QByteArray ssid() const { return ssid_; }
    QByteArray ssid_;
};

TEST(LinuxNetworkInterfacesTest, AsksNetworkManagerForTheWirelessNetworkWithATimeOut) {
    test::PrivateBus bus(test::PrivateBus::Kind::system);
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-network-client"));
    QDBusConnection service =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-network-manager"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(service.isConnected());
    {
        const host::LinuxNetworkInterfaces network("/", client);
        // NetworkManager does not run: no name.
        EXPECT_EQ(network.wirelessNetworkName("wlan0"), std::nullopt);

        // The calls block, so the stand-ins answer from a thread of their own.
        QThread serviceThread;
        serviceThread.start();
        FakeNetworkManager manager;
        FakeWirelessDevice joined(QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/7"));
        FakeWirelessDevice notJoined(QStringLiteral("/"));
        FakeAccessPoint accessPoint;
        accessPoint.ssid_ = QByteArrayLiteral("Caf\xc3\xa9 Hanoi");
        for (QObject* object : std::initializer_list<QObject*>{&manager, &joined, &notJoined, &accessPoint})
            object->moveToThread(&serviceThread);
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/NetworkManager"), &manager,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/NetworkManager/Devices/3"),
                                           &joined, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/NetworkManager/Devices/4"),
                                           &notJoined, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/7"),
                                           &accessPoint, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.NetworkManager")));

        EXPECT_EQ(network.wirelessNetworkName("wlan0"), "Café Hanoi");
        // A device that joined no network, and an interface NetworkManager does not know.
        EXPECT_EQ(network.wirelessNetworkName("wlan1"), std::nullopt);
        EXPECT_EQ(network.wirelessNetworkName("eth9"), std::nullopt);
        // A name that is not UTF-8 is no name, and neither is an empty one.
        accessPoint.ssid_ = QByteArrayLiteral("\xff\xfe\x01");
        EXPECT_EQ(network.wirelessNetworkName("wlan0"), std::nullopt);
        accessPoint.ssid_.clear();
        EXPECT_EQ(network.wirelessNetworkName("wlan0"), std::nullopt);
        // A NetworkManager that hangs is given up on instead of holding the sampler.
        accessPoint.ssid_ = QByteArrayLiteral("Slow");
        manager.delayMs = 3 * host::LinuxNetworkInterfaces::busTimeoutMs;
        EXPECT_EQ(network.wirelessNetworkName("wlan0"), std::nullopt);

        service.unregisterService(QStringLiteral("org.freedesktop.NetworkManager"));
        for (const char* path :
             {"/org/freedesktop/NetworkManager", "/org/freedesktop/NetworkManager/Devices/3",
              "/org/freedesktop/NetworkManager/Devices/4", "/org/freedesktop/NetworkManager/AccessPoint/7"})
            service.unregisterObject(QString::fromLatin1(path));
        serviceThread.quit();
        serviceThread.wait();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-network-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-network-manager"));
}

} // namespace

#include "LinuxNetworkInterfacesTests.moc"
