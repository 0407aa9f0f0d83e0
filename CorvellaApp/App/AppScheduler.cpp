#include "CorvellaApp/App/AppScheduler.h"

#include "Host/Host.h"

#include <exception>
#include <mutex>

namespace corvella {

namespace {

// Posts on the main thread to `target`; without one, the notice goes to the log.
class MainThreadNotifier final : public NotificationSending {
public:
    MainThreadNotifier(host::MainQueue& mainQueue, host::Log& log, NotificationSending* target)
        : mainQueue_(mainQueue), log_(log), target_(target) {}

    void notify(const std::string& title, const std::string& body,
                const std::optional<std::string>& route) override {
        mainQueue_.post([&log = log_, target = target_, title, body, route] {
            if (target)
                target->notify(title, body, route);
            else
                log.info(host::LogCategory::app,
                         "notification not shown, no notification service: " + title + ": " + body);
        });
    }

private:
    host::MainQueue& mainQueue_;
    host::Log& log_;
    NotificationSending* target_;
};

// One tick; a failing tick is logged and never ends the loop.
void tickLogged(Scheduler& scheduler, Date now, host::Log& log) {
    try {
        scheduler.tick(now);
    } catch (const std::exception& error) {
        // Should not happen: the scheduler answers its database's failures itself. Anything else a
        // tick throws is logged, and the loop goes on.
        log.error(host::LogCategory::app, std::string("scheduler tick failed: ") + error.what());
    } catch (...) {
        log.error(host::LogCategory::app, "scheduler tick failed");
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
    host::Clock& clock = services.clock;
    auto scheduler = Scheduler::create(
        opened.database->dbQueue(), std::move(services.settings), std::move(services.notifier),
        std::move(services.statsProvider), std::move(services.cleanupRunner), std::move(services.alertText),
        [&clock] { return clock.now(); }, startingOn(services.pool));
    scheduler->setFailureLog([&log = services.log](const std::string& message) {
        log.error(host::LogCategory::app, "scheduler: " + message);
    });
    return std::shared_ptr<AppScheduler>(new AppScheduler(std::move(scheduler), services.pool,
                                                          std::move(services.loopLane), clock, services.log));
}

std::shared_ptr<NotificationSending> AppScheduler::mainThreadNotifier(host::MainQueue& mainQueue, host::Log& log,
                                                                     NotificationSending* target) {
    return std::make_shared<MainThreadNotifier>(mainQueue, log, target);
}

AppScheduler::AppScheduler(std::shared_ptr<Scheduler> scheduler, host::Lane& pool,
                           std::shared_ptr<host::SerialLane> loopLane, host::Clock& clock, host::Log& log)
    : scheduler_(std::move(scheduler)), pool_(pool), loopLane_(std::move(loopLane)), clock_(clock), log_(log) {}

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
    const Date now = clock_.now();
    // The tick keeps the scheduler it runs on; it polls no token.
    pool_.post([scheduler = scheduler_, now, &log = log_](std::stop_token) { tickLogged(*scheduler, now, log); });
}

void AppScheduler::loopTick() {
    {
        // A first tick still waiting when the scheduler ends does not run.
        std::lock_guard lock(loopMutex_);
        if (ended_)
            return;
    }
    tickLogged(*scheduler_, clock_.now(), log_);
    std::lock_guard lock(loopMutex_);
    if (ended_)
        return;
    nextTick_ = loopLane_->postAfter(static_cast<double>(Scheduler::tickIntervalSecs),
                                     [this](std::stop_token) { loopTick(); });
}

} // namespace corvella
