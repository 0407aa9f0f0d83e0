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

AppScheduler::Executor workerExecutor() {
    // The pool: several threads, so a wake tick meets a loop tick in flight and is dropped instead
    // of waiting behind it.
    return host::runnerOn(host::current().executor.pool());
}

} // namespace

std::shared_ptr<AppScheduler> AppScheduler::make(const AppDatabase::Opened& opened, Services services) {
    if (!opened.ok() || !opened.database)
        return nullptr;
    host::Clock& clock = host::current().clock;
    auto scheduler = Scheduler::create(
        opened.database->dbQueue(), std::move(services.settings), std::move(services.notifier),
        std::move(services.statsProvider), std::move(services.cleanupRunner), std::move(services.alertText),
        [&clock] { return clock.now(); }, services.executor);
    scheduler->setFailureLog([](const std::string& message) {
        host::current().log.error(host::LogCategory::app, "scheduler: " + message);
    });
    return std::shared_ptr<AppScheduler>(
        new AppScheduler(std::move(scheduler), std::move(services.executor)));
}

AppScheduler* AppScheduler::shared() {
    static std::shared_ptr<AppScheduler>* instance = [] {
        Services services{
            // The ticks follow the settings model, as the rest of the program does.
            std::make_shared<SettingsSnapshot>(SettingsSource::shared()),
            mainThreadNotifier(),
            // The scheduler's own sampler, separate from those of the other views of the machine.
            std::make_shared<SystemStatsService>(host::current().systemReadings, host::current().clock),
            ScheduledCleanupRunner::makeDefault(),
            std::make_shared<LocalizedAlertText>(),
            workerExecutor(),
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

AppScheduler::AppScheduler(std::shared_ptr<Scheduler> scheduler, Executor executor)
    : scheduler_(std::move(scheduler)), executor_(std::move(executor)) {}

AppScheduler::~AppScheduler() {
    rhythm_.cancel();
}

void AppScheduler::start() {
    if (started_)
        return;
    started_ = true;
    beat();
    armRhythm();
}

void AppScheduler::tickNow() {
    runTick({});
}

void AppScheduler::armRhythm() {
    rhythm_.cancel();
    std::weak_ptr<AppScheduler> weakSelf = weak_from_this();
    rhythm_ = host::current().mainQueue.repeating(static_cast<double>(Scheduler::tickIntervalSecs), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->beat();
    });
}

void AppScheduler::beat() {
    Loop expected = Loop::idle;
    if (!loop_->compare_exchange_strong(expected, Loop::running)) {
        // The last tick is still running: the rhythm waits for its end.
        if (expected == Loop::running && loop_->compare_exchange_strong(expected, Loop::runningPastDue))
            rhythm_.cancel();
        return;
    }
    std::weak_ptr<AppScheduler> weakSelf = weak_from_this();
    host::MainQueue& mainQueue = host::current().mainQueue;
    runTick([loop = loop_, weakSelf, &mainQueue] {
        // Runs on the worker. Only a tick that outlasted its period has anything to tell the main
        // thread: the rhythm starts again from its end.
        if (loop->exchange(Loop::idle) != Loop::runningPastDue)
            return;
        mainQueue.post([weakSelf] {
            if (auto self = weakSelf.lock())
                self->armRhythm();
        });
    });
}

void AppScheduler::runTick(std::function<void()> onReturn) {
    const Date now = host::current().clock.now();
    host::Log& log = host::current().log;
    executor_([scheduler = scheduler_, now, onReturn = std::move(onReturn), &log] {
        try {
            scheduler->tick(now);
        } catch (const std::exception& error) {
            // A failing tick never ends the loop.
            log.error(host::LogCategory::app, std::string("scheduler tick failed: ") + error.what());
        } catch (...) {
            log.error(host::LogCategory::app, "scheduler tick failed");
        }
        if (onReturn)
            onReturn();
    });
}

} // namespace corvella
