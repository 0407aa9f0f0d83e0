#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace corvella {

// One thread that runs the clipboard history's database work, one job at a time in the order it
// was handed over, so that the main thread never waits for a write to reach the disk. Work handed
// over before destruction still runs; the destructor waits for it.
class ClipboardDatabaseWorker {
public:
    ClipboardDatabaseWorker();
    ~ClipboardDatabaseWorker();
    ClipboardDatabaseWorker(const ClipboardDatabaseWorker&) = delete;
    ClipboardDatabaseWorker& operator=(const ClipboardDatabaseWorker&) = delete;

    // Queues the work; it runs on the worker's thread after all work queued before it. An
    // exception that leaves the work is dropped.
    void run(std::function<void()> work);
    // Returns once every job queued before the call has run (at quit, so no copy is lost).
    void waitUntilIdle();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool busy_ = false;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace corvella
