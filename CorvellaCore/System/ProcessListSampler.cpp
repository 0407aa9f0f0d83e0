/*
 * Turns cumulative processor times into percentages by subtracting the times kept from the
 * previous call. Each call looks up the old map while filling a new one, then stores the new map
 * and the date together, so the next difference and its interval cover the same span.
 */
#include "CorvellaCore/System/ProcessListSampler.h"

#include <algorithm>

namespace corvella {

std::string ProcessListSampler::fallbackName(std::int32_t pid) {
    return "pid " + std::to_string(pid);
}

std::vector<ProcessUsage> ProcessListSampler::sample(const std::vector<ProcessReading>& readings, Date now,
                                                     int processorCount) {
    std::optional<double> interval;
    // The floor also keeps a zero or negative interval out of the division below.
    if (previousSampleDate_)
        interval = std::max(now.secondsSince(*previousSampleDate_), minimumIntervalSeconds);
    const double processors = std::max(processorCount, 1);
    constexpr double bytesPerMiB = 1'048'576.0;
    constexpr double nanosecondsPerSecond = 1e9;

    std::unordered_map<std::int32_t, std::uint64_t> times;
    std::vector<ProcessUsage> usages;
    usages.reserve(readings.size());
    for (const ProcessReading& reading : readings) {
        if (reading.pid <= 0)
            continue;
        times.insert_or_assign(reading.pid, reading.cpuNanoseconds);
        double share = 0;
        if (interval) {
            const auto previous = previousCPUTimes_.find(reading.pid);
            // Checked before the unsigned subtraction, which would wrap. 0.5 s more over 2 s on 4
            // processors gives 6.25.
            if (previous != previousCPUTimes_.end() && previous->second <= reading.cpuNanoseconds)
                share = static_cast<double>(reading.cpuNanoseconds - previous->second) /
                        nanosecondsPerSecond / *interval / processors * 100.0;
        }
        usages.push_back(ProcessUsage{reading.pid, reading.name.value_or(fallbackName(reading.pid)), share,
                                      static_cast<double>(reading.residentBytes) / bytesPerMiB});
    }
    // Replacing the whole map also drops processes that have ended.
    previousCPUTimes_ = std::move(times);
    previousSampleDate_ = now;
    return usages;
}

} // namespace corvella
