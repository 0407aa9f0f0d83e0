#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/NetworkReader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The byte counters of one network interface since it appeared, as the kernel keeps them.
struct InterfaceByteCounters {
    std::string name;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;

    bool operator==(const InterfaceByteCounters&) const = default;
};

// Turns successive readings of the interfaces' byte counters into transfer rates. Each interface
// is compared with its own previous counters, never a sum with a sum: an interface that appeared
// since the previous reading adds nothing yet, and one that went away takes nothing off the others.
// A counter that went down (the interface was made anew, or the counter wrapped) adds nothing for
// that interval instead of a negative or absurd figure. One meter per sampler; not thread-safe.
class NetworkRateMeter {
public:
    // Below this, the time between two readings counts as this many seconds.
    static constexpr double minimumIntervalSeconds = 0.1;

    // Whether an interface's traffic counts: the loopback interfaces "lo0" and "Loopback…" never
    // do (a prefix of "lo" alone is not enough: "lo1" counts).
    static bool countsInterface(const std::string& name);

    // The rates in KiB/s since the previous call, (0, 0) on the first; the counters and the time
    // are kept for the next call in every case.
    NetworkThroughput measure(const std::vector<InterfaceByteCounters>& counters, Date now);

private:
    struct Totals {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
    };
    std::optional<Date> previousDate_;
    std::map<std::string, Totals> previous_;
};

} // namespace corvella
