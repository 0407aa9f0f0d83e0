#pragma once

#include "CorvellaCore/System/ProcessListProvider.h"
#include "CorvellaCore/System/ProcessListSampler.h"
#include "Host/Clock.h"
#include "Host/ProcessTable.h"

#include <mutex>

namespace corvella {

// The machine's process list over the host's process table: every process whose accounting can be
// read, in the order the system lists them, with its share of the processor since this service's
// previous listing. A process that cannot be read is neither listed nor remembered. Calls may come
// from any thread, one at a time.
class ProcessListService final : public ProcessListProvider {
public:
    ProcessListService(host::ProcessTable& table, host::Clock& clock);

    std::vector<ProcessUsage> processUsages() override;

private:
    host::ProcessTable& table_;
    host::Clock& clock_;
    std::mutex mutex_;
    ProcessListSampler sampler_;
};

} // namespace corvella
