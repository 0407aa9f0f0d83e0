#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/ProcessUsage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvella {

// What was read of one process for a listing.
struct ProcessReading {
    std::int32_t pid = 0;
    // User plus system processor time since the process started, nanoseconds.
    std::uint64_t cpuNanoseconds = 0;
    std::uint64_t residentBytes = 0;
    // Absent when it could not be read.
    std::optional<std::string> name;

    bool operator==(const ProcessReading&) const = default;
};

// Turns successive readings of the processes into the process list: each process's share of the
// whole machine's processor time since the previous listing and its resident memory. A share is 0
// on the first listing, for a process not seen before, and for one whose time went down (its id was
// taken by a new process); it is neither clamped nor rounded. One sampler per holder; not
// thread-safe.
class ProcessListSampler {
public:
    // Below this, the time between two listings counts as this many seconds.
    static constexpr double minimumIntervalSeconds = 0.1;

    // The list in the order of `readings` (ids 0 and below are left out). Every call replaces the
    // remembered times, even with an empty list, and remembers `now` as the listing's time.
    std::vector<ProcessUsage> sample(const std::vector<ProcessReading>& readings, Date now,
                                     int processorCount);

    // The name a process without a readable name is listed under: "pid " and its id.
    static std::string fallbackName(std::int32_t pid);

private:
    std::unordered_map<std::int32_t, std::uint64_t> previousCPUTimes_;
    std::optional<Date> previousSampleDate_;
};

} // namespace corvella
