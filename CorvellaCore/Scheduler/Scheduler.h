#pragma once

#include "CorvellaCore/Domain/AlertTextLocalizing.h"
#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/Scheduler/CleanupRunning.h"
#include "CorvellaCore/Scheduler/NotificationSending.h"
#include "CorvellaCore/Scheduler/SchedulerStateStore.h"
#include "CorvellaCore/Settings/SettingsReading.h"
#include "CorvellaCore/System/SystemHistoryStore.h"
#include "CorvellaCore/System/SystemSampleAverager.h"
#include "CorvellaCore/System/SystemStatsProvider.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvella {

class DatabaseQueue;

// The program's periodic background worker. Each tick takes a light reading, folds it into the
// per-minute history, posts the temperature and low-battery alerts the user asked for (once per
// episode), and starts the scheduled cleanup when one is due. It reads the settings it is handed
// on every tick (once, for all of the tick's checks), so it always acts on the configuration of
// the moment.
//
// Ticks run synchronously on the caller's thread, one at a time: a tick that arrives while
// another is running is dropped, not queued. The scheduled cleanup runs as a separate task that
// outlives the tick that started it; later ticks keep recording history and alerts meanwhile but
// start no other cleanup. Every database error inside a tick is swallowed.
class Scheduler : public std::enable_shared_from_this<Scheduler> {
public:
    static constexpr std::uint64_t tickIntervalSecs = 15;

    static constexpr const char* systemRoute = "/system";
    static constexpr const char* cleanupRoute = "/cleanup";

    // Reads the current wall-clock time.
    using CurrentTime = std::function<Date()>;
    // Runs a piece of work concurrently with later ticks (on a worker thread in the application,
    // inline or later in tests).
    using TaskStarter = std::function<void(std::function<void()>)>;
    // Receives a sentence for each storage failure the scheduler works around (called on the
    // thread of the tick that met it).
    using FailureLog = std::function<void(const std::string&)>;

    // `settings` is read from the ticks' thread. Without a stats provider there is no history and
    // there are no alerts; without a cleanup runner there is no scheduled cleanup.
    static std::shared_ptr<Scheduler> create(std::shared_ptr<DatabaseQueue> dbQueue,
                                             std::shared_ptr<const SettingsReading> settings,
                                             std::shared_ptr<NotificationSending> notifier,
                                             std::shared_ptr<SystemStatsProvider> statsProvider,
                                             std::shared_ptr<CleanupRunning> cleanupRunner,
                                             std::shared_ptr<const AlertTextLocalizing> alertText,
                                             CurrentTime currentTime, TaskStarter startTask);

    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One pass. `now` stamps the history reading. Returns false when the tick was dropped because
    // another one was running.
    bool tick(Date now);

    // Where storage failures are reported; nowhere until it is set. Set it before the first tick.
    void setFailureLog(FailureLog log) { failureLog_ = std::move(log); }

    bool isTickInFlight() const { return tickInFlight_.load(); }
    bool isCleanupRunning() const { return cleanupRunning_.load(); }
    const SystemSampleAverager& averager() const { return averager_; }

private:
    Scheduler(std::shared_ptr<DatabaseQueue> dbQueue, std::shared_ptr<const SettingsReading> settings,
              std::shared_ptr<NotificationSending> notifier,
              std::shared_ptr<SystemStatsProvider> statsProvider,
              std::shared_ptr<CleanupRunning> cleanupRunner,
              std::shared_ptr<const AlertTextLocalizing> alertText, CurrentTime currentTime,
              TaskStarter startTask);

    // The settings of one tick: read on first need and kept for the rest of the tick. A read that
    // failed is kept as well; each check it stops reports it.
    class TickSettings {
    public:
        explicit TickSettings(const SettingsReading& source) : source_(source) {}
        // The record, or why it could not be read.
        const DatabaseOutcome<AppSettings>& get();

    private:
        const SettingsReading& source_;
        std::optional<DatabaseOutcome<AppSettings>> read_;
    };

    void recordHistory(const SystemStats& stats, Date at);
    void checkSystemAlerts(const SystemStats& stats, TickSettings& tickSettings);
    void maybeRunScheduledCleanup(TickSettings& tickSettings);
    void runScheduledCleanup(const std::vector<JunkTarget>& targets, CleanupRunning& runner);

    bool readFlag(const char* key) const;
    void writeFlag(const char* key, bool on) const;
    void post(const AlertMessage& message, const char* route) const;
    void logFailure(const std::string& what, const std::string& why) const;
    void logFailure(const std::string& sentence) const;

    std::shared_ptr<const SettingsReading> settings_;
    SchedulerStateStore stateStore_;
    SystemHistoryStore historyStore_;
    SystemSampleAverager averager_;
    std::shared_ptr<NotificationSending> notifier_;
    std::shared_ptr<const AlertTextLocalizing> alertText_;
    std::shared_ptr<SystemStatsProvider> statsProvider_;
    std::shared_ptr<CleanupRunning> cleanupRunner_;
    CurrentTime currentTime_;
    TaskStarter startTask_;
    FailureLog failureLog_;
    std::atomic<bool> cleanupRunning_{false};
    std::atomic<bool> tickInFlight_{false};
};

} // namespace corvella
