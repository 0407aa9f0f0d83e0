/*
 * Serves an accessibility interface from one source, the focused window that a LinuxActiveWindow
 * reports. The first successful createObserver() starts that watch through watchFocus(), and later
 * observers share it. A focus change arrives in focusChanged(), which picks the observers by
 * process and hands them an element made of the process and the window number. Without the watch,
 * attribute and window number queries answer apiDisabled.
 */
#include "Host/Linux/X11/LinuxAccessibility.h"

#include "Host/Linux/X11/LinuxActiveWindow.h"

#include <limits>
#include <vector>

namespace corvella::host {

bool LinuxAccessibility::isProcessTrusted() {
    return isReachableX11Session() || shell_.active() != nullptr;
}

namespace {

bool isFocusNotification(const std::string& notification) {
    return notification == "AXFocusedWindowChanged" || notification == "AXMainWindowChanged";
}

} // namespace

LinuxAccessibility::LinuxAccessibility(GnomeShellWindows shell) : shell_(shell) {}

LinuxAccessibility::~LinuxAccessibility() = default;

bool LinuxAccessibility::watchFocus() {
    if (focus_)
        return true;
    if (!isReachableX11Session())
        return false;
    // Kept local until watch() succeeds: a set focus_ means a working watch to the other methods,
    // and after a failure the next createObserver() tries again.
    auto focus = std::make_unique<LinuxActiveWindow>(shell_);
    if (!focus->watch([this](std::optional<std::int64_t> pid) { focusChanged(pid); }))
        return false;
    focus_ = std::move(focus);
    return true;
}

void LinuxAccessibility::focusChanged(std::optional<std::int64_t> pid) {
    if (!pid || !focus_)
        return;
    const std::optional<std::uint32_t> window = focus_->window();
    if (!window)
        return;
    // A callback may remove observers: collect first.
    std::vector<std::pair<ObserverCallback, std::string>> calls;
    // An observer registered for both focus notifications gets two calls per change, in the set's
    // sorted order: AXFocusedWindowChanged, then AXMainWindowChanged.
    for (const auto& [id, observer] : observers_)
        if (observer.pid == *pid)
            for (const std::string& notification : observer.notifications)
                calls.emplace_back(observer.callback, notification);
    const AXElement element{static_cast<std::int32_t>(*pid), *window};
    for (const auto& [callback, notification] : calls)
        callback(element, notification);
}

Expected<AXValue, AXError> LinuxAccessibility::copyAttributeValue(const AXElement& element,
                                                                  const std::string& attribute) {
    // Handle 0 with a process stands for the application itself, and process 0 for the system-wide
    // element. An application without the focus gets noValue, which tells it apart from the
    // questions answered with apiDisabled.
    if (focus_ && element.handle == 0 && element.pid != 0 &&
        (attribute == "AXFocusedWindow" || attribute == "AXMainWindow")) {
        const std::optional<std::int64_t> pid = focus_->process();
        const std::optional<std::uint32_t> window = focus_->window();
        if (pid && window && *pid == element.pid)
            return AXValue(AXElement{element.pid, *window});
        return axFailed(AXError::noValue);
    }
    return axFailed(AXError::apiDisabled);
}

std::optional<AXObserverId> LinuxAccessibility::createObserver(std::int32_t pid, ObserverCallback callback) {
    if (!watchFocus())
        return std::nullopt;
    // Ids count up and are not handed out again after removal, so a stale id fails its lookup
    // instead of reaching a newer observer.
    const AXObserverId id = nextObserver_++;
    observers_[id] = Observer{pid, std::move(callback), {}};
    return id;
}

Done<AXError> LinuxAccessibility::addNotification(AXObserverId observer, const AXElement& element,
                                                  const std::string& notification) {
    const auto found = observers_.find(observer);
    if (found == observers_.end())
        return axFailed(AXError::invalidUIElementObserver);
    // Only an application's focus is known, not that of its single elements.
    if (!isFocusNotification(notification) || element.handle != 0)
        return axFailed(AXError::notificationUnsupported);
    if (!found->second.notifications.insert(notification).second)
        return axFailed(AXError::notificationAlreadyRegistered);
    return done;
}

Done<AXError> LinuxAccessibility::removeNotification(AXObserverId observer, const AXElement&,
                                                     const std::string& notification) {
    const auto found = observers_.find(observer);
    if (found == observers_.end())
        return axFailed(AXError::invalidUIElementObserver);
    return axDone(found->second.notifications.erase(notification) ? AXError::success
                                                                  : AXError::notificationNotRegistered);
}

void LinuxAccessibility::removeObserver(AXObserverId observer) {
    // An unknown id is ignored. The focus watch stays on after the last observer goes, ready for
    // the next one.
    observers_.erase(observer);
}

Expected<std::uint32_t, AXError> LinuxAccessibility::windowNumber(const AXElement& element) {
    // The handle already is the window number, put there by focusChanged() and
    // copyAttributeValue(), so no lookup is needed. Zero names an application, and a value above
    // 4294967295 would be cut short by the cast.
    if (!focus_ || element.handle == 0 || element.handle > std::numeric_limits<std::uint32_t>::max())
        return axFailed(AXError::apiDisabled);
    return static_cast<std::uint32_t>(element.handle);
}

} // namespace corvella::host
