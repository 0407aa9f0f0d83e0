/*
 * Collects one reading for each readable process and lets the sampler turn them into usages. The
 * lock spans the whole pass, because the sampler carries counters from one listing to the next.
 */
#include "CorvellaApp/System/ProcessListService.h"

namespace corvella {

ProcessListService::ProcessListService(host::ProcessTable& table, host::Clock& clock)
    : table_(table), clock_(clock) {}

std::vector<ProcessUsage> ProcessListService::processUsages() {
    std::lock_guard lock(mutex_);
    // The listing's time is taken before the processes are read.
    const Date now = clock_.now();
    const int processors = table_.activeProcessorCount();
    std::vector<ProcessReading> readings;
    const std::vector<std::int32_t> ids = table_.processIds();
    readings.reserve(ids.size());
    for (const std::int32_t pid : ids) {
        if (pid <= 0)
            continue;
        const std::optional<host::ProcessTable::TaskInfo> info = table_.taskInfo(pid);
        // A process may end between the listing of the ids and this read.
        if (!info)
            continue;
        readings.push_back(
            ProcessReading{pid, info->cpuNanoseconds, info->residentBytes, table_.processName(pid)});
    }
    return sampler_.sample(readings, now, processors);
}

} // namespace corvella
