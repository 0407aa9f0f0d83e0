/*
 * Maintains the focus order from two sources: accessibility observers that report focus changes as
 * they happen, and direct questions about an application's focused window, asked at start and
 * after each activation. Both go through recordElement, which turns an element into a window
 * number, and then record, which reorders the list and calls the hook. Workspace events keep the
 * map of observers in step with the running applications. Work that may arrive late is wrapped by
 * the lifetime guard, because it captures this object.
 */
#include "CorvellaApp/Windows/WindowFocusHistory.h"

#include "Host/Host.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace corvella {

namespace {

// Rejects an identifier that does not fit 32 bits instead of cutting it down: 4294967297 would
// otherwise become 1 and stand for another process.
std::optional<std::int32_t> pidOf(std::int64_t pid) {
    if (pid < std::numeric_limits<std::int32_t>::min() || pid > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(pid);
}

} // namespace

WindowFocusHistory::WindowFocusHistory(Dependencies dependencies) : dependencies_(dependencies) {}

WindowFocusHistory::~WindowFocusHistory() {
    for (const auto& [pid, observer] : observers_)
        dependencies_.accessibility.removeObserver(observer);
}

void WindowFocusHistory::start(const host::Workspace::Deferral& defer) {
    if (started_ || !observers_.empty())
        return;
    // Set before the look at the running applications, which may be deferred: until that runs the
    // map can still be empty, and a second start would subscribe to everything twice.
    started_ = true;
    if (defer)
        defer(lifetime_.guard([this] { observeRunning(); }));
    else
        observeRunning();

    subscriptions_.push_back(dependencies_.workspace.observeLaunches([this](const host::RunningApplication& app) {
        if (app.regular)
            if (const std::optional<std::int32_t> pid = pidOf(app.processIdentifier))
                observe(*pid);
    }));
    subscriptions_.push_back(
        dependencies_.workspace.observeTerminations([this](const host::RunningApplication& app) {
            if (const std::optional<std::int32_t> pid = pidOf(app.processIdentifier))
                stopObserving(*pid);
        }));
    // No policy test here: an application that could not be watched before (an accessory one, or
    // one asked before the permission was there) is tried again whenever it comes to the front.
    subscriptions_.push_back(
        dependencies_.workspace.observeActivations([this](const host::RunningApplication& app) {
            const std::optional<std::int32_t> pid = pidOf(app.processIdentifier);
            if (!pid)
                return;
            // The pid is captured by value because the task outlives this callback. Watching an
            // application already watched does nothing, so a repeated activation costs only the
            // question about its focused window.
            dependencies_.mainQueue.postAfter(activationDelay, lifetime_.guard([this, pid = *pid] {
                observe(pid);
                recordFocusedWindow(pid);
            }));
        }));
}

void WindowFocusHistory::observeRunning() {
    for (const host::RunningApplication& app : dependencies_.workspace.runningApplications())
        if (app.regular)
            if (const std::optional<std::int32_t> pid = pidOf(app.processIdentifier))
                observe(*pid);
    if (const std::optional<host::RunningApplication> front = dependencies_.workspace.frontmostApplication())
        if (const std::optional<std::int32_t> pid = pidOf(front->processIdentifier))
            recordFocusedWindow(*pid);
}

void WindowFocusHistory::record(std::uint32_t windowID) {
    // Erasing first keeps each number in the order once: with 7, 4, 9, recording 9 gives 9, 7, 4.
    // A new number on a full list makes 301 entries, and the resize drops the oldest.
    std::erase(order_, windowID);
    order_.insert(order_.begin(), windowID);
    if (order_.size() > capacity)
        order_.resize(capacity);
    if (onRecord_)
        onRecord_();
}

void WindowFocusHistory::observe(std::int32_t pid) {
    if (observers_.contains(pid) || pid == dependencies_.processes.ownProcessId())
        return;
    host::Accessibility& ax = dependencies_.accessibility;
    const std::optional<host::AXObserverId> observer = ax.createObserver(
        pid, lifetime_.guard([this](const host::AXElement& element, const std::string&) { recordElement(element); }));
    if (!observer)
        return;
    const host::AXElement app = ax.applicationElement(pid);
    (void)ax.setMessagingTimeout(app, messagingTimeout);
    // Without this notification the observer is given up and the pid stays out of the map, so the
    // next activation tries again.
    if (!ax.addNotification(*observer, app, "AXFocusedWindowChanged")) {
        ax.removeObserver(*observer);
        return;
    }
    // Best effort: some applications only report their main window.
    (void)ax.addNotification(*observer, app, "AXMainWindowChanged");
    observers_.emplace(pid, *observer);
}

void WindowFocusHistory::stopObserving(std::int32_t pid) {
    const auto found = observers_.find(pid);
    if (found == observers_.end())
        return;
    dependencies_.accessibility.removeObserver(found->second);
    observers_.erase(found);
}

void WindowFocusHistory::recordFocusedWindow(std::int32_t pid) {
    host::Accessibility& ax = dependencies_.accessibility;
    const host::AXElement app = ax.applicationElement(pid);
    (void)ax.setMessagingTimeout(app, messagingTimeout);
    const auto focused = ax.copyAttributeValue(app, "AXFocusedWindow");
    if (!focused)
        return;
    if (const host::AXElement* window = std::get_if<host::AXElement>(&*focused))
        recordElement(*window);
}

void WindowFocusHistory::recordElement(const host::AXElement& element) {
    host::Accessibility& ax = dependencies_.accessibility;
    // Without the lookup an element cannot be tied to a window number, so the order stays as it is
    // and the hook is not called.
    if (!ax.hasWindowNumberLookup())
        return;
    if (const auto number = ax.windowNumber(element))
        record(*number);
}

} // namespace corvella
