#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace corvella::host {

// A handle to work scheduled on the main queue. Cancelling is idempotent and safe from any
// thread; work that has not started yet never runs once cancelled. Copies share one state.
class TaskHandle {
public:
    TaskHandle() = default;

    void cancel() const {
        if (state_)
            state_->store(true);
    }
    bool isCancelled() const { return !state_ || state_->load(); }
    bool isValid() const { return state_ != nullptr; }

    static TaskHandle make() { return TaskHandle(std::make_shared<std::atomic<bool>>(false)); }
    const std::shared_ptr<std::atomic<bool>>& state() const { return state_; }

private:
    explicit TaskHandle(std::shared_ptr<std::atomic<bool>> state) : state_(std::move(state)) {}
    std::shared_ptr<std::atomic<bool>> state_;
};

// The main thread's queue: "later on the main thread" and every delay of the program go through
// here. `post` may be called from any thread; the work always runs on the main thread, in the
// order it was posted among work due at the same time.
class MainQueue {
public:
    virtual ~MainQueue() = default;

    // Runs `work` on the main thread on a later turn of its loop.
    virtual void post(std::function<void()> work) = 0;
    // Runs `work` once on the main thread after `seconds` (negative counts as 0).
    virtual TaskHandle postAfter(double seconds, std::function<void()> work) = 0;
    // Runs `work` every `intervalSeconds` on the main thread until the handle is cancelled.
    virtual TaskHandle repeating(double intervalSeconds, std::function<void()> work) = 0;
};

} // namespace corvella::host
