// The executor: the Linux binding on real threads, the simulated one inline.
#include "Host/Linux/LinuxExecutor.h"
#include "Host/Simulated/SimulatedExecutor.h"
#include "Host/Simulated/SimulatedLog.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace corvella;

namespace {

// Waits (really) until `done` holds, for at most 10 s.
template <typename Condition> bool eventually(Condition done) {
    // The steady clock keeps the limit at 10 s even if the wall clock is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tried before the first sleep and again in each round, on the calling
    // thread. Callers rely on this: some pass a condition that itself runs the main queue.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Work that holds its thread until released, or until its token is stopped.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Returns whether the token was stopped before the gate opened.
    bool waitAt(std::stop_token stop) {
        // Registered before the lock is taken: if the token is already stopped, the callback runs
        // right here in the constructor, and would deadlock on a mutex this thread already held.
        // On return the lock is released first, so the destructor can wait for a callback still
        // running on another thread.
        std::stop_callback wake(stop, [this] {
            // The stop state changes outside the mutex. Locking before the notification keeps it
            // from falling between the waiter's check of its condition and its sleep, where it
            // would be lost.
            std::lock_guard inner(mutex_);
            changed_.notify_all();
        });
        std::unique_lock lock(mutex_);
        // Counts arrivals and never goes down, so a gate used twice in one test must be asked for
        // the running total.
        ++waiting_;
        changed_.notify_all();
        // Arrivals and releases share this condition variable, hence notify_all throughout: waking
        // a single thread could pick one whose condition does not hold yet.
        changed_.wait(lock, [&] { return open_ || stop.stop_requested(); });
        // The wait ends on either cause, so a gate that is still closed means the token was
        // stopped. If both happened, the opening wins.
        return !open_;
    }
    // The count is the total since the gate was made, including work that has already left it.
    void waitForArrivals(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

} // namespace

TEST(LinuxExecutorTest, ASerialLaneRunsItsWorkInOrderOnOneThreadOffTheCallersAndWaitsOnRequest) {
    host::SimulatedLog log;
    host::LinuxExecutor executor(log);
    // These two vectors have no lock: the lane runs one job at a time, and the test reads them
    // only after a wait or after letting the lane go.
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    {
        // This is the only owner of the lane, so the end of the block lets it go.
        const std::shared_ptr<host::SerialLane> lane = executor.serialLane("test-lane");
        for (int job = 0; job < 50; ++job)
            lane->post([&order, &threads, job](std::stop_token) {
                order.push_back(job);
                threads.push_back(std::this_thread::get_id());
            });
        // Placed between jobs 49 and 50 to show that an exception neither ends the lane nor
        // disturbs the order of what follows.
        lane->post([](std::stop_token) { throw std::runtime_error("a failing job ends nothing"); });
        lane->post([&order](std::stop_token) { order.push_back(50); });
        lane->waitUntilIdle();
        // 50 numbered jobs and the one that adds 50 make 51; the throwing job adds nothing.
        ASSERT_EQ(order.size(), 51u) << "every job queued before the wait has run";
        lane->waitUntilIdle(); // idle already: returns at once
        lane->post([&order](std::stop_token) { order.push_back(51); });
    } // letting go of the lane runs what is still queued
    // Job 51 was queued without a wait after it, so its presence shows that releasing the lane ran
    // it first.
    ASSERT_EQ(order.size(), 52u);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int>(i));
    // Only the 50 numbered jobs noted their thread, and each must match the first.
    for (const auto& thread : threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(thread, threads.front());
    }
    EXPECT_TRUE(log.contains(host::LogCategory::app,
                             "test-lane ended with an exception: a failing job ends nothing"));
}

TEST(LinuxExecutorTest, ResultsComeBackOnTheMainThroughTheMainQueue) {
    host::Lifetime owner;
    host::SimulatedHost& sim = test::simulatedHost();
    host::LinuxExecutor executor(sim.log, 3);
    std::atomic<int> ranOffMain{0};
    std::vector<int> delivered;
    const std::thread::id mainThread = std::this_thread::get_id();
    for (int i = 0; i < 20; ++i)
        host::runThenDeliver(
            executor.pool(), sim.mainQueue, owner,
            [&, i](std::stop_token) {
                // Counted only off the main thread, so a single piece run on the main thread would
                // keep the total below 20 and fail the wait.
                if (std::this_thread::get_id() != mainThread)
                    ++ranOffMain;
                return i * i;
            },
            [&](int square) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                delivered.push_back(square);
            });
    // Nothing arrives until the main queue takes its turn.
    ASSERT_TRUE(eventually([&] { return ranOffMain == 20; }));
    // All the work has run by now, yet no delivery may have been made, since the main queue has
    // not been run.
    EXPECT_TRUE(delivered.empty());
    // The queue is run again in each round because the count rises before the work returns: at 20,
    // some results may not have reached the queue yet.
    ASSERT_TRUE(eventually([&] {
        sim.mainQueue.runUntilIdle();
        return delivered.size() == 20;
    }));
    // Pool threads may finish in any order, so the results are compared as a set. The squares of 0
    // to 19 all differ, so a count of 1 for each rules out both losses and duplicates.
    std::multiset<int> squares(delivered.begin(), delivered.end());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(squares.count(i * i), 1u);

    // Work that returns nothing has its delivery called with nothing.
    bool done = false;
    host::runThenDeliver(
        executor.pool(), sim.mainQueue, owner, [](std::stop_token) {}, [&] { done = true; });
    ASSERT_TRUE(eventually([&] {
        sim.mainQueue.runUntilIdle();
        return done;
    }));
}

TEST(LinuxExecutorTest, AResultReachesItsOwnerOnlyWhileTheOwnerLivesAndItsEndStopsTheWork) {
    host::SimulatedHost& sim = test::simulatedHost();
    host::LinuxExecutor executor(sim.log, 2);
    const std::thread::id mainThread = std::this_thread::get_id();

    // A living owner gets the result on the main thread.
    std::vector<int> delivered;
    {
        // Ends with the block, after its result has arrived.
        host::Lifetime owner;
        host::runThenDeliver(
            executor.pool(), sim.mainQueue, owner, [](std::stop_token) { return 7; },
            [&](int value) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                delivered.push_back(value);
            });
        ASSERT_TRUE(eventually([&] {
            sim.mainQueue.runUntilIdle();
            return !delivered.empty();
        }));
    }
    EXPECT_EQ(delivered, std::vector<int>{7});

    // An owner that ends while its work runs stops the work's token, and nothing is delivered;
    // the caller's own stop still reaches the work of a living owner.
    Gate gate;
    std::atomic<bool> stoppedByOwnerEnd{false};
    bool deliveredAfterEnd = false;
    // Held by pointer so that the test can end the owner at a chosen moment.
    auto owner = std::make_unique<host::Lifetime>();
    host::runThenDeliver(
        executor.pool(), sim.mainQueue, *owner,
        [&](std::stop_token stop) { stoppedByOwnerEnd = gate.waitAt(stop); }, [&] { deliveredAfterEnd = true; });
    // The work must already be running when the owner ends; otherwise this would test the stopping
    // of queued work instead.
    gate.waitForArrivals(1);
    owner.reset();
    ASSERT_TRUE(eventually([&] { return stoppedByOwnerEnd.load(); }));
    // Gives a wrongly queued delivery its turn, so that the check below could catch it.
    sim.mainQueue.runUntilIdle();
    EXPECT_FALSE(deliveredAfterEnd);

    std::stop_source caller;
    host::Lifetime living;
    std::atomic<bool> stoppedByCaller{false};
    bool deliveredToLiving = false;
    host::runThenDeliver(
        executor.pool(), sim.mainQueue, living,
        [&](std::stop_token stop) { stoppedByCaller = gate.waitAt(stop); }, [&] { deliveredToLiving = true; },
        caller.get_token());
    // 2 because the gate still counts the arrival of the first piece.
    gate.waitForArrivals(2);
    // Stopping through the caller's token does not end the owner, so the delivery is still
    // expected.
    caller.request_stop();
    ASSERT_TRUE(eventually([&] {
        sim.mainQueue.runUntilIdle();
        return deliveredToLiving;
    }));
    // The delivery follows the end of the work, so the flag has its final value here.
    EXPECT_TRUE(stoppedByCaller.load());
}

TEST(LifetimeTest, HandedBackWorkAndGuardedCallbacksDoNothingOnceTheOwnerIsGone) {
    host::SimulatedHost& sim = test::simulatedHost();
    std::vector<std::string> ran;
    auto owner = std::make_unique<host::Lifetime>();
    // Both the handle and the guarded callback are taken while the owner lives and used after its
    // end.
    const host::Lifetime::Handle kept = owner->handle();
    auto callback = owner->guard([&](const std::string& what) { ran.push_back(what); });
    const std::stop_token token = owner->stopToken();

    // A guarded callback runs directly, without waiting for the main queue.
    callback("called while alive");
    kept.post(sim.mainQueue, [&] { ran.push_back("posted while alive"); });
    kept.post(sim.mainQueue, [&] { ran.push_back("posted, owner gone before its turn"); });
    // Both posts have their turn here, while the owner is still alive, so both texts are in the
    // expected list.
    sim.mainQueue.runUntilIdle();
    // Posted while the owner lives, but its turn comes only after the reset: what counts is
    // whether the owner is alive at the turn, not at the post.
    kept.post(sim.mainQueue, [&] { ran.push_back("dropped"); });
    EXPECT_FALSE(token.stop_requested());
    EXPECT_TRUE(kept.alive());

    owner.reset();
    sim.mainQueue.runUntilIdle();
    callback("called after the end");
    kept.post(sim.mainQueue, [&] { ran.push_back("posted after the end"); });
    sim.mainQueue.runUntilIdle();

    EXPECT_EQ(ran, (std::vector<std::string>{"called while alive", "posted while alive",
                                             "posted, owner gone before its turn"}));
    // The token shares ownership of its stop state, so it can still be asked after the owner is
    // gone.
    EXPECT_TRUE(token.stop_requested());
    EXPECT_FALSE(kept.alive());
    EXPECT_FALSE(host::Lifetime::Handle().alive()) << "an empty handle has no owner";
}

TEST(LinuxExecutorTest, ShutdownStopsRunningWorkRunsWhatWasHandedOverAndDropsWhatComesLater) {
    host::SimulatedLog log;
    auto executor = std::make_unique<host::LinuxExecutor>(log, 2);
    Gate gate;
    std::atomic<int> stoppedWhileWaiting{0};
    std::atomic<int> queuedRanStopped{0};
    const auto lane = executor->serialLane("test-lane");
    // Two pieces hold the pool and one the lane; more wait behind them.
    for (int i = 0; i < 2; ++i)
        executor->pool().post(
            [&](std::stop_token stop) { stoppedWhileWaiting += gate.waitAt(stop) ? 1 : 0; });
    lane->post([&](std::stop_token stop) { stoppedWhileWaiting += gate.waitAt(stop) ? 1 : 0; });
    // Two arrivals from the pool and one from the lane: with both pool threads and the lane held,
    // whatever is posted next has to queue.
    gate.waitForArrivals(3);
    // Three pieces for the pool and one for the lane below give the 4 expected after the shutdown.
    for (int i = 0; i < 3; ++i)
        executor->pool().post(
            [&](std::stop_token stop) { queuedRanStopped += stop.stop_requested() ? 1 : 0; });
    lane->post([&](std::stop_token stop) { queuedRanStopped += stop.stop_requested() ? 1 : 0; });

    // The gate is never opened, so the held work can end only through its token. The counts are
    // checked without polling because a shutdown without a grace returns only when the work has
    // finished.
    executor->shutdown();
    EXPECT_EQ(stoppedWhileWaiting, 3) << "the running work saw its token stopped";
    EXPECT_EQ(queuedRanStopped, 4) << "work handed over before still ran, told to stop";
    EXPECT_EQ(executor->threadCount(), 0u);

    bool ran = false;
    executor->pool().post([&](std::stop_token) { ran = true; });
    // The lane object outlives the shutdown and can still be posted to; the work is dropped with a
    // log entry.
    lane->post([&](std::stop_token) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.contains(host::LogCategory::app, "after it shut down was dropped"));
}

TEST(LinuxExecutorTest, AShutdownWithAGraceLeavesWorkThatDoesNotHearItsTokenToTheProcess) {
    host::SimulatedLog log;
    // The log and these flags live outside the block because the work goes on using the flags
    // after the executor is destroyed.
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    {
        host::LinuxExecutor executor(log, 2);
        // Ignores its token on purpose, so neither the stop request nor the end of the executor
        // can finish it.
        executor.pool().post([&](std::stop_token) {
            started = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = true;
        });
        // Without this wait the shutdown could come before the work has begun, and there would be
        // no running thread to leave behind.
        ASSERT_TRUE(eventually([&] { return started.load(); }));
        executor.shutdown(std::chrono::milliseconds(50));
        EXPECT_FALSE(ended) << "the shutdown did not wait for the work to end";
        EXPECT_TRUE(
            log.contains(host::LogCategory::app, "1 thread(s) still ran work when the executor shut down"));
    }
    release = true;
    // Shows that the thread left behind still finishes its work, and keeps the flags alive until
    // its last write to them.
    EXPECT_TRUE(eventually([&] { return ended.load(); }));
}

TEST(LinuxExecutorTest, TheCallersTokenAndTheExecutorsBothStopTheWork) {
    host::SimulatedLog log;
    host::LinuxExecutor executor(log, 2);
    Gate gate;
    std::stop_source caller;
    std::atomic<bool> stopped{false};
    // Only the caller's token is stopped in this half; the executor itself goes on and starts the
    // companion afterwards.
    executor.pool().post([&](std::stop_token stop) { stopped = gate.waitAt(stop); }, caller.get_token());
    gate.waitForArrivals(1);
    caller.request_stop();
    ASSERT_TRUE(eventually([&] { return stopped.load(); }));

    // A companion runs beside its starter and is stopped with the rest.
    std::atomic<std::thread::id> companionThread;
    host::Companion companion = executor.companion("test-companion", [&](std::stop_token stop) {
        // Stored before the arrival at the gate, so the value is set once the second arrival has
        // been seen.
        companionThread = std::this_thread::get_id();
        gate.waitAt(stop);
    });
    gate.waitForArrivals(2);
    EXPECT_NE(companionThread.load(), std::this_thread::get_id());
    // The companion was given no token of a caller, so this request is what frees it from the gate
    // and lets the join return.
    executor.requestStop();
    companion.join();
    EXPECT_FALSE(companion.joinable());
}

TEST(LinuxExecutorTest, AFanOutFromEveryPoolThreadNeverWaitsForAFreeThread) {
    host::SimulatedLog log;
    host::LinuxExecutor executor(log, 2);
    // Every pool thread shares out work of its own: no helper can start, so each caller does its
    // whole share itself.
    std::atomic<int> items{0};
    std::atomic<int> finished{0};
    // As many callers as pool threads: if a fan-out waited for a helper to start, both could wait
    // for each other forever.
    for (int caller = 0; caller < 2; ++caller)
        executor.pool().post([&](std::stop_token) {
            host::forEachIndex(executor, 100, [&](std::size_t) { ++items; });
            ++finished;
        });
    ASSERT_TRUE(eventually([&] { return finished == 2; }));
    // Two callers with 100 items each. Each caller counts itself finished only after its fan-out
    // has returned, so the total is complete.
    EXPECT_EQ(items, 200);

    // Every index once, over several threads; a failure of one is the caller's.
    std::vector<std::atomic<int>> seen(1000);
    // Called from the test's own thread with the pool's work done, so helpers can join in. It
    // returns when every index is done, and the counts can be read at once.
    host::forEachIndex(executor, seen.size(), [&](std::size_t i) { ++seen[i]; });
    for (const auto& count : seen)
        EXPECT_EQ(count, 1);
    // The exception may arise on a helper thread, but it must come out of the call on the caller's
    // thread.
    EXPECT_THROW(host::forEachIndex(executor, 10,
                                    [](std::size_t i) {
                                        if (i == 7)
                                            throw std::runtime_error("item 7");
                                    }),
                 std::runtime_error);
}

TEST(LinuxExecutorTest, IdleThreadsEndAndComeBackWithWork) {
    host::SimulatedLog log;
    // Up to 4 pool threads, each ending after 20 ms without work.
    host::LinuxExecutor executor(log, 4, std::chrono::milliseconds(20));
    const auto lane = executor.serialLane("test-lane");
    std::atomic<int> ran{0};
    for (int i = 0; i < 8; ++i)
        executor.pool().post([&](std::stop_token) { ++ran; });
    lane->post([&](std::stop_token) { ++ran; });
    // 8 pieces in the pool and 1 in the lane.
    ASSERT_TRUE(eventually([&] { return ran == 9; }));
    ASSERT_TRUE(eventually([&] { return executor.threadCount() == 0; }));
    // No thread is left at this point, so the lane and the pool each have to start one again for
    // the total to reach 11.
    lane->post([&](std::stop_token) { ++ran; });
    executor.pool().post([&](std::stop_token) { ++ran; });
    ASSERT_TRUE(eventually([&] { return ran == 11; }));
}

TEST(LinuxExecutorTest, ALaneRunsWorkHandedOverForLaterWhenDueAndKeepsItsThreadForIt) {
    host::SimulatedLog log;
    // Threads end after 20 ms without work: one that waits for work due later stays regardless.
    host::LinuxExecutor executor(log, 2, std::chrono::milliseconds(20));
    const auto lane = executor.serialLane("test-lane");
    std::mutex mutex;
    std::vector<std::pair<std::string, double>> runs;
    std::set<std::thread::id> threads;
    // Taken before anything is handed over, so a measured time cannot come out shorter than the
    // delay asked for.
    const auto start = std::chrono::steady_clock::now();
    const auto record = [&](std::string name) {
        // The name is copied because the work runs long after this call has returned; the rest is
        // captured by reference and outlives the wait below.
        return [&, name](std::stop_token) {
            std::lock_guard lock(mutex);
            runs.emplace_back(name, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            threads.insert(std::this_thread::get_id());
        };
    };
    // Handed over in the reverse of their due order, so the order of the runs can come only from
    // the due times.
    const host::TaskHandle late = lane->postAfter(0.4, record("late"));
    const host::TaskHandle early = lane->postAfter(0.2, record("early"));
    const host::TaskHandle dropped = lane->postAfter(0.1, record("dropped"));
    lane->post(record("now"));
    dropped.cancel();
    EXPECT_FALSE(early.isCancelled());

    // Well past its idle life, the lane's thread still waits for the work due later.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    // The pool has had no work, so the one thread is the lane's.
    EXPECT_EQ(executor.threadCount(), 1u);

    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return runs.size() == 3;
    }));
    EXPECT_EQ(runs[0].first, "now");
    EXPECT_EQ(runs[1].first, "early");
    // Only lower bounds are checked: a busy machine may run the work later than due, but it must
    // never run early.
    EXPECT_GE(runs[1].second, 0.2);
    EXPECT_EQ(runs[2].first, "late");
    EXPECT_GE(runs[2].second, 0.4);
    EXPECT_EQ(threads.size(), 1u) << "one thread waited for it all";
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
    // A handle reads cancelled once its work has started; cancelling it then changes nothing.
    EXPECT_TRUE(early.isCancelled());
    EXPECT_TRUE(late.isCancelled());
    early.cancel();
    EXPECT_TRUE(eventually([&] { return executor.threadCount() == 0; })) << "idle once nothing is left";
}

TEST(LinuxExecutorTest, CancellingWorkHandedOverForLaterLetsTheLanesThreadGo) {
    host::SimulatedLog log;
    host::LinuxExecutor executor(log, 2, std::chrono::milliseconds(20));
    const auto lane = executor.serialLane("test-lane");
    std::atomic<bool> ran{false};
    const host::TaskHandle handle = lane->postAfter(3600, [&](std::stop_token) { ran = true; });
    // The thread is there as soon as the work is handed over, long before it is due.
    ASSERT_EQ(executor.threadCount(), 1u);
    // Cancelled from another thread than the one that handed it over: the thread stops waiting for
    // it and ends after its idle life, an hour before the work was due.
    std::thread([&] { handle.cancel(); }).join();
    // The wait gives up after 10 s, far short of the hour, so only the cancellation can explain
    // the thread's end.
    EXPECT_TRUE(eventually([&] { return executor.threadCount() == 0; }));
    EXPECT_FALSE(ran);
}

TEST(LinuxExecutorTest, AShutdownDropsWorkNotYetDueAndRefusesMore) {
    host::SimulatedLog log;
    host::LinuxExecutor executor(log, 2);
    const auto lane = executor.serialLane("test-lane");
    std::atomic<int> ran{0};
    // A delay of 0 is due at once but still runs on the lane's thread, which is why the test waits
    // for it below.
    const host::TaskHandle due = lane->postAfter(0, [&](std::stop_token) { ++ran; });
    const host::TaskHandle later = lane->postAfter(3600, [&](std::stop_token) { ++ran; });
    ASSERT_TRUE(eventually([&] { return ran == 1; }));
    executor.shutdown(); // does not wait the hour
    EXPECT_EQ(ran, 1);
    // Work dropped by the shutdown reads as cancelled, though nobody called cancel on it.
    EXPECT_TRUE(later.isCancelled());
    EXPECT_EQ(executor.threadCount(), 0u);

    // A refused post still returns a handle, one that is cancelled from the start.
    const host::TaskHandle refused = lane->postAfter(0, [&](std::stop_token) { ++ran; });
    EXPECT_TRUE(refused.isCancelled());
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.contains(host::LogCategory::app, "for later after it shut down was dropped"));
}

TEST(SimulatedExecutorTest, WorkRunsInlineAndItsResultArrivesWithTheMainQueuesTurn) {
    host::Lifetime owner;
    host::SimulatedHost& sim = test::simulatedHost();
    host::Executor& executor = sim.host().executor;
    std::thread::id ranOn;
    int delivered = 0;
    host::runThenDeliver(
        executor.pool(), sim.host().mainQueue, owner,
        [&](std::stop_token) {
            ranOn = std::this_thread::get_id();
            return 42;
        },
        [&](int value) { delivered = value; });
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "ran before the call returned, on the caller";
    // The work has run, but its result waits in the main queue.
    EXPECT_EQ(delivered, 0);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(delivered, 42);

    // A serial lane still runs one piece at a time: work handed over by running work comes after it.
    const auto lane = executor.serialLane("test-lane");
    std::vector<std::string> order;
    lane->post([&](std::stop_token) {
        order.push_back("outer begins");
        // Posted from inside running work. Were it run inline at once, "inner" would come before
        // "outer ends".
        lane->post([&](std::stop_token) { order.push_back("inner"); });
        order.push_back("outer ends");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "outer ends", "inner"}));
    lane->waitUntilIdle();

    // A fan-out runs its work once, on the caller.
    int runs = 0;
    // Seven are asked for, but the simulated executor runs the work just once, which keeps tests
    // repeatable.
    executor.fanOut(7, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sim.executor.lanesMade(), (std::vector<std::string>{"test-lane"}));
    // The pool's piece, the outer and the inner one make 3; the fan-out is not counted.
    EXPECT_EQ(sim.executor.inlineRuns(), 3u);
}

TEST(SimulatedExecutorTest, WorkHandedToALaneForLaterWaitsInVirtualTimeAsTheLanes) {
    host::SimulatedHost& sim = test::simulatedHost();
    const auto lane = sim.host().executor.serialLane("test-lane");
    std::vector<std::string> runs;
    const host::TaskHandle handle = lane->postAfter(15, [&](std::stop_token) { runs.push_back("tick"); });
    const host::TaskHandle dropped = lane->postAfter(5, [&](std::stop_token) { runs.push_back("dropped"); });
    // Belongs to no lane, so it is listed below with an empty lane name.
    sim.host().mainQueue.postAfter(20, [] {});
    dropped.cancel();
    // The cancelled work has already left the list, without any time passing.
    EXPECT_EQ(sim.mainQueue.pending(), (std::vector<host::SimulatedMainQueue::Pending>{
                                           {.dueIn = 15, .repeats = false, .lane = "test-lane"},
                                           {.dueIn = 20, .repeats = false, .lane = ""},
                                       }));
    sim.mainQueue.advance(14.5);
    EXPECT_TRUE(runs.empty());
    // 14.5 and 0.5 reach exactly 15, so work runs at its due time and not only after it.
    sim.mainQueue.advance(0.5);
    EXPECT_EQ(runs, (std::vector<std::string>{"tick"}));
    EXPECT_TRUE(handle.isCancelled()) << "reads finished once run";

    // A lane that is let go takes its waiting work with it.
    std::shared_ptr<host::SerialLane> gone = sim.host().executor.serialLane("gone");
    gone->postAfter(1, [&](std::stop_token) { runs.push_back("gone"); });
    gone.reset();
    // Moves from 15 to 25 s, past the 16 s at which the work of the released lane was due.
    sim.mainQueue.advance(10);
    EXPECT_EQ(runs, (std::vector<std::string>{"tick"}));
}

TEST(SimulatedExecutorTest, AStopRequestReachesWorkHandedOverLaterAndCompanions) {
    host::SimulatedHost& sim = test::simulatedHost();
    std::stop_source caller;
    std::vector<bool> stops;
    // The simulated executor runs each piece inside the post call, so the order of the list is the
    // order of the posts.
    const auto note = [&](std::stop_token stop) { stops.push_back(stop.stop_requested()); };
    sim.executor.pool().post(note, caller.get_token());
    caller.request_stop();
    sim.executor.pool().post(note, caller.get_token());
    // Given no token of the caller, so the caller's stop does not reach it and it notes false.
    sim.executor.pool().post(note);
    sim.executor.requestStop();
    // The executor's own stop reaches this piece although it was posted after the request and
    // without a caller's token.
    sim.executor.pool().post(note);
    EXPECT_EQ(stops, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(sim.executor.isStopRequested());

    std::atomic<bool> companionStopped{false};
    // Started after the stop request, so its token must read as stopped from its very beginning.
    host::Companion companion = sim.executor.companion(
        "test-companion", [&](std::stop_token stop) { companionStopped = stop.stop_requested(); });
    companion.join();
    EXPECT_TRUE(companionStopped);
}

TEST(SimulatedExecutorTest, OnThreadsTheWorkRunsOffTheCaller) {
    host::Lifetime owner;
    host::SimulatedHost& sim = test::simulatedHost();
    sim.executor.runOnThreads();
    // Atomic because a pool thread writes it; the delivered flag can be plain, as the main queue
    // sets it on the test's own thread.
    std::atomic<std::thread::id> ranOn;
    bool delivered = false;
    host::runThenDeliver(
        sim.executor.pool(), sim.host().mainQueue, owner,
        [&](std::stop_token) { ranOn = std::this_thread::get_id(); }, [&] { delivered = true; });
    ASSERT_TRUE(eventually([&] {
        sim.mainQueue.runUntilIdle();
        return delivered;
    }));
    EXPECT_NE(ranOn.load(), std::this_thread::get_id());
    // Once threads are switched on, the work no longer counts as run inline.
    EXPECT_EQ(sim.executor.inlineRuns(), 0u);
}
