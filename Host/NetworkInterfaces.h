#pragma once

#include "CorvellaCore/System/NetworkRateMeter.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// The machine's network interfaces as the system reports them now: their byte counters, the
// default route, what kind of link an interface is, the wireless network it joined and its IPv4
// address. Every answer is read afresh; nothing runs a program. Safe to call from any thread, as
// samplers run off the main thread; an answer may take up to a second or so when it has to ask
// another service.
class NetworkInterfaces {
public:
    virtual ~NetworkInterfaces() = default;

    // The 64-bit byte counters of every interface but the loopback ones, in name order; empty when
    // they cannot be read.
    virtual std::vector<InterfaceByteCounters> byteCounters() const = 0;
    // The interface of the default route; absent when the machine has none.
    virtual std::optional<std::string> defaultRouteInterface() const = 0;
    // The kind of link of `interface` as the system names it ("Wi-Fi", "Ethernet"); absent when it
    // is neither or unknown.
    virtual std::optional<std::string> hardwarePort(const std::string& interface) const = 0;
    // The name of the wireless network `interface` has joined; absent when it has joined none or
    // no one can tell.
    virtual std::optional<std::string> wirelessNetworkName(const std::string& interface) const = 0;
    // The first IPv4 address of `interface` in dotted form; absent when it has none.
    virtual std::optional<std::string> ipv4Address(const std::string& interface) const = 0;
};

} // namespace corvella::host
