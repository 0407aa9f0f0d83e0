#pragma once

#include "Host/Executor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <stop_token>
#include <utility>

namespace corvella::test {

// A lane whose work waits until the test runs it, as a worker thread would run it later, so what
// the main thread does before and after that work can be told apart. Work runs on the test's
// thread, in the order it was handed over, with the token it was handed over with.
class HeldLane final : public host::SerialLane {
public:
    void post(host::Work work, std::stop_token stop = {}) override {
        held_.emplace_back(std::move(work), std::move(stop));
        ++handedOver_;
    }
    // Runs everything held (see runAll): nothing waits on a test's thread.
    void waitUntilIdle() override { runAll(); }
    // Not held for later: a test that needs it says so.
    host::TaskHandle postAfter(double seconds, host::Work work) override {
        ADD_FAILURE() << "HeldLane does not hold work for " << seconds << " s";
        post(std::move(work));
        return {};
    }

    // The pieces held now, and all those handed over so far (run or not).
    std::size_t size() const { return held_.size(); }
    std::size_t handedOver() const { return handedOver_; }
    bool empty() const { return held_.empty(); }
    // Runs the piece held longest.
    void runNext() {
        if (held_.empty()) {
            ADD_FAILURE() << "no work is held";
            return;
        }
        auto [work, stop] = std::move(held_.front());
        held_.pop_front();
        work(stop);
    }
    // Runs every piece held, including what they hand over meanwhile.
    void runAll() {
        while (!held_.empty())
            runNext();
    }

private:
    std::deque<std::pair<host::Work, std::stop_token>> held_;
    std::size_t handedOver_ = 0;
};

} // namespace corvella::test
