#pragma once

#include "CorvellaCore/System/NetworkRateMeter.h"
#include "CorvellaCore/System/NetworkReader.h"
#include "Host/Clock.h"
#include "Host/NetworkInterfaces.h"

#include <mutex>
#include <optional>

namespace corvella {

// The network readings of one statistics sampler over the host's interfaces. The rates compare
// each interface's 64-bit counters with this reader's previous call. The status (default route, its
// kind of link, the wireless network for a Wi-Fi link, the IPv4 address) is kept for 30 seconds
// after it was made, a disconnected one too, so a sampler reading every 2 seconds asks the system
// at most twice a minute. Calls may come from any thread, one at a time.
class SystemNetworkReader final : public NetworkReader {
public:
    // How long a status stays fresh.
    static constexpr double statusLifetimeSeconds = 30;

    SystemNetworkReader(host::NetworkInterfaces& interfaces, host::Clock& clock);

    NetworkThroughput throughputKbps() override;
    NetworkStatus status() override;

private:
    NetworkStatus readStatus() const;

    host::NetworkInterfaces& interfaces_;
    host::Clock& clock_;
    std::mutex mutex_;
    NetworkRateMeter meter_;
    std::optional<NetworkStatus> cachedStatus_;
    std::optional<Date> statusFetchedAt_;
};

} // namespace corvella
