#pragma once

#include "Host/MainQueue.h"
#include "Host/Simulated/SimulatedClock.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace corvella::host {

// A manual main queue in virtual time. Nothing runs until the test calls `runUntilIdle()` or
// `advance(seconds)`; delays are measured on the simulated clock's continuous uptime.
class SimulatedMainQueue final : public MainQueue {
public:
    explicit SimulatedMainQueue(SimulatedClock& clock) : clock_(clock) {}

    void post(std::function<void()> work) override;
    TaskHandle postAfter(double seconds, std::function<void()> work) override;
    TaskHandle repeating(double intervalSeconds, std::function<void()> work) override;
    // The wait of a simulated serial lane named `lane` for work handed to it for later: kept in this
    // queue's virtual time like `postAfter`, and listed as the lane's, not the main thread's.
    TaskHandle postAfterOnLane(std::string lane, double seconds, std::function<void()> work);

    // A piece of work waiting to run.
    struct Pending {
        double dueIn;     // seconds from now
        bool repeats;
        std::string lane; // empty: the main thread's own
        bool operator==(const Pending&) const = default;
    };
    // What is waiting, soonest first.
    std::vector<Pending> pending() const;

    // Runs every piece of work that is due now, including work that it posts for now.
    // Returns the number of pieces run.
    std::size_t runUntilIdle();
    // Moves virtual time forward by `seconds`, running each piece of work at its due time.
    std::size_t advance(double seconds);
    // Pieces of work not yet run or cancelled.
    std::size_t pendingCount() const;
    // Seconds until the next piece of work is due, or a negative number when none is pending.
    double secondsUntilNext() const;

private:
    struct Entry {
        double due;
        std::uint64_t sequence;
        double interval; // 0 for work that runs once
        TaskHandle handle;
        std::function<void()> work;
        std::string lane;
    };

    TaskHandle enqueue(double delay, double interval, std::function<void()> work, std::string lane = {});
    bool runNextDueBy(double limit);

    SimulatedClock& clock_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t nextSequence_ = 0;
};

} // namespace corvella::host
