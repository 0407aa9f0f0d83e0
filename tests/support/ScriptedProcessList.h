#pragma once

#include "CorvellaCore/System/ProcessListProvider.h"

#include <atomic>
#include <vector>

namespace corvella::test {

// A sampler of the running processes that answers every call with the listing a test sets, and
// counts the calls.
class ScriptedProcessList final : public ProcessListProvider {
public:
    std::vector<ProcessUsage> processUsages() override {
        ++calls;
        return listing;
    }

    std::vector<ProcessUsage> listing;
    std::atomic<int> calls = 0;
};

} // namespace corvella::test
