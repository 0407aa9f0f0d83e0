#include "CorvellaCore/Scheduler/Scheduler.h"

#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "CorvellaCore/Domain/ByteCountText.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace corvella {

namespace {

// Clears an in-flight flag however the guarded work ends.
class FlagReset {
public:
    explicit FlagReset(std::atomic<bool>& flag) : flag_(flag) {}
    ~FlagReset() { flag_.store(false); }
    FlagReset(const FlagReset&) = delete;
    FlagReset& operator=(const FlagReset&) = delete;

private:
    std::atomic<bool>& flag_;
};

// A finite reading truncated toward zero and held inside the 64-bit range, so the conversion is
// always defined.
std::int64_t truncatedWhole(double value) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    const double whole = std::trunc(value);
    if (whole >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (whole < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

std::set<std::string> splitPaths(const std::string& text) {
    std::set<std::string> paths;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            paths.insert(text.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

} // namespace

std::shared_ptr<Scheduler> Scheduler::create(std::shared_ptr<DatabaseQueue> dbQueue,
                                             std::shared_ptr<const SettingsReading> settings,
                                             std::shared_ptr<NotificationSending> notifier,
                                             std::shared_ptr<SystemStatsProvider> statsProvider,
                                             std::shared_ptr<CleanupRunning> cleanupRunner,
                                             std::shared_ptr<const AlertTextLocalizing> alertText,
                                             CurrentTime currentTime, TaskStarter startTask) {
    return std::shared_ptr<Scheduler>(new Scheduler(
        std::move(dbQueue), std::move(settings), std::move(notifier), std::move(statsProvider),
        std::move(cleanupRunner), std::move(alertText), std::move(currentTime), std::move(startTask)));
}

Scheduler::Scheduler(std::shared_ptr<DatabaseQueue> dbQueue, std::shared_ptr<const SettingsReading> settings,
                     std::shared_ptr<NotificationSending> notifier,
                     std::shared_ptr<SystemStatsProvider> statsProvider,
                     std::shared_ptr<CleanupRunning> cleanupRunner,
                     std::shared_ptr<const AlertTextLocalizing> alertText, CurrentTime currentTime,
                     TaskStarter startTask)
    : settings_(std::move(settings)), stateStore_{dbQueue}, historyStore_{dbQueue},
      notifier_(std::move(notifier)), alertText_(std::move(alertText)),
      statsProvider_(std::move(statsProvider)), cleanupRunner_(std::move(cleanupRunner)),
      currentTime_(std::move(currentTime)), startTask_(std::move(startTask)) {}

bool Scheduler::tick(Date now) {
    bool expected = false;
    if (!tickInFlight_.compare_exchange_strong(expected, true))
        return false;
    FlagReset reset(tickInFlight_);

    TickSettings tickSettings(*settings_);
    if (statsProvider_) {
        const SystemStats stats = statsProvider_->snapshotLight();
        recordHistory(stats, now);
        checkSystemAlerts(stats, tickSettings);
    }
    maybeRunScheduledCleanup(tickSettings);
    return true;
}

const DatabaseOutcome<AppSettings>& Scheduler::TickSettings::get() {
    if (!read_)
        read_.emplace(source_.current());
    return *read_;
}

void Scheduler::recordHistory(const SystemStats& stats, Date at) {
    const std::optional<SystemSample> finished = averager_.add(stats, at);
    if (!finished)
        return;
    const auto written = attemptDatabase([&] { historyStore_.append(*finished); });
    if (!written) {
        // The point is lost; the next minute is written as usual.
        logFailure("The history point could not be written", written.text());
    }
}

bool Scheduler::readFlag(const char* key) const {
    const auto flag = attemptDatabase([&] { return stateStore_.alertFlag(key); });
    if (flag)
        return *flag;
    logFailure(std::string("The alert flag ") + key + " could not be read", flag.text());
    return false;
}

void Scheduler::writeFlag(const char* key, bool on) const {
    const auto written = attemptDatabase([&] { stateStore_.setAlertFlag(key, on); });
    if (!written) {
        // The flag stays as it was; the next tick decides again from the same rule.
        logFailure(std::string("The alert flag ") + key + " could not be written", written.text());
    }
}

void Scheduler::logFailure(const std::string& what, const std::string& why) const {
    logFailure(what + ": " + why);
}

void Scheduler::logFailure(const std::string& sentence) const {
    if (failureLog_)
        failureLog_(sentence);
}

void Scheduler::post(const AlertMessage& message, const char* route) const {
    const AlertText text = alertText_->text(message);
    notifier_->notify(text.title, text.body, std::string(route));
}

void Scheduler::checkSystemAlerts(const SystemStats& stats, TickSettings& tickSettings) {
    // Without the record the check is skipped, saying why.
    const DatabaseOutcome<AppSettings>& read = tickSettings.get();
    if (!read) {
        logFailure("The settings could not be read", read.text());
        return;
    }
    const AppSettings& settings = *read;

    // A reading that is not a finite number is a sensor fault and counts as no reading: the
    // episode's flag is left as it is.
    const std::int64_t tempThreshold = settings.systemTempAlertThresholdCelsius;
    if (tempThreshold >= 1 && stats.cpuTempCelsius && std::isfinite(*stats.cpuTempCelsius)) {
        const double celsius = *stats.cpuTempCelsius;
        const bool active = readFlag(SchedulerStateStore::temperatureAlertKey);
        if (celsius >= static_cast<double>(tempThreshold)) {
            if (!active) {
                post(AlertMessage::systemHot(truncatedWhole(celsius), tempThreshold), systemRoute);
                writeFlag(SchedulerStateStore::temperatureAlertKey, true);
            }
        } else if (active) {
            writeFlag(SchedulerStateStore::temperatureAlertKey, false);
        }
    }

    const std::int64_t batteryThreshold = settings.batteryLowAlertThresholdPercent;
    if (batteryThreshold >= 1 && stats.batteryPercent && std::isfinite(*stats.batteryPercent)) {
        const double percent = *stats.batteryPercent;
        const bool charging = stats.batteryCharging.value_or(false);
        const bool low = percent <= static_cast<double>(batteryThreshold) && !charging;
        const bool active = readFlag(SchedulerStateStore::batteryAlertKey);
        if (low) {
            if (!active) {
                post(AlertMessage::batteryLow(truncatedWhole(percent)), systemRoute);
                writeFlag(SchedulerStateStore::batteryAlertKey, true);
            }
        } else if (active) {
            writeFlag(SchedulerStateStore::batteryAlertKey, false);
        }
    }
}

void Scheduler::maybeRunScheduledCleanup(TickSettings& tickSettings) {
    if (cleanupRunning_.load() || !cleanupRunner_)
        return;

    // Without the record the check is skipped, saying why.
    const DatabaseOutcome<AppSettings>& read = tickSettings.get();
    if (!read) {
        logFailure("The settings could not be read", read.text());
        return;
    }
    const AppSettings& settings = *read;
    if (!settings.cleanupScheduleEnabled)
        return;

    const SchedulerStateStore::SchedulePeriod period = SchedulerStateStore::schedulePeriod(
        settings.cleanupFrequency, settings.cleanupDayOfWeek, settings.cleanupDayOfMonth, currentTime_());
    if (!period.isDueToday)
        return;

    const auto lastPeriod = attemptDatabase([&] { return stateStore_.lastCleanupPeriod(); });
    if (!lastPeriod) {
        // An unreadable last period counts as another period.
        logFailure("The last scheduled cleanup's period could not be read", lastPeriod.text());
    } else if (*lastPeriod == period.periodIdentifier) {
        return;
    }

    const std::set<std::string> wanted = splitPaths(settings.cleanupTargetPaths);
    if (wanted.empty())
        return;

    const std::vector<JunkTarget> targets =
        JunkTarget::scheduledCleaningTargets(wanted, cleanupRunner_->availableTargets());
    if (targets.empty())
        return;

    // The period is marked before cleaning starts, so a run that is interrupted or fails is not
    // started again in the same period.
    const auto marked = attemptDatabase([&] { stateStore_.markCleanupRun(period.periodIdentifier); });
    if (!marked) {
        // The cleaning still runs; a later tick of the same period may start it again.
        logFailure("The scheduled cleanup's period could not be marked", marked.text());
    }

    // Marked as running before the task exists, so a task that finishes at once (or fails to
    // start) can never leave a stale mark behind it.
    cleanupRunning_.store(true);
    std::weak_ptr<Scheduler> weakSelf = weak_from_this();
    std::shared_ptr<CleanupRunning> runner = cleanupRunner_;
    try {
        startTask_([weakSelf, targets, runner] {
            std::shared_ptr<Scheduler> self = weakSelf.lock();
            if (!self)
                return;
            FlagReset reset(self->cleanupRunning_);
            self->runScheduledCleanup(targets, *runner);
        });
    } catch (...) {
        // Should not happen (no memory for the task): the mark goes, and so does the failure.
        cleanupRunning_.store(false);
        throw;
    }
}

void Scheduler::runScheduledCleanup(const std::vector<JunkTarget>& targets, CleanupRunning& runner) {
    const CleanupRunning::Result result = runner.clean(targets);
    const auto locations = static_cast<std::int64_t>(targets.size());
    const auto recorded = attemptDatabase([&] {
        stateStore_.recordCleanupRun(
            SchedulerStateStore::CleanupRun{currentTime_(), result.bytes, locations, result.skipped});
    });
    if (!recorded) {
        // The notification below still tells the user what was cleaned.
        logFailure("The scheduled cleanup's record could not be written", recorded.text());
    }
    post(AlertMessage::cleanupFinished(ByteCountText::format(result.bytes), locations, result.skipped),
         cleanupRoute);
}

} // namespace corvella
