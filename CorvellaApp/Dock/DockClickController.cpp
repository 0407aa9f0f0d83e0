/*
 * Pairs each left-button press with its release and acts when the click was on a Dock icon.
 * handle() notes the press at once, and readPressState() looks up the icon's application and
 * windows on a later turn of the main queue. After the release, finishClick() joins both records,
 * lets DockClickDecision choose an action and schedules perform(). press_ and pressState_ belong
 * together only if their times are equal; otherwise the click is dropped.
 */
#include "CorvellaApp/Dock/DockClickController.h"

#include "CorvellaApp/Dock/DockItemLocator.h"
#include "CorvellaApp/Platform/AX.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "CorvellaCore/Dock/DockClickDecision.h"
#include "CorvellaCore/Dock/DockClickLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvella {

namespace {

// An identifier that does not fit 32 bits gives no value, rather than being cut down to the number
// of some other process.
std::optional<std::int32_t> pidOf(std::int64_t pid) {
    if (pid < std::numeric_limits<std::int32_t>::min() || pid > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(pid);
}

// The greater of `travel` and the distance of (x, y) from the press point; a distance that is not a
// number sticks, so such a press never counts as a click.
double farther(double travel, double pressX, double pressY, double x, double y) {
    const double distance = std::hypot(x - pressX, y - pressY);
    if (std::isnan(travel))
        return travel;
    // Keeps the farthest point, not the last one: a pointer dragged by (3, 4) and brought back has
    // still travelled 5. NaN is tested explicitly because comparing with it is false and would
    // discard it.
    return std::isnan(distance) || distance > travel ? distance : travel;
}

} // namespace

DockClickController::DockClickController(WindowEnvironment windows, Dependencies dependencies,
                                         QObject* parent)
    : QObject(parent), windows_(windows), dependencies_(dependencies),
      minimizer_(windows.accessibility, windows.mainQueue) {}

DockClickController::~DockClickController() {
    // The tap's callback holds a plain pointer to this controller, so it must not outlive it.
    if (tap_)
        dependencies_.mouseTap.remove(*tap_);
}

void DockClickController::start() {
    // A second call would connect the signals again and run trackSettings() twice per change.
    if (started_)
        return;
    started_ = true;
    terminations_ = windows_.workspace.observeTerminations([this](const host::RunningApplication& app) {
        // The system can give the identifier to a new process later, so what the minimizer keeps
        // under it is dropped.
        if (const std::optional<std::int32_t> pid = pidOf(app.processIdentifier))
            minimizer_.forget(*pid);
    });
    connect(&dependencies_.settings, &SettingsSource::settingsChanged, this,
            &DockClickController::trackSettings);
    connect(&windows_.permissions, &Permissions::accessibilityChanged, this,
            &DockClickController::trackSettings);
    // The signals only announce changes; this call applies the state that already holds.
    trackSettings();
}

void DockClickController::trackSettings() {
    if (dependencies_.settings.settings().dockClickEnabled && windows_.permissions.accessibility())
        installTap();
    else
        removeTap();
}

void DockClickController::installTap() {
    // Runs after any settings change, so a tap already in place is kept.
    if (tap_)
        return;
    tap_ = dependencies_.mouseTap.install(
        host::MouseTap::leftButtonMask,
        [this](host::MouseTap::EventType type, double x, double y) { handle(type, x, y); });
    // No tap: the feature stays off until the next change of the settings or the permission.
    setUnavailable(!tap_);
    if (tap_)
        emit isActiveChanged(true);
}

void DockClickController::removeTap() {
    // Comes before the early return because a failed installation leaves no tap but has set the
    // flag.
    setUnavailable(false);
    if (!tap_)
        return;
    dependencies_.mouseTap.remove(*tap_);
    tap_.reset();
    // Forgets a press in progress, so that a release seen by a later tap is not paired with it.
    press_.reset();
    emit isActiveChanged(false);
}

void DockClickController::setUnavailable(bool unavailable) {
    if (unavailable_ == unavailable)
        return;
    unavailable_ = unavailable;
    emit isUnavailableChanged(unavailable);
}

void DockClickController::later(double seconds, std::function<void()> work) {
    if (seconds <= 0)
        lifetime_.handle().post(windows_.mainQueue, std::move(work));
    else
        windows_.mainQueue.postAfter(seconds, lifetime_.guard(std::move(work)));
}

void DockClickController::handle(host::MouseTap::EventType type, double x, double y) {
    using Type = host::MouseTap::EventType;
    const double now = windows_.clock.uptime();
    switch (type) {
    case Type::tapDisabledByTimeout:
    case Type::tapDisabledByUserInput:
        // A disabled tap delivers no more events until it is switched on again.
        if (tap_)
            dependencies_.mouseTap.setEnabled(*tap_, true);
        return;
    case Type::leftMouseDown: {
        // Read now, not on the later turn: by then the Dock may have brought the clicked
        // application forward, and it would look as if it had been in front all along.
        const std::optional<host::RunningApplication> front = windows_.workspace.frontmostApplication();
        const std::optional<std::int32_t> frontPid = front ? pidOf(front->processIdentifier) : std::nullopt;
        // -1 means that the front application is unknown and matches no clicked one.
        press_ = Press{now, x, y, frontPid.value_or(-1), 0};
        pressState_.reset();
        // The Accessibility queries can be slow, so they are kept out of the tap's callback.
        later(0, [this, x, y, now] { readPressState(x, y, now); });
        return;
    }
    case Type::leftMouseDragged:
        if (press_)
            press_->travel = farther(press_->travel, press_->x, press_->y, x, y);
        return;
    case Type::leftMouseUp: {
        // The press may have happened before the tap was installed.
        if (!press_)
            return;
        Press press = *press_;
        press.travel = farther(press.travel, press.x, press.y, x, y);
        const double held = now - press.time;
        press_.reset();
        later(0, [this, press, held] { finishClick(press, held); });
        return;
    }
    }
}

void DockClickController::readPressState(double x, double y, double time) {
    // The press may have ended or been replaced before this turn. Windows read now could already
    // show the Dock's reaction, so nothing is recorded.
    if (!press_ || press_->time != time)
        return;
    const std::optional<host::RunningApplication> app =
        DockItemLocator::runningApp(windows_.workspace, windows_.accessibility, x, y);
    if (!app)
        return;
    const std::optional<std::int32_t> pid = pidOf(app->processIdentifier);
    if (!pid)
        return;
    std::vector<host::AXElement> windows = AX::visibleWindows(windows_.accessibility, *pid);
    host::Accessibility& ax = windows_.accessibility;
    // The timeout limits how long an unresponsive application can hold up the focus query below.
    const host::AXElement element = ax.applicationElement(*pid);
    (void)ax.setMessagingTimeout(element, 0.3f);
    pressState_ = PressState{time, *app, std::move(windows),
                             AX::value<host::AXElement>(ax, element, "AXFocusedWindow")};
}

void DockClickController::finishClick(const Press& press, double heldSeconds) {
    // Also ends here when the press was not on the icon of a running application, since no state
    // was recorded then.
    if (!pressState_ || pressState_->time != press.time)
        return;
    const PressState state = std::move(*pressState_);
    pressState_.reset();
    const AppSettings& settings = dependencies_.settings.settings();
    const std::optional<std::int32_t> pid = pidOf(state.app.processIdentifier);
    if (!pid)
        return;
    const std::optional<std::string>& identifier = state.app.bundleIdentifier;
    // The windows are those counted at the press, before the Dock reacted. Exclusion goes by
    // bundle identifier, so an application without one is never excluded.
    const DockClick click{
        .appWasInFront = *pid == press.frontPid,
        .visibleWindows = static_cast<std::int64_t>(state.visibleWindows.size()),
        .hasWindowsMinimizedByCorvella = minimizer_.hasMinimizedWindows(*pid),
        .travel = press.travel,
        .heldSeconds = heldSeconds,
        .isExcluded = identifier &&
                      std::find(settings.dockClickExcludedApps.begin(), settings.dockClickExcludedApps.end(),
                                *identifier) != settings.dockClickExcludedApps.end(),
    };
    const bool stageManager = windows_.stageManager.refresh();
    const DockClickAction action = DockClickDecision::decide(click, settings.dockClickAction, stageManager);
    windows_.log.info(host::LogCategory::dock,
                      DockClickLog::clickLine(identifier, click, stageManager, action));
    // Nothing cancels the action once scheduled: not a later press, not turning the feature off.
    later(actionDelay, [this, action, state, pid = *pid] { perform(action, state, pid); });
}

void DockClickController::perform(DockClickAction action, const PressState& state, std::int32_t pid) {
    switch (action) {
    case DockClickAction::none:
        return;
    case DockClickAction::hide:
        (void)windows_.workspace.hide(pid);
        return;
    case DockClickAction::restoreMinimized:
        minimizer_.restore(pid);
        return;
    case DockClickAction::minimizeWindows:
        // Works on the windows and focus recorded at the press. The callback is guarded because
        // the controller may be gone when it runs.
        minimizer_.minimize(state.visibleWindows, state.focusedWindow, pid,
                            lifetime_.guard([this, pid] { activateNextApp(pid); }));
        return;
    }
}

void DockClickController::activateNextApp(std::int32_t pid) {
    const std::optional<host::RunningApplication> next = dependencies_.history.nextApp(pid);
    bool frontmost = false;
    std::optional<std::string> identifier;
    if (next) {
        identifier = next->bundleIdentifier;
        if (const std::optional<std::int32_t> nextPid = pidOf(next->processIdentifier)) {
            host::Accessibility& ax = windows_.accessibility;
            const host::AXElement element = ax.applicationElement(*nextPid);
            (void)ax.setMessagingTimeout(element, 0.3f);
            frontmost = ax.setAttributeValue(element, "AXFrontmost", true).ok();
        }
    }
    // Logged even if there is no next application or it could not be brought forward; frontmost is
    // then false.
    windows_.log.info(host::LogCategory::dock, DockClickLog::nextAppLine(identifier, frontmost));
}

} // namespace corvella
