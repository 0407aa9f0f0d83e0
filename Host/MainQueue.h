#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace corvella::host {

// A handle to work scheduled on the main queue or a lane. Cancelling is idempotent and safe from
// any thread; work that has not started yet never runs once cancelled. Copies share one state.
class TaskHandle {
public:
    TaskHandle() = default;

    void cancel() const {
        if (!state_ || state_->cancelled.exchange(true))
            return;
        std::function<void()> action;
        {
            std::lock_guard lock(state_->mutex);
            action = std::move(state_->onCancel);
            state_->onCancel = nullptr;
        }
        if (action)
            action();
    }
    bool isCancelled() const { return !state_ || state_->cancelled.load(); }
    bool isValid() const { return state_ != nullptr; }

    // For the binding that runs the work: `action` runs once when the handle is cancelled (on the
    // thread that cancels it), or at once when it already is. A binding disarms its timer with it,
    // so cancelled work leaves nothing to wake the program. Replaces an action set before.
    void whenCancelled(std::function<void()> action) const {
        if (!state_)
            return;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->cancelled.load()) {
                state_->onCancel = std::move(action);
                return;
            }
        }
        action();
    }

    static TaskHandle make() { return TaskHandle(std::make_shared<State>()); }

private:
    struct State {
        std::atomic<bool> cancelled{false};
        std::mutex mutex;
        std::function<void()> onCancel;
    };

    explicit TaskHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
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
