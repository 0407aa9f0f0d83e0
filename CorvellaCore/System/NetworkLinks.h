#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvella::NetworkLinks {

// The interface of the default route in the text of /proc/net/route: among the lines that are up
// (flag 0x1) with destination and mask 0.0.0.0, the one of the lowest metric, the first of equals.
// Absent when there is none or the text is not a route table. Malformed lines are passed over.
std::optional<std::string> defaultRouteInterface(std::string_view procNetRoute);

// What the kernel tells of a link, from /sys/class/net/<interface>.
struct LinkFacts {
    // A "wireless" folder or a "phy80211" link is there.
    bool wireless = false;
    // The ARP hardware type from "type" (1 is Ethernet); absent when unreadable.
    std::optional<int> hardwareType;
    // A "device" link is there: the interface sits on hardware, not a virtual device.
    bool hasDevice = false;

    bool operator==(const LinkFacts&) const = default;
};

// The hardware port's name: "Wi-Fi" for a wireless link, "Ethernet" for an Ethernet link on a
// device, and nothing for the rest (bridges, tunnels, virtual links).
std::optional<std::string> hardwarePort(const LinkFacts& link);

} // namespace corvella::NetworkLinks
