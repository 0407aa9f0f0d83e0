/*
 * Answers a sampler's questions about network speed and link state from the host's interfaces. One
 * mutex guards both the rate meter and the kept status, so a rate call waits while another
 * thread's status call is still asking the system.
 */
#include "CorvellaApp/System/SystemNetworkReader.h"

namespace corvella {

SystemNetworkReader::SystemNetworkReader(host::NetworkInterfaces& interfaces, host::Clock& clock)
    : interfaces_(interfaces), clock_(clock) {}

NetworkThroughput SystemNetworkReader::throughputKbps() {
    std::lock_guard lock(mutex_);
    // Read under the lock, so that times reach the meter in the order in which they were taken.
    const Date now = clock_.now();
    return meter_.measure(interfaces_.byteCounters(), now);
}

NetworkStatus SystemNetworkReader::status() {
    std::lock_guard lock(mutex_);
    if (cachedStatus_ && statusFetchedAt_ &&
        clock_.now().secondsSince(*statusFetchedAt_) < statusLifetimeSeconds)
        return *cachedStatus_;
    NetworkStatus status = readStatus();
    cachedStatus_ = status;
    // Taken after the system answered, so a slow answer still stays fresh its whole lifetime.
    statusFetchedAt_ = clock_.now();
    return status;
}

NetworkStatus SystemNetworkReader::readStatus() const {
    const std::optional<std::string> interface = interfaces_.defaultRouteInterface();
    if (!interface)
        return {};
    NetworkStatus status;
    status.connected = true;
    status.type = interfaces_.hardwarePort(*interface);
    // The port name can be absent, so it is tested before it is searched.
    if (status.type && status.type->find("Wi-Fi") != std::string::npos)
        status.name = interfaces_.wirelessNetworkName(*interface);
    status.localIP = interfaces_.ipv4Address(*interface);
    return status;
}

} // namespace corvella
