/*
 * Runs pool and serial-lane work inline on the posting thread until `runOnThreads` creates a
 * LinuxExecutor, which then takes over the pool, fan-outs and serial lanes made from then on. A
 * lane made before the switch stays inline. The inline lanes share one run counter, one stop token
 * and the main queue's timers, while `mutex_` guards `threads_` and the list of lane names.
 */
#include "Host/Simulated/SimulatedExecutor.h"

#include "Host/Linux/LinuxExecutor.h"
#include "Host/Log.h"
#include "Host/Simulated/SimulatedMainQueue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <stdexcept>
#include <thread>

namespace corvella::host {

// Runs its work on the thread that hands it over; work handed over while a piece runs waits for it.
// Work handed over for later waits on the main queue's virtual time and then runs as if just handed
// over.
class SimulatedExecutor::InlineLane final : public SerialLane, public std::enable_shared_from_this<InlineLane> {
public:
    InlineLane(std::string name, std::stop_token stopping, Log& log,
               std::shared_ptr<std::atomic<std::size_t>> runs, SimulatedMainQueue& timers)
        : name_(std::move(name)), stopping_(std::move(stopping)), log_(log), runs_(std::move(runs)),
          timers_(timers) {}

    // Needs a lane owned by a shared_ptr, as `serialLane` makes it; otherwise `weak_from_this` is
    // empty and the work is dropped when due. The weak pointer keeps a waiting timer from holding
    // the lane alive.
    TaskHandle postAfter(double seconds, Work work) override {
        TaskHandle handle = TaskHandle::make();
        TaskHandle timer = timers_.postAfterOnLane(
            name_, seconds, [weakSelf = weak_from_this(), handle, work = std::move(work)]() mutable {
                auto self = weakSelf.lock();
                if (!self || handle.isCancelled())
                    return;
                self->post(
                    [handle, work = std::move(work)](std::stop_token token) {
                        // Checked again because the work may have queued behind a running piece
                        // and been cancelled after its time came.
                        if (handle.isCancelled())
                            return;
                        handle.cancel(); // reads finished from now on
                        work(std::move(token));
                    },
                    {});
            });
        // The caller holds `handle`, not the timer's own, so cancelling has to be passed on to the
        // timer.
        handle.whenCancelled([timer] { timer.cancel(); });
        return handle;
    }

    // The first poster becomes the runner and drains the queue. If work A posts B to its own lane,
    // B is queued, the inner call returns, A finishes and then the loop runs B. Work posted
    // meanwhile from another thread also runs on the runner's thread, so that poster may return
    // before its work has run.
    void post(Work work, std::stop_token stop) override {
        {
            std::lock_guard lock(mutex_);
            entries_.push_back({std::move(work), std::move(stop)});
            if (runner_ != std::thread::id())
                return; // the run under way takes it next
            runner_ = std::this_thread::get_id();
        }
        while (true) {
            Entry entry;
            {
                std::lock_guard lock(mutex_);
                // The emptiness check and the clearing of `runner_` share one lock, so no entry
                // can slip in between and be left without a runner.
                if (entries_.empty()) {
                    runner_ = std::thread::id();
                    idle_.notify_all();
                    return;
                }
                entry = std::move(entries_.front());
                entries_.pop_front();
            }
            // Runs with the lock released, so that the work can post to this lane.
            run(entry);
        }
    }

    void waitUntilIdle() override {
        std::unique_lock lock(mutex_);
        // `runner_` is cleared only after the running work returns, so waiting here from that work
        // would never end.
        if (runner_ == std::this_thread::get_id())
            throw std::logic_error("work of a lane waited for the lane itself");
        idle_.wait(lock, [this] { return runner_ == std::thread::id(); });
    }

private:
    struct Entry {
        Work work;
        std::stop_token stop;
    };

    void run(Entry& entry) {
        ++*runs_;
        runGuarded(entry.work, entry.stop, stopping_, log_, "work on " + name_);
    }

    const std::string name_;
    const std::stop_token stopping_;
    Log& log_;
    const std::shared_ptr<std::atomic<std::size_t>> runs_;
    std::mutex mutex_;
    SimulatedMainQueue& timers_;
    std::condition_variable idle_;
    std::deque<Entry> entries_;
    std::thread::id runner_;
};

class SimulatedExecutor::PoolLane final : public Lane {
public:
    explicit PoolLane(SimulatedExecutor& executor) : executor_(executor) {}

    // Chooses the target on every post, so a reference obtained from `pool()` before
    // `runOnThreads` follows the switch. The lock is released before posting because inline work
    // may call back into the executor, whose mutex is not recursive. The raw pointer stays valid
    // since `threads_` is set once and kept until destruction.
    void post(Work work, std::stop_token stop) override {
        LinuxExecutor* threads = nullptr;
        {
            std::lock_guard lock(executor_.mutex_);
            threads = executor_.threads_.get();
        }
        if (threads)
            threads->pool().post(std::move(work), std::move(stop));
        else
            executor_.inlinePool_->post(std::move(work), std::move(stop));
    }

private:
    SimulatedExecutor& executor_;
};

// `stopping_` and `inlineRuns_` are declared before `inlinePool_`, which takes both, so they must
// stay ahead of it in the class.
SimulatedExecutor::SimulatedExecutor(Log& log, SimulatedMainQueue& timers)
    : log_(log), timers_(timers),
      inlinePool_(std::make_unique<InlineLane>("pool", stopping_.get_token(), log, inlineRuns_, timers)),
      pool_(std::make_unique<PoolLane>(*this)) {}

// Defined here, where LinuxExecutor and the lane classes are complete, as their unique_ptr members
// require.
SimulatedExecutor::~SimulatedExecutor() = default;

Lane& SimulatedExecutor::pool() {
    return *pool_;
}

std::size_t SimulatedExecutor::poolSize() const {
    std::lock_guard lock(mutex_);
    return threads_ ? threads_->poolSize() : 1;
}

std::shared_ptr<SerialLane> SimulatedExecutor::serialLane(std::string name) {
    std::lock_guard lock(mutex_);
    lanesMade_.push_back(name);
    if (threads_)
        return threads_->serialLane(std::move(name));
    return std::make_shared<InlineLane>(std::move(name), stopping_.get_token(), log_, inlineRuns_, timers_);
}

void SimulatedExecutor::fanOut(std::size_t helpers, const std::function<void()>& work) {
    LinuxExecutor* threads = nullptr;
    {
        std::lock_guard lock(mutex_);
        threads = threads_.get();
    }
    if (threads)
        threads->fanOut(helpers, work);
    else
        work();
}

Companion SimulatedExecutor::companion(std::string name, Work work) {
    return Companion(std::move(name), std::move(work), stopping_.get_token(), log_);
}

void SimulatedExecutor::requestStop() {
    // Set before taking the lock: a concurrent `runOnThreads` either sees the stop or has already
    // stored `threads_` for the check below.
    stopping_.request_stop();
    std::lock_guard lock(mutex_);
    if (threads_)
        threads_->requestStop();
}

void SimulatedExecutor::runOnThreads() {
    std::lock_guard lock(mutex_);
    if (threads_)
        return;
    threads_ = std::make_unique<LinuxExecutor>(log_);
    if (stopping_.stop_requested())
        threads_->requestStop();
}

bool SimulatedExecutor::runsOnThreads() const {
    std::lock_guard lock(mutex_);
    return threads_ != nullptr;
}

std::vector<std::string> SimulatedExecutor::lanesMade() const {
    std::lock_guard lock(mutex_);
    return lanesMade_;
}

std::size_t SimulatedExecutor::inlineRuns() const {
    return *inlineRuns_;
}

} // namespace corvella::host
