#include "CorvellaApp/KeepAwake/KeepAwakeController.h"

#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "CorvellaCore/KeepAwake/KeepAwakePolicy.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSessionRecord.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSessionStore.h"
#include "Host/Host.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <utility>

namespace corvella {

KeepAwakeController::KeepAwakeController(SettingsSource& settings, Dependencies dependencies, QObject* parent)
    : QObject(parent), settings_(settings), dependencies_(std::move(dependencies)),
      power_(dependencies_.power), workspace_(dependencies_.workspace) {}

KeepAwakeController::~KeepAwakeController() {
    subscriptions_.clear();
    powerSources_.reset();
    endTask_.cancel();
    if (assertion_)
        power_.releaseAssertion(assertion_->id);
}

const AppSettings& KeepAwakeController::currentSettings() const {
    return settings_.settings();
}

std::optional<std::int64_t> KeepAwakeController::bootIdentity() const {
    if (!bootIdentity_)
        bootIdentity_ = power_.bootIdentity();
    return *bootIdentity_;
}

void KeepAwakeController::log(const std::string& message) {
    dependencies_.log.info(host::LogCategory::keepAwake, message);
}

void KeepAwakeController::setSession(std::optional<KeepAwakeSession> session) {
    if (session == session_)
        return;
    session_ = std::move(session);
    remember();
    emit sessionChanged();
}

void KeepAwakeController::setReason(std::optional<KeepAwakeReason> reason) {
    if (reason == reason_)
        return;
    reason_ = std::move(reason);
    emit reasonChanged();
}

void KeepAwakeController::start() {
    if (started_)
        return;
    started_ = true;
    if (dependencies_.keepsRecord && dependencies_.dbQueue)
        resume();

    subscriptions_.push_back(power_.observePowerOff([this] { stopSession(); }));
    auto updateOnChange = [this](const host::RunningApplication&) { update(); };
    subscriptions_.push_back(workspace_.observeLaunches(updateOnChange));
    subscriptions_.push_back(workspace_.observeTerminations(updateOnChange));
    // A wait that stood still while the machine slept is started afresh for the rest of its time.
    subscriptions_.push_back(power_.observeWake([this] { restartEndWait(); }));
    // A hold the desktop turned out not to keep is gone: say so, and let the next decision try again.
    subscriptions_.push_back(power_.observeLostAssertions([this](host::PowerAssertionID id) {
        if (!assertion_ || assertion_->id != id)
            return;
        assertion_.reset();
        reportRefusal("power assertion lost");
        lifetime_.handle().post(dependencies_.mainQueue, [this] { update(); });
    }));
    // Every settings change leads to one decision, on a later turn of the main queue.
    subscriptions_.push_back(settings_.observe(
        [this] { lifetime_.handle().post(dependencies_.mainQueue, [this] { update(); }); }));
    update();
}

void KeepAwakeController::resume() {
    const KeepAwakeSessionStore store{dependencies_.dbQueue};
    storesRecord_ = true;
    std::optional<KeepAwakeSession> resumed;
    std::optional<std::string> stored;
    if (auto loaded = attemptDatabase([&] { return store.load(); }); loaded) {
        stored = std::move(*loaded);
    } else {
        // Taken as a stale record: it is cleared below, and no session is carried on.
        dependencies_.log.error(host::LogCategory::keepAwake,
                                "the stored session could not be read: " + loaded.text());
    }
    // Without the identity of this boot no record can be told to belong to it.
    if (stored) {
        if (const auto boot = bootIdentity())
            resumed = KeepAwakeSessionRecord::decode(*stored, *boot, dependencies_.clock.now());
    }
    if (resumed) {
        setSession(resumed);
        log("session carried on after Corvella started again");
        update();
        return;
    }
    // No record: nothing to clear, and no write to the disk at every start.
    if (stored && stored->empty())
        return;
    if (const auto cleared = attemptDatabase([&] { store.save(""); }); !cleared) {
        // The stale record stays; it is checked against this boot again at the next start.
        dependencies_.log.error(host::LogCategory::keepAwake,
                                "the stored session could not be cleared: " + cleared.text());
    }
}

void KeepAwakeController::remember() {
    if (!storesRecord_)
        return;
    const std::optional<std::int64_t> boot = bootIdentity();
    // A session is stored only with the identity of this boot, so that no other boot takes it up.
    const std::string text =
        session_ && boot ? KeepAwakeSessionRecord::encode(*session_, *boot) : std::string();
    if (const auto saved = attemptDatabase([&] { KeepAwakeSessionStore{dependencies_.dbQueue}.save(text); });
        !saved) {
        // The session goes on; it is only not carried over to the next start.
        dependencies_.log.error(host::LogCategory::keepAwake,
                                "the session could not be stored: " + saved.text());
    }
}

void KeepAwakeController::startSession(std::int64_t minutes) {
    // A new session is a new try.
    setRefusal(std::nullopt);
    setSession(KeepAwakeSession::starting(minutes, dependencies_.clock.now()));
    log("session started for " + std::to_string(minutes) + " min");
    update();
}

void KeepAwakeController::stopSession() {
    if (!session_)
        return;
    setSession(std::nullopt);
    log("session stopped");
    update();
}

void KeepAwakeController::toggleSession() {
    if (session_)
        stopSession();
    else
        startSession(currentSettings().keepAwakeMinutes);
}

void KeepAwakeController::update() {
    const Date now = dependencies_.clock.now();
    const AppSettings settings = currentSettings();
    const std::optional<BatteryLevel> battery = batteryLevel(power_.powerSources());
    const std::int64_t floor = settings.keepAwakeBatteryMinimumPercent;

    if (session_ && KeepAwakePolicy::sessionShouldEnd(*session_, now, battery, floor)) {
        const bool timeIsUp = session_->endsAt && *session_->endsAt <= now;
        setSession(std::nullopt);
        log(std::string("session ended: ") + (timeIsUp ? "time is up" : "battery low"));
    }

    std::set<std::string> running;
    if (!settings.keepAwakeApps.empty()) {
        for (const host::RunningApplication& app : workspace_.runningApplications()) {
            if (app.bundleIdentifier)
                running.insert(*app.bundleIdentifier);
        }
    }

    setReason(KeepAwakePolicy::reason(session_, running, settings.keepAwakeApps, battery, floor));
    if (reason_ && !hold(settings.keepAwakeAllowDisplaySleep)) {
        // Nothing holds the machine awake, so Keep Awake is off, whatever was asked: a session is
        // ended rather than shown running, and a listed application is tried again at the next
        // decision.
        if (session_) {
            setSession(std::nullopt);
            log("session stopped: nothing holds the computer awake");
        }
        setReason(std::nullopt);
    } else if (!reason_) {
        release();
    }

    scheduleEnd(session_ ? session_->endsAt : std::nullopt);
    // The battery matters only to a session or to listed applications; otherwise its changes
    // are not listened to at all.
    followPowerSources(session_.has_value() || !settings.keepAwakeApps.empty());
}

void KeepAwakeController::followPowerSources(bool wanted) {
    if (wanted == followingPowerSources_)
        return;
    followingPowerSources_ = wanted;
    if (!wanted) {
        powerSources_.reset();
        return;
    }
    powerSources_ = power_.observePowerSources([this] { update(); });
}

bool KeepAwakeController::hold(bool allowingDisplaySleep) {
    if (assertion_ && assertion_->allowsDisplaySleep == allowingDisplaySleep)
        return true;
    release();
    const auto type = allowingDisplaySleep ? host::PowerAssertionType::preventUserIdleSystemSleep
                                           : host::PowerAssertionType::preventUserIdleDisplaySleep;
    const std::optional<host::PowerAssertionID> id = power_.createAssertion(type, assertionName);
    if (!id) {
        reportRefusal("power assertion refused");
        return false;
    }
    assertion_ = Assertion{*id, allowingDisplaySleep};
    setRefusal(std::nullopt);
    log(std::string("holding ") + (allowingDisplaySleep ? "system" : "display") + " awake");
    return true;
}

void KeepAwakeController::reportRefusal(std::string_view what) {
    const host::Power::Refusal refusal = power_.lastRefusal();
    dependencies_.log.error(host::LogCategory::keepAwake, refusal.detail.empty()
                                                              ? std::string(what)
                                                              : std::string(what) + ": " + refusal.detail);
    setRefusal(refusal.kind);
}

void KeepAwakeController::setRefusal(std::optional<host::PowerRefusal> refusal) {
    if (refusal == refusal_)
        return;
    refusal_ = refusal;
    emit refusalChanged();
}

QString KeepAwakeController::refusalText(host::PowerRefusal refusal) {
    switch (refusal) {
    case host::PowerRefusal::nothingAnswers:
        return tr(
            "Keep Awake is off: nothing on this desktop can keep the computer awake (no desktop portal, "
            "session manager or logind answered).");
    case host::PowerRefusal::refused:
        break;
    }
    return tr("Keep Awake is off: the desktop refused to keep the computer awake.");
}

void KeepAwakeController::release() {
    if (!assertion_)
        return;
    power_.releaseAssertion(assertion_->id);
    assertion_.reset();
    log("released");
}

void KeepAwakeController::scheduleEnd(std::optional<Date> end) {
    if (end == scheduledEnd_)
        return;
    scheduledEnd_ = end;
    endTask_.cancel();
    endTask_ = {};
    if (!end)
        return;
    const double wait = std::max(0.0, end->secondsSince(dependencies_.clock.now()));
    endTask_ = dependencies_.mainQueue.postAfter(wait, lifetime_.guard([this] {
        // Forgetting the end first lets a wait that ended a little early start again for the rest.
        scheduledEnd_.reset();
        update();
    }));
}

void KeepAwakeController::restartEndWait() {
    scheduledEnd_.reset();
    endTask_.cancel();
    endTask_ = {};
    update();
}

std::optional<BatteryLevel>
KeepAwakeController::batteryLevel(const std::optional<std::vector<host::PowerSourceDescription>>& sources) {
    if (!sources)
        return std::nullopt;
    for (const host::PowerSourceDescription& source : *sources) {
        if (source.type != host::PowerSourceDescription::internalBatteryType || !source.currentCapacity ||
            !source.maxCapacity || *source.maxCapacity <= 0)
            continue;
        const double percent =
            static_cast<double>(*source.currentCapacity) / static_cast<double>(*source.maxCapacity) * 100.0;
        return BatteryLevel{percent,
                            source.powerSourceState == host::PowerSourceDescription::batteryPowerState};
    }
    return std::nullopt;
}

} // namespace corvella
