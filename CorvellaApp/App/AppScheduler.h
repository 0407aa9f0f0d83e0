#pragma once

#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Domain/AlertTextLocalizing.h"
#include "CorvellaCore/Scheduler/CleanupRunning.h"
#include "CorvellaCore/Scheduler/NotificationSending.h"
#include "CorvellaCore/Scheduler/Scheduler.h"
#include "CorvellaCore/Settings/SettingsReading.h"
#include "CorvellaCore/System/SystemStatsProvider.h"
#include "Host/MainQueue.h"

#include <atomic>
#include <functional>
#include <memory>

namespace corvella {

// Drives the application's one scheduler: a tick at once when started, then one every 15 s for the
// life of the process, plus an extra tick on every wake from sleep. Ticks run off the main thread
// through the executor. The 15 s rhythm is a repeating timer of the main queue, so a tick costs the
// main thread no wake of its own (the timer fires with the program's other periodic work) and a
// tick that ends in time tells the main thread nothing. A tick still running when the next one is
// due holds the rhythm: nothing else starts however long it takes, and its end, delivered on the
// main queue, arms the next tick 15 s later. Without a database there is no scheduler at all: no
// history, no alerts, no scheduled cleanup.
//
// Lives on the main thread: `start` and `tickNow` are called there.
class AppScheduler : public std::enable_shared_from_this<AppScheduler> {
public:
    // Runs a piece of work off the main thread. It must not serialise ticks behind one another:
    // a tick that meets another one in flight is meant to be dropped, not to wait its turn.
    using Executor = std::function<void(std::function<void()>)>;

    struct Services {
        std::shared_ptr<const SettingsReading> settings;    // read on the ticks' thread
        std::shared_ptr<NotificationSending> notifier;      // called on the main thread
        std::shared_ptr<SystemStatsProvider> statsProvider; // optional: no history, no alerts
        std::shared_ptr<CleanupRunning> cleanupRunner;      // optional: no scheduled cleanup
        std::shared_ptr<const AlertTextLocalizing> alertText;
        Executor executor;
    };

    // The scheduler over the opened database, or nothing when opening it failed.
    static std::shared_ptr<AppScheduler> make(const AppDatabase::Opened& opened, Services services);

    // The process-wide instance, made on first use (on the main thread) from the production
    // database, the application's settings and this machine's services; absent (nullptr) when the
    // database could not be opened. Never destroyed.
    static AppScheduler* shared();
    // The notification poster the shared scheduler posts through. Until one is set, notifications
    // are written to the log instead of being shown.
    static void setNotificationSender(std::shared_ptr<NotificationSending> sender);
    // A poster callable from any thread that delivers on the main queue to the registered sender.
    static std::shared_ptr<NotificationSending> mainThreadNotifier();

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
    AppScheduler(std::shared_ptr<Scheduler> scheduler, Executor executor);

    // Where the loop's own ticks stand; shared with the worker that runs them.
    enum class Loop { idle, running, runningPastDue };

    void armRhythm();
    void beat();
    void runTick(std::function<void()> onReturn);

    std::shared_ptr<Scheduler> scheduler_;
    Executor executor_;
    bool started_ = false;
    std::shared_ptr<std::atomic<Loop>> loop_ = std::make_shared<std::atomic<Loop>>(Loop::idle);
    host::TaskHandle rhythm_;
};

} // namespace corvella
