/*
 * Answers network questions from what the test last set, and counts each question as it is asked.
 * Every method takes the one mutex, so a sampler on another thread sees a value from before or
 * after a change, not half of one. Answers are copies and stay valid when the test changes the
 * network later.
 */
#include "Host/Simulated/SimulatedNetworkInterfaces.h"

namespace corvella::host {

std::vector<InterfaceByteCounters> SimulatedNetworkInterfaces::byteCounters() const {
    std::lock_guard lock(mutex_);
    // The count rises in a const method, so `asked_` is mutable.
    ++asked_.byteCounters;
    return counters_;
}

std::optional<std::string> SimulatedNetworkInterfaces::defaultRouteInterface() const {
    std::lock_guard lock(mutex_);
    ++asked_.defaultRoute;
    return defaultRoute_;
}

std::optional<std::string> SimulatedNetworkInterfaces::hardwarePort(const std::string& interface) const {
    std::lock_guard lock(mutex_);
    ++asked_.hardwarePort;
    const auto link = links_.find(interface);
    // An interface that was never set and one set without a port both answer nullopt.
    return link == links_.end() ? std::nullopt : link->second.port;
}

std::optional<std::string>
SimulatedNetworkInterfaces::wirelessNetworkName(const std::string& interface) const {
    std::lock_guard lock(mutex_);
    ++asked_.wirelessNetwork;
    const auto link = links_.find(interface);
    return link == links_.end() ? std::nullopt : link->second.wirelessNetwork;
}

std::optional<std::string> SimulatedNetworkInterfaces::ipv4Address(const std::string& interface) const {
    std::lock_guard lock(mutex_);
    ++asked_.ipv4Address;
    const auto link = links_.find(interface);
    return link == links_.end() ? std::nullopt : link->second.ipv4Address;
}

void SimulatedNetworkInterfaces::setByteCounters(std::vector<InterfaceByteCounters> counters) {
    std::lock_guard lock(mutex_);
    counters_ = std::move(counters);
}

void SimulatedNetworkInterfaces::setDefaultRoute(std::optional<std::string> interface) {
    std::lock_guard lock(mutex_);
    defaultRoute_ = std::move(interface);
}

void SimulatedNetworkInterfaces::setLink(const std::string& interface, Link link) {
    std::lock_guard lock(mutex_);
    // Replaces the whole link: setting one with only a port drops an address given earlier.
    links_[interface] = std::move(link);
}

SimulatedNetworkInterfaces::Asked SimulatedNetworkInterfaces::asked() const {
    std::lock_guard lock(mutex_);
    // Copied under the lock, so all the counts belong to the same moment.
    return asked_;
}

} // namespace corvella::host
