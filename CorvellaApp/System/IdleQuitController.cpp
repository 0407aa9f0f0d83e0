#include "CorvellaApp/System/IdleQuitController.h"

#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaCore/System/IdleQuit.h"
#include "Host/Host.h"

#include <algorithm>
#include <utility>

namespace corvella {

namespace {

// A deadline already passed, or about to pass, is waited for this long, so a rule that stays due
// (an application that cannot be asked) never turns into a loop.
constexpr double shortestWait = 1.0;

} // namespace

IdleQuitController::IdleQuitController(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

IdleQuitController::~IdleQuitController() {
    wait_.cancel();
}

void IdleQuitController::start(FirstLook firstLook) {
    if (started_)
        return;
    started_ = true;
    host::Workspace& workspace = dependencies_.workspace;

    subscriptions_.push_back(
        workspace.observeActivations([this](const host::RunningApplication& app) { activated(app); }));
    if (workspace.tellsActivations()) {
        begin(firstLook);
        return;
    }
    // Without knowing what is in front, the application in use could be the one asked to quit.
    // A window manager that starts after the program, or says late what it keeps, tells later.
    tellsActivationsChanged_ = workspace.observeTellsActivations([this] {
        if (available_ || !dependencies_.workspace.tellsActivations())
            return;
        tellsActivationsChanged_.reset();
        dependencies_.log.info(host::LogCategory::memory,
                               "idle quitting is on: the desktop tells which app is in front now");
        begin(FirstLook::now);
    });
    if (!tellsActivationsChanged_.isActive()) {
        subscriptions_.clear();
        dependencies_.log.info(host::LogCategory::memory,
                               "idle quitting is off: the desktop does not tell which app is in front");
        return;
    }
    dependencies_.log.info(host::LogCategory::memory,
                           "idle quitting waits until the desktop tells which app is in front");
}

void IdleQuitController::begin(FirstLook firstLook) {
    available_ = true;
    host::Workspace& workspace = dependencies_.workspace;
    subscriptions_.push_back(workspace.observeLaunches([this](const host::RunningApplication& app) {
        if (!app.bundleIdentifier)
            return;
        lastUsed_[*app.bundleIdentifier] = now();
        schedule();
    }));
    subscriptions_.push_back(workspace.observeTerminations([this](const host::RunningApplication& app) {
        if (!app.bundleIdentifier)
            return;
        lastUsed_.erase(*app.bundleIdentifier);
        asked_.erase(*app.bundleIdentifier);
        schedule();
    }));
    // A wait stands still while the computer sleeps: after a sleep it is set again for what is left.
    subscriptions_.push_back(dependencies_.power.observeWake([this] { schedule(); }));
    // Any change of the settings, not only of the rules, sets the wait again on a later turn.
    subscriptions_.push_back(dependencies_.settings.observe(
        [this] { lifetime_.handle().post(dependencies_.mainQueue, [this] { schedule(); }); }));
    const Date started = now();
    if (firstLook == FirstLook::now)
        noteRunning(started);
    else
        lookStarted_ = started;
}

void IdleQuitController::lookAtRunningApps() {
    if (const std::optional<Date> started = std::exchange(lookStarted_, std::nullopt))
        noteRunning(*started);
}

void IdleQuitController::noteRunning(Date started) {
    // The applications already running start their idle time at the start, except the one in
    // front; one that launched, was used or left the front since has its own time already.
    std::optional<std::string> front = front_;
    if (!front)
        if (const auto current = dependencies_.workspace.frontmostApplication())
            front = current->bundleIdentifier;
    front_ = front;
    for (const host::RunningApplication& app : dependencies_.workspace.runningApplications()) {
        if (app.regular && app.bundleIdentifier && app.bundleIdentifier != front_)
            lastUsed_.try_emplace(*app.bundleIdentifier, started);
    }
    schedule();
}

Date IdleQuitController::now() const {
    return Date::fromSecondsSince1970(dependencies_.clock.continuousUptime());
}

std::set<std::string> IdleQuitController::runningIDs() const {
    std::set<std::string> ids;
    for (const host::RunningApplication& app : dependencies_.workspace.runningApplications()) {
        if (app.bundleIdentifier)
            ids.insert(*app.bundleIdentifier);
    }
    return ids;
}

void IdleQuitController::followFront() {
    std::optional<std::string> current;
    if (const auto front = dependencies_.workspace.frontmostApplication())
        current = front->bundleIdentifier;
    if (current == front_)
        return;
    // The focus moved without a report (to no application, say): the one that had it is left now.
    // An entry for an application that has ended meanwhile is never due and goes at its next launch.
    if (front_)
        lastUsed_[*front_] = now();
    if (current)
        asked_.erase(*current);
    front_ = current;
}

void IdleQuitController::activated(const host::RunningApplication& app) {
    // The application that was in front is left now, also for one without an identifier: its idle
    // time starts again.
    if (front_ && front_ != app.bundleIdentifier)
        lastUsed_[*front_] = now();
    if (app.bundleIdentifier)
        asked_.erase(*app.bundleIdentifier);
    front_ = app.bundleIdentifier;
    schedule();
}

void IdleQuitController::schedule() {
    wait_.cancel();
    wait_ = {};
    const AppSettings& settings = dependencies_.settings.settings();
    if (settings.quitIdleApps.empty())
        return;
    followFront();
    const std::optional<Date> deadline =
        IdleQuit::nextDeadline(settings.quitIdleApps, lastUsed_, runningIDs(), front_, asked_);
    if (!deadline)
        return;
    const double wait = std::max(deadline->secondsSince(now()), shortestWait);
    wait_ = dependencies_.mainQueue.postAfter(wait, lifetime_.guard([this] { quitDueApps(); }));
}

void IdleQuitController::quitDueApps() {
    wait_ = {};
    const AppSettings& settings = dependencies_.settings.settings();
    if (!settings.quitIdleApps.empty()) {
        followFront();
        const std::vector<std::string> due =
            IdleQuit::due(settings.quitIdleApps, lastUsed_, runningIDs(), front_, asked_, now());
        if (!due.empty()) {
            const std::vector<host::RunningApplication> running =
                dependencies_.workspace.runningApplications();
            for (const std::string& id : due) {
                // Every instance is asked; whether it agrees is its own affair.
                for (const host::RunningApplication& app : running) {
                    if (app.bundleIdentifier == id)
                        (void)dependencies_.processSignals.terminate(app.processIdentifier);
                }
                asked_.insert(id);
                dependencies_.log.info(host::LogCategory::memory, "quit an app unused for its set time");
            }
        }
    }
    schedule();
}

} // namespace corvella
