#pragma once

#include <optional>
#include <string>

namespace corvella {

// Bytes received and sent per second since the reader's previous call, in KiB/s.
struct NetworkThroughput {
    double downloadKbps = 0;
    double uploadKbps = 0;

    bool operator==(const NetworkThroughput&) const = default;
};

// The machine's connection: whether it has a default route, the kind of link it goes through
// ("Wi-Fi", "Ethernet"), the name of the joined wireless network and the link's first IPv4
// address. Everything but `connected` is absent when unknown.
struct NetworkStatus {
    bool connected = false;
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<std::string> localIP;

    bool operator==(const NetworkStatus&) const = default;
};

// The network readings of one statistics sampler. Each sampler owns its own reader, because the
// rates compare with that reader's previous counters. Calls come from the sampler, one at a time,
// off the main thread.
class NetworkReader {
public:
    virtual ~NetworkReader() = default;

    // The rates since the previous call; zero on the first.
    virtual NetworkThroughput throughputKbps() = 0;
    // The connection as it is now (implementations may keep it for a while).
    virtual NetworkStatus status() = 0;
};

} // namespace corvella
