#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace corvella {

// Runs a cleanup model's work off the main thread through the executor it is given, and brings the
// results back to the main thread only while its owner lives: a model keeps one and drops every
// landing still on the way when it goes.
class OffMainRunner {
public:
    using Executor = std::function<void(std::function<void()>)>;

    explicit OffMainRunner(Executor executor) : executor_(std::move(executor)) {}

    // Runs `work` off the main thread, then `landing` with its result on the main thread, unless
    // the owner is gone by then.
    template <typename Work, typename Landing> void run(Work work, Landing landing);
    // Runs `work` off the main thread as it is; it posts its own results with `post`.
    void start(std::function<void()> work) const { executor_(std::move(work)); }
    // The owner's life, for work that posts several results.
    std::weak_ptr<int> alive() const { return alive_; }
    // Posts `work` to the main thread; it is dropped when the owner is gone by then. Safe from any
    // thread.
    static void post(const std::weak_ptr<int>& alive, std::function<void()> work);

private:
    Executor executor_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

template <typename Work, typename Landing> void OffMainRunner::run(Work work, Landing landing) {
    std::weak_ptr<int> alive = alive_;
    executor_([alive, work = std::move(work), landing = std::move(landing)]() mutable {
        auto result = work();
        post(alive, [landing = std::move(landing), result = std::move(result)]() mutable {
            landing(std::move(result));
        });
    });
}

} // namespace corvella
