#pragma once

#include "Host/Lifetime.h"
#include "Host/MainQueue.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>

namespace corvella::host {

class Log;

// A piece of work that runs off the main thread. Its token reads stopped once whoever handed it
// over asked it to stop, or once the program is quitting; work that lasts polls it.
using Work = std::function<void(std::stop_token)>;

// Where work runs off the main thread.
class Lane {
public:
    virtual ~Lane() = default;

    // Runs `work` later, off the calling thread. The token it gets is stopped when `stop` is and
    // when the executor is asked to stop. An exception that leaves the work is logged and goes no
    // further.
    virtual void post(Work work, std::stop_token stop = {}) = 0;
};

// A lane that runs its work one piece at a time, in the order it was handed over. Letting go of the
// last handle waits for the work already handed to it.
class SerialLane : public Lane {
public:
    // Returns once every piece of work handed over before the call has run (work handed over for
    // later counts once it is due). Never from work of this lane, which would wait for itself.
    virtual void waitUntilIdle() = 0;
    // Runs `work` on this lane once `seconds` have passed (negative counts as 0), in turn with the
    // rest of its work. The lane's own thread waits for it, so periodic work off the main thread
    // wakes that one thread and nothing else. The delay is measured on the machine's monotonic
    // clock (the simulated binding's virtual time). Cancelling the handle before the work starts
    // drops it and disarms the wait; the handle reads cancelled once the work has started, too.
    // Work not yet due when the lane shuts down never runs.
    virtual TaskHandle postAfter(double seconds, Work work) = 0;
};

// Work that runs on a thread of its own beside the thread that started it, for as long as that one
// needs it: reading a child's pipe to its end, watching a run. Its starter waits for it, so no
// binding runs it inline. Like std::jthread: the owner joins it, and its destructor asks it to stop
// and waits for it. An exception that leaves the work is logged and goes no further.
class Companion {
public:
    Companion();
    // Starts `work` at once; its token is stopped by `requestStop` and by `alsoStop`.
    Companion(std::string name, Work work, std::stop_token alsoStop, Log& log);
    Companion(Companion&&) noexcept;
    Companion& operator=(Companion&&) noexcept;
    ~Companion();

    bool joinable() const;
    void requestStop();
    // Waits for the work to end; nothing when there is none.
    void join();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Every way work leaves the main thread: the pool, serial lanes, work shared out among pool threads
// and companions. Results come back through the main queue (`runThenDeliver`). The Linux binding
// runs real threads; the simulated one runs the work inline.
class Executor {
public:
    virtual ~Executor() = default;

    // The pooled lane: up to `poolSize()` pieces of its work run at once, in no set order.
    virtual Lane& pool() = 0;
    virtual std::size_t poolSize() const = 0;
    // A new serial lane; `name` names its thread and its failures in the log.
    virtual std::shared_ptr<SerialLane> serialLane(std::string name) = 0;
    // Runs `work` on the calling thread and at once on up to `helpers` threads of the pool, and
    // returns when every run of it that started has ended; the first exception of any run is then
    // rethrown. A helper that no pool thread took up before the caller's own run ended never starts,
    // so a caller on the pool never waits for a free thread. Each run takes its share of the items
    // from what `work` shares (a queue, an index) and returns when none is left.
    virtual void fanOut(std::size_t helpers, const std::function<void()>& work) = 0;
    // Starts `work` beside its caller on a thread of its own (see Companion).
    virtual Companion companion(std::string name, Work work) = 0;
    // Asks every piece of work, running or handed over, to stop: their tokens read stopped from now
    // on. Work still handed over runs, with its token stopped.
    virtual void requestStop() = 0;
};

// How a binding runs one piece of its work: with a token stopped when `stop` or `stopping` (the
// executor's own stop) is, an exception that leaves it logged as "<what> ended with an exception"
// and going no further.
void runGuarded(const Work& work, std::stop_token stop, std::stop_token stopping, Log& log,
                const std::string& what);

// Calls `each(i)` for every `i` below `count`, spread over the calling thread and the pool, at most
// `width` at once (0: as many as the pool runs); returns when every call has ended.
void forEachIndex(Executor& executor, std::size_t count, const std::function<void(std::size_t)>& each,
                  std::size_t width = 0);

// The one way work comes back to the main thread: runs `work(token)` on `lane`, then hands what it
// returns to `deliver` on the main thread (`deliver()` when it returns nothing) if and only if
// `owner` still lives by then. The token reads stopped once `stop` is, once the owner is gone and
// once the executor stops; work that lasts polls it, and its result is still handed back to a
// living owner (whose own state says whether it still wants it).
template <typename Work, typename Deliver>
void runThenDeliver(Lane& lane, MainQueue& mainQueue, const Lifetime& owner, Work work, Deliver deliver,
                    std::stop_token stop = {}) {
    lane.post(
        [&mainQueue, life = owner.handle(), work = std::move(work),
         deliver = std::move(deliver)](std::stop_token token) mutable {
            std::stop_source merged;
            std::stop_callback fromCaller(token, [&merged] { merged.request_stop(); });
            std::stop_callback fromOwner(life.stopToken(), [&merged] { merged.request_stop(); });
            if constexpr (std::is_void_v<std::invoke_result_t<Work&, std::stop_token>>) {
                work(merged.get_token());
                life.post(mainQueue, std::move(deliver));
            } else {
                auto result = work(merged.get_token());
                life.post(mainQueue, [deliver = std::move(deliver), result = std::move(result)]() mutable {
                    deliver(std::move(result));
                });
            }
        },
        std::move(stop));
}

} // namespace corvella::host
