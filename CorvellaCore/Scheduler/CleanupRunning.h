#pragma once

#include "CorvellaCore/Cleanup/JunkTarget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

// Cleans junk locations for the scheduler without the scheduler knowing how locations are found,
// measured or emptied. Calls are synchronous and report no errors; callers run them off the main
// thread.
class CleanupRunning {
public:
    struct Result {
        std::int64_t bytes = 0;           // bytes freed
        std::vector<std::string> skipped; // names of the locations not fully cleared
        bool operator==(const Result&) const = default;
    };

    virtual ~CleanupRunning() = default;

    // The locations that exist on this machine.
    virtual std::vector<JunkTarget> availableTargets() = 0;
    // Cleans the given locations.
    virtual Result clean(const std::vector<JunkTarget>& targets) = 0;
};

} // namespace corvella
