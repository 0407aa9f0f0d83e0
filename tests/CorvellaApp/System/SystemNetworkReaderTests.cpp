#include "CorvellaApp/System/SystemNetworkReader.h"
#include "Host/Simulated/SimulatedClock.h"
#include "Host/Simulated/SimulatedNetworkInterfaces.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using Link = host::SimulatedNetworkInterfaces::Link;

TEST(SystemNetworkReaderTest, MeasuresRatesAgainstItsOwnPreviousCall) {
    host::SimulatedClock clock;
    host::SimulatedNetworkInterfaces network;
    network.setByteCounters({{"eth0", 1'000, 0}, {"lo0", 0, 0}});
    SystemNetworkReader reader(network, clock);
    SystemNetworkReader other(network, clock);

    EXPECT_EQ(reader.throughputKbps(), (NetworkThroughput{0, 0}));
    clock.advance(2);
    network.setByteCounters({{"eth0", 3'048, 4'096}, {"lo0", 1'000'000, 0}});
    EXPECT_EQ(reader.throughputKbps(), (NetworkThroughput{1, 2}));
    // Another reader has counters of its own: its first call.
    EXPECT_EQ(other.throughputKbps(), (NetworkThroughput{0, 0}));
    EXPECT_EQ(network.asked().byteCounters, 3);
}

TEST(SystemNetworkReaderTest, KeepsTheStatusForThirtySeconds) {
    host::SimulatedClock clock;
    host::SimulatedNetworkInterfaces network;
    network.setDefaultRoute("wlan0");
    network.setLink("wlan0", Link{"Wi-Fi", "Home", "192.168.1.20"});
    network.setLink("eth0", Link{"Ethernet", "never asked", "10.0.0.5"});
    SystemNetworkReader reader(network, clock);

    const Date made = clock.now();
    const NetworkStatus wifi{true, "Wi-Fi", "Home", "192.168.1.20"};
    EXPECT_EQ(reader.status(), wifi);
    EXPECT_EQ(network.asked().defaultRoute, 1);

    // The route changed, but a status made 29.9 s ago is still given as it is.
    network.setDefaultRoute("eth0");
    clock.setNow(made.addingSeconds(29.9));
    EXPECT_EQ(reader.status(), wifi);
    EXPECT_EQ(network.asked().defaultRoute, 1);

    // At 30 s it is made anew. A port that is no Wi-Fi port is never asked for a network name.
    clock.setNow(made.addingSeconds(30));
    EXPECT_EQ(reader.status(), (NetworkStatus{true, "Ethernet", std::nullopt, "10.0.0.5"}));
    EXPECT_EQ(network.asked().defaultRoute, 2);
    EXPECT_EQ(network.asked().wirelessNetwork, 1);

    // No default route: not connected, nothing else asked, and that too is kept for 30 s.
    network.setDefaultRoute(std::nullopt);
    clock.advance(30);
    EXPECT_EQ(reader.status(), NetworkStatus{});
    network.setDefaultRoute("eth0");
    clock.advance(29);
    EXPECT_EQ(reader.status(), NetworkStatus{});
    const auto asked = network.asked();
    EXPECT_EQ(asked.defaultRoute, 3);
    EXPECT_EQ(asked.hardwarePort, 2);
    EXPECT_EQ(asked.ipv4Address, 2);
}

TEST(SystemNetworkReaderTest, AWiFiLinkThatJoinedNoNetworkIsConnectedWithoutAName) {
    host::SimulatedClock clock;
    host::SimulatedNetworkInterfaces network;
    network.setDefaultRoute("wlan0");
    network.setLink("wlan0", Link{"Wi-Fi", std::nullopt, std::nullopt});
    SystemNetworkReader reader(network, clock);
    EXPECT_EQ(reader.status(), (NetworkStatus{true, "Wi-Fi", std::nullopt, std::nullopt}));
    EXPECT_EQ(network.asked().wirelessNetwork, 1);

    // A route through a link the system cannot name: connected, no port, no network name asked.
    network.setDefaultRoute("tun0");
    clock.advance(30);
    EXPECT_EQ(reader.status(), (NetworkStatus{true, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(network.asked().wirelessNetwork, 1);
}

} // namespace
} // namespace corvella
