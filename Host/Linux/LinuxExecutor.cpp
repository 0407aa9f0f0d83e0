#include "Host/Linux/LinuxExecutor.h"

#include "Host/Log.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <list>
#include <map>
#include <stdexcept>
#include <thread>

namespace corvella::host {

// Every thread the pool and the lanes start. A thread that ends marks itself ended; it is joined
// when the next one starts, or at shutdown.
class LinuxExecutor::Threads {
public:
    void start(const std::string& name, std::function<void()> body) {
        std::lock_guard lock(mutex_);
        reapEnded();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([shown = name.substr(0, 15), body = std::move(body), ended] {
            pthread_setname_np(pthread_self(), shown.c_str());
            body();
            ended->store(true);
        });
        running_.push_back({std::move(thread), std::move(ended)});
    }

    // Joins every thread; those that have not ended by `deadline` are left to end with the process.
    // Returns how many were left.
    std::size_t joinAll(std::chrono::steady_clock::time_point deadline) {
        std::size_t left = 0;
        while (true) {
            std::list<Running> all;
            {
                std::lock_guard lock(mutex_);
                all.swap(running_);
            }
            if (all.empty())
                return left;
            for (Running& entry : all) {
                while (!entry.ended->load() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (entry.ended->load()) {
                    entry.thread.join();
                } else {
                    entry.thread.detach();
                    ++left;
                }
            }
        }
    }

    std::size_t running() const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(
            running_.begin(), running_.end(), [](const Running& entry) { return !entry.ended->load(); }));
    }

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    void reapEnded() {
        for (auto it = running_.begin(); it != running_.end();) {
            if (it->ended->load()) {
                it->thread.join();
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
    }

    mutable std::mutex mutex_;
    std::list<Running> running_;
};

namespace {
thread_local const LinuxExecutor::Queue* servedQueue = nullptr;
}

// The work of the pool or of one serial lane, served by up to `limit` threads.
class LinuxExecutor::Queue : public std::enable_shared_from_this<Queue> {
public:
    Queue(std::string name, std::size_t limit, std::chrono::milliseconds idleLife, std::stop_token stopping,
          std::shared_ptr<Threads> threads, Log& log)
        : name_(std::move(name)), limit_(limit), idleLife_(idleLife), stopping_(std::move(stopping)),
          threads_(std::move(threads)), log_(log) {}

    const std::string& name() const { return name_; }

    // False when the queue was closed and its threads have ended: the work is not taken.
    bool post(Work work, std::stop_token stop) {
        std::unique_lock lock(mutex_);
        if (closing_ && running_ == 0)
            return false;
        entries_.push_back({std::move(work), std::move(stop), {}});
        if (!closing_ && entries_.size() > waiting_ && running_ < limit_) {
            ++running_;
            try {
                threads_->start(name_, [self = shared_from_this()] { self->serve(); });
            } catch (...) {
                // Should not happen (the system gives no thread): with none to run it, the work
                // is not taken and the failure goes on up.
                --running_;
                if (running_ == 0) {
                    entries_.pop_back();
                    throw;
                }
            }
        }
        lock.unlock();
        wake_.notify_one();
        return true;
    }

    // Keeps `work` until `due`; its thread waits for it. A cancelled handle when the queue was
    // closed: the work is not taken.
    TaskHandle postAt(std::chrono::steady_clock::time_point due, Work work) {
        TaskHandle handle = TaskHandle::make();
        std::unique_lock lock(mutex_);
        if (closing_) {
            lock.unlock();
            handle.cancel();
            return handle;
        }
        const std::uint64_t sequence = nextSequence_++;
        const bool earliest = delayed_.empty() || due < delayed_.begin()->first.due;
        delayed_.emplace(DelayedKey{due, sequence}, Delayed{std::move(work), handle});
        if (running_ < limit_) {
            ++running_;
            try {
                threads_->start(name_, [self = shared_from_this()] { self->serve(); });
            } catch (...) {
                // Should not happen (the system gives no thread): the work is not kept, and the
                // failure goes on up.
                --running_;
                delayed_.erase(DelayedKey{due, sequence});
                throw;
            }
        }
        lock.unlock();
        // The thread that waits for the earliest work learns of an earlier one; a later one changes
        // nothing for it, so it is not woken.
        if (earliest)
            wake_.notify_one();
        handle.whenCancelled([weakSelf = weak_from_this(), due, sequence] {
            if (auto self = weakSelf.lock())
                self->dropDelayed(DelayedKey{due, sequence});
        });
        return handle;
    }

    void waitUntilIdle() {
        if (servedQueue == this)
            throw std::logic_error("work of a lane waited for the lane itself");
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return entries_.empty() && busy_ == 0; });
    }

    // Takes no more threads; those there are run what is queued and end. Waits for them until
    // `deadline`, unless called from one of them.
    // Work handed over for later that is not due yet is dropped.
    void
    close(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) {
        std::map<DelayedKey, Delayed> dropped;
        {
            std::unique_lock lock(mutex_);
            closing_ = true;
            dropped.swap(delayed_);
            wake_.notify_all();
            if (servedQueue != this) {
                if (deadline == std::chrono::steady_clock::time_point::max())
                    idle_.wait(lock, [this] { return running_ == 0; });
                else
                    idle_.wait_until(lock, deadline, [this] { return running_ == 0; });
            }
        }
        for (auto& [key, delayed] : dropped)
            delayed.handle.cancel();
    }

private:
    struct Entry {
        Work work;
        std::stop_token stop;
        TaskHandle handle; // set for work that was handed over for later
    };
    struct DelayedKey {
        std::chrono::steady_clock::time_point due;
        std::uint64_t sequence;
        bool operator<(const DelayedKey& other) const {
            return due != other.due ? due < other.due : sequence < other.sequence;
        }
    };
    struct Delayed {
        Work work;
        TaskHandle handle;
    };

    void dropDelayed(const DelayedKey& key) {
        std::unique_lock lock(mutex_);
        const bool wasEarliest = !delayed_.empty() && !(key < delayed_.begin()->first) &&
                                 !(delayed_.begin()->first < key);
        if (delayed_.erase(key) == 0 || !wasEarliest)
            return;
        // Its thread waits for it no longer: it waits for the next, or for the end of its life.
        lock.unlock();
        wake_.notify_one();
    }

    // Moves the work that is due into the queue, earliest first.
    void takeDue() {
        const auto now = std::chrono::steady_clock::now();
        while (!delayed_.empty() && delayed_.begin()->first.due <= now) {
            auto node = delayed_.extract(delayed_.begin());
            entries_.push_back({std::move(node.mapped().work), {}, std::move(node.mapped().handle)});
        }
    }

    void serve() {
        servedQueue = this;
        std::unique_lock lock(mutex_);
        while (true) {
            takeDue();
            if (entries_.empty()) {
                if (closing_)
                    break;
                ++waiting_;
                if (!delayed_.empty()) {
                    // Work is handed over for later: the thread stays for it, however long.
                    const auto due = delayed_.begin()->first.due; // the entry may go while it waits
                    wake_.wait_until(lock, due);
                    --waiting_;
                    continue;
                }
                const bool woken = wake_.wait_for(
                    lock, idleLife_, [this] { return !entries_.empty() || !delayed_.empty() || closing_; });
                --waiting_;
                if (!woken)
                    break; // idle for its whole life
                continue;
            }
            {
                Entry entry = std::move(entries_.front());
                entries_.pop_front();
                ++busy_;
                lock.unlock();
                run(entry);
            } // what the work holds goes here, outside the lock
            lock.lock();
            --busy_;
            if (entries_.empty() && busy_ == 0)
                idle_.notify_all();
        }
        --running_;
        idle_.notify_all();
        servedQueue = nullptr;
    }

    void run(Entry& entry) {
        if (entry.handle.isValid()) {
            if (entry.handle.isCancelled())
                return; // cancelled between being due and its turn
            entry.handle.cancel(); // reads finished from now on
        }
        runGuarded(entry.work, entry.stop, stopping_, log_, "work on " + name_);
    }

    const std::string name_;
    const std::size_t limit_;
    const std::chrono::milliseconds idleLife_;
    const std::stop_token stopping_;
    const std::shared_ptr<Threads> threads_;
    Log& log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Entry> entries_;
    std::map<DelayedKey, Delayed> delayed_;
    std::uint64_t nextSequence_ = 0;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
    std::size_t busy_ = 0;
    bool closing_ = false;
};

class LinuxExecutor::PoolLane final : public Lane {
public:
    PoolLane(std::shared_ptr<Queue> queue, Log& log) : queue_(std::move(queue)), log_(log) {}

    void post(Work work, std::stop_token stop) override {
        if (!queue_->post(std::move(work), std::move(stop)))
            log_.error(LogCategory::app, "work handed to the pool after it shut down was dropped");
    }

private:
    std::shared_ptr<Queue> queue_;
    Log& log_;
};

class LinuxExecutor::LinuxSerialLane final : public SerialLane {
public:
    LinuxSerialLane(std::shared_ptr<Queue> queue, Log& log) : queue_(std::move(queue)), log_(log) {}
    ~LinuxSerialLane() override { queue_->close(); }

    void post(Work work, std::stop_token stop) override {
        if (!queue_->post(std::move(work), std::move(stop)))
            log_.error(LogCategory::app,
                       "work handed to " + queue_->name() + " after it shut down was dropped");
    }
    void waitUntilIdle() override { queue_->waitUntilIdle(); }
    TaskHandle postAfter(double seconds, Work work) override {
        const double wait = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, maxDelaySeconds);
        TaskHandle handle = queue_->postAt(
            std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(wait)),
            std::move(work));
        if (handle.isCancelled())
            log_.error(LogCategory::app,
                       "work handed to " + queue_->name() + " for later after it shut down was dropped");
        return handle;
    }

private:
    // About a hundred years: longer delays wait as long, and the clock's arithmetic stays in range.
    static constexpr double maxDelaySeconds = 3.2e9;

    std::shared_ptr<Queue> queue_;
    Log& log_;
};

LinuxExecutor::LinuxExecutor(Log& log, std::size_t poolSize, std::chrono::milliseconds idleLife)
    : log_(log), poolSize_(poolSize > 0 ? poolSize : std::max(1u, std::thread::hardware_concurrency())),
      idleLife_(idleLife), threads_(std::make_shared<Threads>()),
      poolQueue_(std::make_shared<Queue>("corvella-pool", poolSize_, idleLife_, stopping_.get_token(),
                                         threads_, log_)),
      pool_(std::make_unique<PoolLane>(poolQueue_, log_)) {}

LinuxExecutor::~LinuxExecutor() {
    shutdown();
}

Lane& LinuxExecutor::pool() {
    return *pool_;
}

std::shared_ptr<SerialLane> LinuxExecutor::serialLane(std::string name) {
    auto queue =
        std::make_shared<Queue>(std::move(name), 1, idleLife_, stopping_.get_token(), threads_, log_);
    bool closed = false;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(lanes_, [](const std::weak_ptr<Queue>& lane) { return lane.expired(); });
        lanes_.push_back(queue);
        closed = shutDown_;
    }
    if (closed)
        queue->close();
    return std::make_shared<LinuxSerialLane>(std::move(queue), log_);
}

void LinuxExecutor::fanOut(std::size_t helpers, const std::function<void()>& work) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool closed = false;
        std::size_t running = 0;
        std::exception_ptr error;
    };
    const auto shared = std::make_shared<Shared>();
    const auto note = [&shared](std::exception_ptr error) {
        std::lock_guard lock(shared->mutex);
        if (!shared->error)
            shared->error = std::move(error);
    };
    helpers = std::min(helpers, poolSize_);
    for (std::size_t i = 0; i < helpers; ++i) {
        // A helper refused by a pool that shut down leaves its share to the others.
        poolQueue_->post(
            [shared, &work](std::stop_token) {
                {
                    std::lock_guard lock(shared->mutex);
                    if (shared->closed)
                        return;
                    ++shared->running;
                }
                std::exception_ptr error;
                try {
                    work();
                } catch (...) {
                    // Should not happen: kept for the caller, who rethrows it once every run ended.
                    error = std::current_exception();
                }
                std::lock_guard lock(shared->mutex);
                if (error && !shared->error)
                    shared->error = error;
                if (--shared->running == 0)
                    shared->ended.notify_all();
            },
            {});
    }
    try {
        work();
    } catch (...) {
        // Should not happen, as in the helpers: rethrown once they have ended.
        note(std::current_exception());
    }
    std::unique_lock lock(shared->mutex);
    shared->closed = true;
    shared->ended.wait(lock, [&shared] { return shared->running == 0; });
    if (shared->error)
        std::rethrow_exception(shared->error);
}

Companion LinuxExecutor::companion(std::string name, Work work) {
    return Companion(std::move(name), std::move(work), stopping_.get_token(), log_);
}

void LinuxExecutor::requestStop() {
    stopping_.request_stop();
}

void LinuxExecutor::shutdown(std::optional<std::chrono::milliseconds> grace) {
    std::vector<std::shared_ptr<Queue>> lanes;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_)
            return;
        shutDown_ = true;
        for (const std::weak_ptr<Queue>& lane : lanes_)
            if (auto queue = lane.lock())
                lanes.push_back(std::move(queue));
    }
    requestStop();
    const auto deadline =
        grace ? std::chrono::steady_clock::now() + *grace : std::chrono::steady_clock::time_point::max();
    // The lanes first: what is left of their work may still share itself out over the pool.
    for (const auto& queue : lanes)
        queue->close(deadline);
    poolQueue_->close(deadline);
    if (const std::size_t left = threads_->joinAll(deadline); left > 0)
        log_.error(LogCategory::app,
                   std::to_string(left) +
                       " thread(s) still ran work when the executor shut down; they end with the process");
}

std::size_t LinuxExecutor::threadCount() const {
    return threads_->running();
}

} // namespace corvella::host
