#pragma once

#include "Host/Executor.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace corvella::host {

class LinuxExecutor;
class Log;
class SimulatedMainQueue;

// The executor of the simulated desktop: work handed to the pool or a serial lane runs inline, at
// once, on the thread that hands it over, so a test sees its effect as soon as the call returns
// and its result arrives with the main queue's next turn, in virtual time (work handed to a lane
// for later runs once the main queue's virtual time reaches it). Work handed over while
// the same lane is running work runs after it, so a serial lane still runs one piece at a time. A
// fan-out runs its work once, on the caller. Companions run on threads of their own, as everywhere:
// their starter waits for them.
//
// A test whose work waits for the main thread (a password asked of the user while 7-Zip runs) calls
// `runOnThreads()` first: from then on the pool, new lanes and fan-outs run on real threads.
class SimulatedExecutor final : public Executor {
public:
    // Work handed to a serial lane for later waits for its time on `timers`.
    SimulatedExecutor(Log& log, SimulatedMainQueue& timers);
    ~SimulatedExecutor() override;
    SimulatedExecutor(const SimulatedExecutor&) = delete;
    SimulatedExecutor& operator=(const SimulatedExecutor&) = delete;

    Lane& pool() override;
    std::size_t poolSize() const override;
    std::shared_ptr<SerialLane> serialLane(std::string name) override;
    void fanOut(std::size_t helpers, const std::function<void()>& work) override;
    Companion companion(std::string name, Work work) override;
    void requestStop() override;

    void runOnThreads();
    bool runsOnThreads() const;
    bool isStopRequested() const { return stopping_.stop_requested(); }
    // The names of the serial lanes made, in order.
    std::vector<std::string> lanesMade() const;
    // Pieces of work run inline so far.
    std::size_t inlineRuns() const;

    class InlineLane;

private:
    class PoolLane;

    Log& log_;
    SimulatedMainQueue& timers_;
    std::stop_source stopping_;
    std::shared_ptr<std::atomic<std::size_t>> inlineRuns_ = std::make_shared<std::atomic<std::size_t>>(0);
    std::unique_ptr<InlineLane> inlinePool_;
    std::unique_ptr<PoolLane> pool_;
    mutable std::mutex mutex_;
    std::unique_ptr<LinuxExecutor> threads_;
    std::vector<std::string> lanesMade_;
};

} // namespace corvella::host
