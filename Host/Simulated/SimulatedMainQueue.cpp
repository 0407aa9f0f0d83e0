/*
 * Runs posted work on the calling thread, in order of due time, while moving a simulated clock
 * instead of waiting. Posting methods turn their delay into an absolute due time and store an
 * entry; `runUntilIdle` and `advance` then draw entries one at a time through `runNextDueBy`. The
 * mutex guards the entries but is never held while work runs, so work may post or cancel more
 * work.
 */
#include "Host/Simulated/SimulatedMainQueue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace corvella::host {

namespace {
// A loop that keeps posting work for "now" would never let a test finish.
constexpr std::size_t runawayLimit = 1'000'000;

// NaN, infinite and negative delays become 0, which means due now. A NaN due time would also break
// the ordering of entries.
double sanitizedDelay(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }
} // namespace

TaskHandle SimulatedMainQueue::enqueue(double delay, double interval, std::function<void()> work,
                                       std::string lane) {
    TaskHandle handle = TaskHandle::make();
    std::lock_guard lock(mutex_);
    // The sequence number keeps pieces with the same due time in the order they were posted.
    entries_.push_back(Entry{clock_.continuousUptime() + delay, nextSequence_++, interval, handle, std::move(work),
                             std::move(lane)});
    return handle;
}

void SimulatedMainQueue::post(std::function<void()> work) { enqueue(0, 0, std::move(work)); }

TaskHandle SimulatedMainQueue::postAfter(double seconds, std::function<void()> work) {
    return enqueue(sanitizedDelay(seconds), 0, std::move(work));
}

TaskHandle SimulatedMainQueue::postAfterOnLane(std::string lane, double seconds, std::function<void()> work) {
    return enqueue(sanitizedDelay(seconds), 0, std::move(work), std::move(lane));
}

TaskHandle SimulatedMainQueue::repeating(double intervalSeconds, std::function<void()> work) {
    // The floor keeps the interval above 0, since an interval of 0 marks work that runs once.
    const double interval = std::max(sanitizedDelay(intervalSeconds), 0.001);
    return enqueue(interval, interval, std::move(work));
}

// Runs the earliest entry due at or before `limit`, moving the clock to its due time first.
// Returns false, with the clock untouched, when there is none.
bool SimulatedMainQueue::runNextDueBy(double limit) {
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        // Cancelling only marks the handle; the entry itself is dropped here, on the next run.
        std::erase_if(entries_, [](const Entry& e) { return e.handle.isCancelled(); });
        auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        if (next == entries_.end() || next->due > limit)
            return false;
        // Copied out because the work may post, which can reallocate `entries_` and leave `next`
        // dangling.
        entry = *next;
        if (entry.interval > 0) {
            // Counted from the previous due time, not from now, so repeats do not drift: an
            // interval of 5 first due at 5 comes due at 10, then 15. The fresh sequence number
            // puts it behind work already waiting for that same time.
            next->due += entry.interval;
            next->sequence = nextSequence_++;
        } else {
            entries_.erase(next);
        }
    }
    // Negative when the clock has already passed the due time; the work then runs late and the
    // clock stays put.
    const double wait = entry.due - clock_.continuousUptime();
    if (wait > 0)
        clock_.advance(wait);
    if (entry.interval <= 0)
        entry.handle.cancel(); // a one-shot handle reads as finished once it has run
    entry.work();
    return true;
}

std::size_t SimulatedMainQueue::runUntilIdle() {
    std::size_t count = 0;
    // The limit is read again each round, so work that moves the clock itself also makes later
    // entries due.
    while (runNextDueBy(clock_.continuousUptime())) {
        if (++count > runawayLimit)
            throw std::logic_error("simulated main queue: work keeps posting itself");
    }
    return count;
}

std::size_t SimulatedMainQueue::advance(double seconds) {
    // The target is fixed before any work runs. From 0, `advance(10)` with work due at 4 that
    // posts more for 3 seconds later runs both, at 4 and 7, and the rest below moves the clock on
    // to 10.
    const double target = clock_.continuousUptime() + sanitizedDelay(seconds);
    std::size_t count = 0;
    while (runNextDueBy(target)) {
        if (++count > runawayLimit)
            throw std::logic_error("simulated main queue: work keeps posting itself");
    }
    const double rest = target - clock_.continuousUptime();
    if (rest > 0)
        clock_.advance(rest);
    return count;
}

std::size_t SimulatedMainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle.isCancelled(); }));
}

std::vector<SimulatedMainQueue::Pending> SimulatedMainQueue::pending() const {
    std::lock_guard lock(mutex_);
    std::vector<const Entry*> waiting;
    for (const Entry& e : entries_)
        if (!e.handle.isCancelled())
            waiting.push_back(&e);
    std::sort(waiting.begin(), waiting.end(), [](const Entry* a, const Entry* b) {
        return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
    });
    std::vector<Pending> result;
    for (const Entry* e : waiting)
        result.push_back({std::max(0.0, e->due - clock_.continuousUptime()), e->interval > 0, e->lane});
    return result;
}

double SimulatedMainQueue::secondsUntilNext() const {
    std::lock_guard lock(mutex_);
    // Waits are clamped to 0 or more, so a negative value can only mean that nothing was found
    // yet.
    double best = -1;
    for (const Entry& e : entries_) {
        if (e.handle.isCancelled())
            continue;
        const double wait = std::max(0.0, e.due - clock_.continuousUptime());
        if (best < 0 || wait < best)
            best = wait;
    }
    return best;
}

} // namespace corvella::host
