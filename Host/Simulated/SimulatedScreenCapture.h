#pragma once

#include "Host/ScreenCapture.h"

#include <functional>
#include <vector>

namespace corvella::host {

// The screen-capture permission as the test sets it. Content queries wait until the test finishes them.
class SimulatedScreenCapture final : public ScreenCapture {
public:
    bool preflight() override { return granted; }
    bool request() override {
        ++requestCount;
        return granted;
    }
    void queryShareableContent(std::function<void()> finished) override {
        ++queryCount;
        pendingQueries_.push_back(std::move(finished));
    }

    // Finishes every pending content query (successfully or not: callers cannot tell).
    std::size_t finishQueries() {
        auto pending = std::move(pendingQueries_);
        pendingQueries_.clear();
        for (auto& finished : pending)
            finished();
        return pending.size();
    }

    bool granted = false;
    int requestCount = 0;
    int queryCount = 0;

private:
    std::vector<std::function<void()>> pendingQueries_;
};

} // namespace corvella::host
