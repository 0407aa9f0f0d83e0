#pragma once

#include "CorvellaCore/System/ProcessUsage.h"

#include <vector>

namespace corvella {

// A sampler of the running processes. The shares compare with the provider's previous listing,
// so each holder owns its own. Calls are synchronous; callers run them off the main thread.
class ProcessListProvider {
public:
    virtual ~ProcessListProvider() = default;

    virtual std::vector<ProcessUsage> processUsages() = 0;
};

} // namespace corvella
