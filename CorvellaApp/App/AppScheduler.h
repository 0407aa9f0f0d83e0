#pragma once

#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Domain/AlertTextLocalizing.h"
#include "CorvellaCore/Scheduler/CleanupRunning.h"
#include "CorvellaCore/Scheduler/NotificationSending.h"
#include "CorvellaCore/Scheduler/Scheduler.h"
#include "CorvellaCore/Settings/SettingsReading.h"
#include "CorvellaCore/System/SystemStatsProvider.h"
#include "Host/Clock.h"
#include "Host/Executor.h"
#include "Host/Log.h"
#include "Host/MainQueue.h"

#include <functional>
#include <memory>
#include <mutex>

namespace corvella {

// Drives the application's one scheduler: a tick at once when started, then one 15 s after each tick
// has returned, for the life of the process, plus an extra tick on every wake from sleep. The loop's
// ticks run on a serial lane of their own whose thread waits out the 15 s itself, so an idle program
// wakes one thread for a tick and its main thread not at all; however long a tick takes, the next
// is due 15 s after its end. A wake's tick runs on the pool, so it meets a loop tick in flight and is
// dropped instead of waiting behind it. Without a database there is no scheduler at all: no
// history, no alerts, no scheduled cleanup.
//
// Lives on the main thread: `start` and `tickNow` are called there, and it ends there.
class AppScheduler {
public:
    struct Services {
        std::shared_ptr<const SettingsReading> settings;    // read on the ticks' thread
        std::shared_ptr<NotificationSending> notifier;      // called on the main thread
        std::shared_ptr<SystemStatsProvider> statsProvider; // optional: no history, no alerts
        std::shared_ptr<CleanupRunning> cleanupRunner;      // optional: no scheduled cleanup
        std::shared_ptr<const AlertTextLocalizing> alertText;
        // Where a wake's tick and the scheduled cleanup run (the pool). It must not serialise ticks
        // behind one another: a tick that meets another one in flight is meant to be dropped, not
        // to wait its turn.
        host::Lane& pool;
        std::shared_ptr<host::SerialLane> loopLane; // the loop's ticks, and the waits between them
        host::Clock& clock;                         // the time of each tick
        host::Log& log;                             // ticks and scheduled work that failed
    };

    // The scheduler over the opened database, or nothing when opening it failed.
    static std::shared_ptr<AppScheduler> make(const AppDatabase::Opened& opened, Services services);

    // A poster callable from any thread that delivers on `mainQueue` to `target` (kept alive by the
    // caller); without a target, notifications are written to `log` instead of being shown.
    static std::shared_ptr<NotificationSending> mainThreadNotifier(host::MainQueue& mainQueue, host::Log& log,
                                                                   NotificationSending* target);

    // Ends the loop: the next tick never comes, and a tick in flight on the loop's lane is waited
    // for.
    ~AppScheduler();
    AppScheduler(const AppScheduler&) = delete;
    AppScheduler& operator=(const AppScheduler&) = delete;

    // Starts the loop; a second call does nothing.
    void start();
    bool isStarted() const { return started_; }
    // One extra tick now (after a wake from sleep). Dropped by the scheduler when a tick is in
    // flight.
    void tickNow();

    Scheduler& scheduler() { return *scheduler_; }

private:
    AppScheduler(std::shared_ptr<Scheduler> scheduler, host::Lane& pool, std::shared_ptr<host::SerialLane> loopLane,
                 host::Clock& clock, host::Log& log);

    // On the loop's lane: one tick, then the next one armed 15 s after it returned.
    void loopTick();

    std::shared_ptr<Scheduler> scheduler_;
    host::Lane& pool_;
    std::shared_ptr<host::SerialLane> loopLane_;
    host::Clock& clock_;
    host::Log& log_;
    bool started_ = false;
    // The next loop tick; written on the lane, cancelled on the main thread when the loop goes.
    std::mutex loopMutex_;
    host::TaskHandle nextTick_;
    bool ended_ = false;
};

} // namespace corvella
