/*
 * Answers accessibility calls from the in-memory state of `desktop_`, so that what one call
 * changes is what the next one reads. Attribute writes and actions leave an entry in the desktop's
 * record, and writes that concern a window's or an application's state change that state directly.
 * Observers are kept here instead: an id from `createObserver` takes registrations, and `post`
 * then runs the matching callbacks before it returns. Failures come from tables in `desktop_`,
 * such as the unresponsive processes, or from ids and windows that are not there.
 */
#include "Host/Simulated/SimulatedAccessibility.h"

#include <charconv>
#include <cstring>
#include <string>

namespace corvella::host {

namespace {

// The window test comes first, so a window is named by its number and not by its handle. Otherwise
// pid 42 with handle 0 gives "application 42", and with handle 7 "element 42:7".
std::string describe(const AXElement& element) {
    if (auto number = SimulatedDesktop::windowNumberOf(element))
        return "window " + std::to_string(*number);
    if (element.handle == 0)
        return element.pid == 0 ? "system-wide" : "application " + std::to_string(element.pid);
    return "element " + std::to_string(element.pid) + ":" + std::to_string(element.handle);
}

// The shortest text that reads back as `value` ("0.3").
std::string shortest(float value) {
    // No float's shortest form needs 32 characters, so the conversion cannot run out of room and
    // its error code is not looked at.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // `to_chars` writes no terminating zero; the end pointer it returns marks the length.
    return std::string(buffer, result.ptr);
}

} // namespace

// With `grantOnPrompt` set, the first prompting call still returns false and the next one true,
// without another prompt being counted or recorded.
bool SimulatedAccessibility::isProcessTrustedWithPrompt(bool prompt) {
    if (prompt && !trusted) {
        ++promptCount;
        desktop_.record("accessibility prompt");
        // The system answers with the state before the prompt; the user may grant trust afterwards.
        if (grantOnPrompt)
            trusted = true;
        return false;
    }
    return trusted;
}

Expected<AXValue, AXError> SimulatedAccessibility::copyAttributeValue(const AXElement& element,
                                                                      const std::string& attribute) {
    return desktop_.attribute(element, attribute);
}

Done<AXError> SimulatedAccessibility::setAttributeValue(const AXElement& element, const std::string& attribute,
                                                        const AXValue& value) {
    const auto current = desktop_.attribute(element, attribute);
    // An attribute without a value may still be set. Any other read error ends the call before
    // anything is recorded or changed.
    if (!current && current.kind() != AXError::noValue)
        return current.failure();
    desktop_.record("set " + attribute + " of " + describe(element));
    // Null when the value is not a bool; such a write skips the flag cases below.
    const bool* flag = std::get_if<bool>(&value);
    if (auto number = SimulatedDesktop::windowNumberOf(element)) {
        SimulatedWindow* window = desktop_.window(*number);
        if (window && flag && attribute == "AXMinimized") {
            window->minimized = *flag;
            // The two flags are kept opposite: restoring a window also puts it back on screen.
            window->onScreen = !*flag;
            return done;
        }
        if (window && attribute == "AXPosition")
            if (const auto* point = std::get_if<AXPoint>(&value)) {
                window->frame.x = point->x;
                window->frame.y = point->y;
                return done;
            }
        if (window && attribute == "AXSize")
            if (const auto* size = std::get_if<AXSize>(&value)) {
                window->frame.width = size->width;
                window->frame.height = size->height;
                return done;
            }
    } else if (element.handle == 0 && flag) {
        if (SimulatedApplication* app = desktop_.application(element.pid)) {
            // Setting this to false succeeds but leaves `frontmostPid` as it was, since no other
            // application is named to take its place.
            if (attribute == "AXFrontmost") {
                if (*flag)
                    desktop_.frontmostPid = element.pid;
                return done;
            }
            if (attribute == "AXHidden") {
                app->hidden = *flag;
                return done;
            }
        }
    }
    // Reached by whatever no case above took: another attribute, a value of another type, or a
    // window or application the desktop does not have.
    desktop_.setAttribute(element, attribute, value);
    return done;
}

Done<AXError> SimulatedAccessibility::performAction(const AXElement& element, const std::string& action) {
    if (const auto unresponsive = desktop_.unresponsiveProcesses.find(element.pid);
        unresponsive != desktop_.unresponsiveProcesses.end())
        return axFailed(unresponsive->second);
    // Recorded before the window is looked up, so raising a missing window leaves an entry
    // although it fails. Actions other than AXRaise are recorded and succeed without further
    // effect.
    desktop_.record(action + " " + describe(element));
    if (auto number = SimulatedDesktop::windowNumberOf(element); number && action == "AXRaise") {
        if (!desktop_.window(*number))
            return axFailed(AXError::invalidUIElement);
        desktop_.bringToFront(*number);
    }
    return done;
}

Done<AXError> SimulatedAccessibility::setMessagingTimeout(const AXElement& element, float seconds) {
    desktop_.record("timeout " + shortest(seconds) + " of " + describe(element));
    return done;
}

std::optional<std::int32_t> SimulatedAccessibility::processId(const AXElement& element) {
    if (element.pid == 0)
        return std::nullopt;
    return element.pid;
}

std::optional<AXElement> SimulatedAccessibility::elementAtPosition(const AXElement&, float x, float y) {
    // The point is looked up as a key and not tested against window frames, so only positions
    // entered in the table give an element.
    const auto found = desktop_.elementsAtPositions.find({x, y});
    if (found == desktop_.elementsAtPositions.end())
        return std::nullopt;
    return found->second;
}

std::optional<AXObserverId> SimulatedAccessibility::createObserver(std::int32_t pid,
                                                                   ObserverCallback callback) {
    if (!observersAvailable)
        return std::nullopt;
    // The counter moves on with each observer, so an id given up through `removeObserver` is not
    // handed to the next one.
    const AXObserverId id = nextObserver_++;
    observers_[id] = Observer{pid, std::move(callback), {}};
    desktop_.record("observe " + std::to_string(pid));
    return id;
}

Done<AXError> SimulatedAccessibility::addNotification(AXObserverId observer, const AXElement& element,
                                                      const std::string& notification) {
    const auto found = observers_.find(observer);
    if (found == observers_.end())
        return axFailed(AXError::invalidUIElementObserver);
    // The key is the handle and the name; `insert` reports false when that pair is there already.
    // The process is compared later, in `post`.
    if (!found->second.notifications.insert({element.handle, notification}).second)
        return axFailed(AXError::notificationAlreadyRegistered);
    return done;
}

Done<AXError> SimulatedAccessibility::removeNotification(AXObserverId observer, const AXElement& element,
                                                         const std::string& notification) {
    const auto found = observers_.find(observer);
    if (found == observers_.end())
        return axFailed(AXError::invalidUIElementObserver);
    return axDone(found->second.notifications.erase({element.handle, notification})
                      ? AXError::success
                      : AXError::notificationNotRegistered);
}

void SimulatedAccessibility::removeObserver(AXObserverId observer) {
    observers_.erase(observer);
}

std::size_t SimulatedAccessibility::post(const AXElement& element, const std::string& notification) {
    // The callbacks are copied out first, because one that adds or removes observers would
    // otherwise change the map during the walk.
    std::vector<ObserverCallback> callbacks;
    for (const auto& [id, observer] : observers_)
        if (observer.pid == element.pid && (observer.notifications.contains({element.handle, notification}) ||
                                            observer.notifications.contains({0, notification})))
            callbacks.push_back(observer.callback);
    for (const auto& callback : callbacks)
        callback(element, notification);
    return callbacks.size();
}

Expected<std::uint32_t, AXError> SimulatedAccessibility::windowNumber(const AXElement& element) {
    // An error set for this element's handle wins over the one set for its whole process.
    if (const auto error = desktop_.windowNumberErrors.find(element.handle);
        error != desktop_.windowNumberErrors.end())
        return axFailed(error->second);
    if (const auto unresponsive = desktop_.unresponsiveProcesses.find(element.pid);
        unresponsive != desktop_.unresponsiveProcesses.end())
        return axFailed(unresponsive->second);
    const auto number = SimulatedDesktop::windowNumberOf(element);
    // An element may still map to a number whose window has gone from the desktop; both cases give
    // the same error.
    if (!number || !desktop_.window(*number))
        return axFailed(AXError::illegalArgument);
    return *number;
}

std::optional<AXElement>
SimulatedAccessibility::createWithRemoteToken(const std::vector<std::uint8_t>& token) {
    // Counted before any check, so malformed tokens count too.
    ++remoteTokenCalls;
    if (token.size() != 20)
        return std::nullopt;
    // Reads four bytes, lowest first: 2A 00 00 00 gives 42. The size check above keeps the last
    // read, at offset 16, within byte 19.
    auto read32 = [&](std::size_t offset) {
        return static_cast<std::uint32_t>(token[offset]) |
               static_cast<std::uint32_t>(token[offset + 1]) << 8 |
               static_cast<std::uint32_t>(token[offset + 2]) << 16 |
               static_cast<std::uint32_t>(token[offset + 3]) << 24;
    };
    if (read32(8) != 0x636F636Fu || read32(4) != 0)
        return std::nullopt;
    const auto pid = static_cast<std::int32_t>(read32(0));
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
    // low half of 5 and a high half of 1 give 4294967301.
    const std::uint64_t id = read32(12) | static_cast<std::uint64_t>(read32(16)) << 32;
    // The table is asked before the windows, so its entry wins when a window has the same process
    // and id.
    if (const auto extra = desktop_.remoteElements.find({pid, id}); extra != desktop_.remoteElements.end())
        return extra->second;
    for (const SimulatedWindow& window : desktop_.windows)
        if (window.ownerPid == pid && window.remoteElementId == id)
            return desktop_.windowElement(window.number);
    return std::nullopt;
}

} // namespace corvella::host
