/*
 * Keeps the counters and time of the last reading and divides what each interface gained since
 * then by the time passed. Interfaces are matched by name, and their gains are added up only after
 * each has been compared with its own past.
 */
#include "CorvellaCore/System/NetworkRateMeter.h"

#include <algorithm>

namespace corvella {

namespace {

// The increase of a counter, or nothing when it went down.
std::uint64_t increase(std::uint64_t previous, std::uint64_t now) {
    return now >= previous ? now - previous : 0;
}

} // namespace

bool NetworkRateMeter::countsInterface(const std::string& name) {
    return name != "lo0" && !name.starts_with("Loopback");
}

NetworkThroughput NetworkRateMeter::measure(const std::vector<InterfaceByteCounters>& counters, Date now) {
    std::map<std::string, Totals> current;
    for (const InterfaceByteCounters& interface : counters) {
        if (!countsInterface(interface.name))
            continue;
        // A name listed twice counts once, its first entry.
        current.try_emplace(interface.name, Totals{interface.receivedBytes, interface.sentBytes});
    }

    NetworkThroughput rates;
    if (previousDate_) {
        // The floor also covers a clock that stood still or went back, so the division never meets
        // zero or a negative time.
        const double elapsed = std::max(now.secondsSince(*previousDate_), minimumIntervalSeconds);
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        for (const auto& [name, totals] : current) {
            const auto before = previous_.find(name);
            if (before == previous_.end())
                continue;
            received += increase(before->second.received, totals.received);
            sent += increase(before->second.sent, totals.sent);
        }
        // 2048000 bytes in 2 seconds give 1000 KiB/s.
        rates.downloadKbps = static_cast<double>(received) / 1024.0 / elapsed;
        rates.uploadKbps = static_cast<double>(sent) / 1024.0 / elapsed;
    }
    // Replaced whole, so an interface that is missing from one reading starts afresh when it
    // returns.
    previous_ = std::move(current);
    previousDate_ = now;
    return rates;
}

} // namespace corvella
