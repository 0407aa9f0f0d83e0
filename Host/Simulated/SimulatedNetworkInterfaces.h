/*
 * Declares a scripted network in which setters replace the state that the const queries read.
 * Interface facts are kept by name in a map, apart from the byte counters and the default route,
 * so the test must keep the names consistent between them.
 */
#pragma once

#include "Host/NetworkInterfaces.h"

#include <map>
#include <mutex>

namespace corvella::host {

// A network the test lays out; it counts how often each question was asked. Tests may change it
// while a sampler reads on another thread.
class SimulatedNetworkInterfaces final : public NetworkInterfaces {
public:
    std::vector<InterfaceByteCounters> byteCounters() const override;
    std::optional<std::string> defaultRouteInterface() const override;
    std::optional<std::string> hardwarePort(const std::string& interface) const override;
    std::optional<std::string> wirelessNetworkName(const std::string& interface) const override;
    std::optional<std::string> ipv4Address(const std::string& interface) const override;

    // Each fact can be missing on its own, as for a wired interface with an address but no
    // wireless network.
    struct Link {
        std::optional<std::string> port;
        std::optional<std::string> wirelessNetwork;
        std::optional<std::string> ipv4Address;
    };

    void setByteCounters(std::vector<InterfaceByteCounters> counters);
    void setDefaultRoute(std::optional<std::string> interface);
    void setLink(const std::string& interface, Link link);

    // Counts calls, including those answered with nullopt.
    struct Asked {
        int byteCounters = 0;
        int defaultRoute = 0;
        int hardwarePort = 0;
        int wirelessNetwork = 0;
        int ipv4Address = 0;
    };
    Asked asked() const;

private:
    // Guards all the fields below; mutable so that const queries can lock it.
    mutable std::mutex mutex_;
    std::vector<InterfaceByteCounters> counters_;
    std::optional<std::string> defaultRoute_;
    std::map<std::string, Link> links_;
    mutable Asked asked_;
};

} // namespace corvella::host
