/*
 * Any thread may queue jobs; one mutex guards the queue and both flags, `wake_` announces work or
 * stopping, and `idle_` announces that nothing is left.
 */
#include "CorvellaApp/Clipboard/ClipboardDatabaseWorker.h"

#include <utility>

namespace corvella {

// `thread_` is declared last, so everything the loop touches is built before it starts.
ClipboardDatabaseWorker::ClipboardDatabaseWorker() : thread_([this] { loop(); }) {}

ClipboardDatabaseWorker::~ClipboardDatabaseWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ClipboardDatabaseWorker::run(std::function<void()> work) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void ClipboardDatabaseWorker::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ClipboardDatabaseWorker::loop() {
    for (;;) {
        // Local to each round, so what a job captured is released before the worker counts as
        // idle.
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            // Cleared only after the job returns; an empty queue alone would not mean idle.
            busy_ = false;
            if (queue_.empty())
                idle_.notify_all();
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping, and nothing left to run
            work = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        try {
            work();
        } catch (...) {
            // The work reports its own failures; nothing may end the thread.
        }
    }
}

} // namespace corvella
