#pragma once

#include "Host/NetworkInterfaces.h"

#include <QDBusConnection>

#include <filesystem>
#include <optional>

namespace corvella::host {

// The network of this Linux machine, read without running any program:
// - byte counters: /sys/class/net/<if>/statistics/rx_bytes and tx_bytes (64-bit), every interface
//   but those flagged loopback (IFF_LOOPBACK in "flags");
// - default route: /proc/net/route, the up route to 0.0.0.0/0 of the lowest metric;
// - kind of link: "Wi-Fi" when /sys/class/net/<if> has "wireless" or "phy80211", "Ethernet" for
//   hardware type 1 with a "device" link;
// - wireless network: NetworkManager on the system bus (the device of the interface, its active
//   access point, that point's Ssid), each call bounded by a short time-out; absent where
//   NetworkManager does not run, and an Ssid that is not UTF-8 counts as none;
// - IPv4 address: getifaddrs, the first AF_INET entry of the interface.
class LinuxNetworkInterfaces final : public NetworkInterfaces {
public:
    // How long one call to NetworkManager may take.
    static constexpr int busTimeoutMs = 500;

    // `root` is where /proc and /sys are found: "/" on a running system, a made-up tree in tests.
    // Without `systemBus`, the system bus is connected when first needed.
    explicit LinuxNetworkInterfaces(std::filesystem::path root = "/",
                                    std::optional<QDBusConnection> systemBus = std::nullopt);

    std::vector<InterfaceByteCounters> byteCounters() const override;
    std::optional<std::string> defaultRouteInterface() const override;
    std::optional<std::string> hardwarePort(const std::string& interface) const override;
    std::optional<std::string> wirelessNetworkName(const std::string& interface) const override;
    std::optional<std::string> ipv4Address(const std::string& interface) const override;

private:
    std::filesystem::path root_;
    std::optional<QDBusConnection> systemBus_;
};

} // namespace corvella::host
