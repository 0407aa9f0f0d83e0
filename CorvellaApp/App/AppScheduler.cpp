#include "CorvellaApp/App/AppScheduler.h"

#include "CorvellaApp/Cleanup/ScheduledCleanupRunner.h"
#include "CorvellaApp/Shell/LocalizedAlertText.h"
#include "CorvellaApp/Shell/SettingsSnapshot.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/System/SystemStatsService.h"
#include "Host/Host.h"

#include <exception>
#include <mutex>

namespace corvella {

namespace {

// Posts on the main thread through whatever sender is registered at that moment.
class MainThreadNotifier final : public NotificationSending {
public:
    void notify(const std::string& title, const std::string& body,
                const std::optional<std::string>& route) override {
        host::current().mainQueue.post([title, body, route] {
            if (std::shared_ptr<NotificationSending> target = sender())
                target->notify(title, body, route);
            else
                host::current().log.info(host::LogCategory::app,
                                         "notification not shown, no notification service: " + title + ": " +
                                             body);
        });
    }

    static std::shared_ptr<NotificationSending> sender() {
        std::lock_guard lock(mutex());
        return registered();
    }
    static void setSender(std::shared_ptr<NotificationSending> sender) {
        std::lock_guard lock(mutex());
        registered() = std::move(sender);
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::shared_ptr<NotificationSending>& registered() {
        static std::shared_ptr<NotificationSending> value;
        return value;
    }
};

// One tick; a failing tick is logged and never ends the loop.
void tickLogged(Scheduler& scheduler, Date now) {
    try {
        scheduler.tick(now);
    } catch (const std::exception& error) {
        host::current().log.error(host::LogCategory::app, std::string("scheduler tick failed: ") + error.what());
    } catch (...) {
        host::current().log.error(host::LogCategory::app, "scheduler tick failed");
    }
}

// How the core's scheduler starts its work (the scheduled cleanup) on `lane`. The core knows no
// stop token, and its work polls none.
Scheduler::TaskStarter startingOn(host::Lane& lane) {
    return [&lane](std::function<void()> work) {
        lane.post([work = std::move(work)](std::stop_token) { work(); });
    };
}

} // namespace

std::shared_ptr<AppScheduler> AppScheduler::make(const AppDatabase::Opened& opened, Services services) {
    if (!opened.ok() || !opened.database)
        return nullptr;
    host::Clock& clock = host::current().clock;
    auto scheduler = Scheduler::create(
        opened.database->dbQueue(), std::move(services.settings), std::move(services.notifier),
        std::move(services.statsProvider), std::move(services.cleanupRunner), std::move(services.alertText),
        [&clock] { return clock.now(); }, startingOn(services.pool));
    scheduler->setFailureLog([](const std::string& message) {
        host::current().log.error(host::LogCategory::app, "scheduler: " + message);
    });
    return std::shared_ptr<AppScheduler>(
        new AppScheduler(std::move(scheduler), services.pool, std::move(services.loopLane)));
}

AppScheduler* AppScheduler::shared() {
    static std::shared_ptr<AppScheduler>* instance = [] {
        Services services{
            // The ticks follow the settings model, as the rest of the program does.
            std::make_shared<SettingsSnapshot>(SettingsSource::shared()),
            mainThreadNotifier(),
            // The scheduler's own sampler, separate from those of the other views of the machine.
            std::make_shared<SystemStatsService>(host::current().systemReadings, host::current().clock),
            ScheduledCleanupRunner::makeDefault(host::current().paths, host::current().executor),
            std::make_shared<LocalizedAlertText>(),
            // Several threads, so a wake tick meets a loop tick in flight and is dropped instead of
            // waiting behind it.
            host::current().executor.pool(),
            host::current().executor.serialLane("corvella-ticks"),
        };
        auto made = make(AppDatabase::opened(), std::move(services));
        if (!made)
            host::current().log.info(host::LogCategory::app,
                                     "no scheduler: the database is not available, so no history, alerts or "
                                     "scheduled cleanup");
        return new std::shared_ptr<AppScheduler>(std::move(made));
    }();
    return instance->get();
}

std::shared_ptr<NotificationSending> AppScheduler::mainThreadNotifier() {
    return std::make_shared<MainThreadNotifier>();
}

void AppScheduler::setNotificationSender(std::shared_ptr<NotificationSending> sender) {
    MainThreadNotifier::setSender(std::move(sender));
}

AppScheduler::AppScheduler(std::shared_ptr<Scheduler> scheduler, host::Lane& pool,
                           std::shared_ptr<host::SerialLane> loopLane)
    : scheduler_(std::move(scheduler)), pool_(pool), loopLane_(std::move(loopLane)) {}

AppScheduler::~AppScheduler() {
    {
        std::lock_guard lock(loopMutex_);
        ended_ = true;
        nextTick_.cancel();
    }
    // The loop's work refers to this scheduler: none of it may run on after it.
    loopLane_->waitUntilIdle();
}

void AppScheduler::start() {
    if (started_)
        return;
    started_ = true;
    loopLane_->post([this](std::stop_token) { loopTick(); });
}

void AppScheduler::tickNow() {
    const Date now = host::current().clock.now();
    // The tick keeps the scheduler it runs on; it polls no token.
    pool_.post([scheduler = scheduler_, now](std::stop_token) { tickLogged(*scheduler, now); });
}

void AppScheduler::loopTick() {
    {
        // A first tick still waiting when the scheduler ends does not run.
        std::lock_guard lock(loopMutex_);
        if (ended_)
            return;
    }
    tickLogged(*scheduler_, host::current().clock.now());
    std::lock_guard lock(loopMutex_);
    if (ended_)
        return;
    nextTick_ = loopLane_->postAfter(static_cast<double>(Scheduler::tickIntervalSecs),
                                     [this](std::stop_token) { loopTick(); });
}

} // namespace corvella
