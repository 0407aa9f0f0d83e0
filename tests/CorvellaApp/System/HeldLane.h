#pragma once

#include "Host/Executor.h"

#include <cstddef>
#include <deque>
#include <stop_token>
#include <utility>

namespace corvella::test {

// A serial lane whose work waits until the test runs it, so a test can act while a reading or a
// measurement is under way. With `holding` off it runs work at once, as the simulated executor does.
class HeldLane final : public host::SerialLane {
public:
    explicit HeldLane(bool holds = true) : holding(holds) {}

    bool holding;

    void post(host::Work work, std::stop_token stop = {}) override {
        if (holding)
            pending_.push_back({std::move(work), std::move(stop)});
        else
            work(stop);
    }
    void waitUntilIdle() override { runAll(); }
    host::TaskHandle postAfter(double, host::Work work) override {
        post(std::move(work));
        return host::TaskHandle::make();
    }

    std::size_t pendingCount() const { return pending_.size(); }
    // Runs the work held so far, and what it hands over meanwhile, in order.
    void runAll() {
        while (!pending_.empty())
            runNext();
    }
    void runNext() {
        Held next = std::move(pending_.front());
        pending_.pop_front();
        next.work(next.stop);
    }

private:
    struct Held {
        host::Work work;
        std::stop_token stop;
    };
    std::deque<Held> pending_;
};

} // namespace corvella::test
