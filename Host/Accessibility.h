#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvella::host {

// The accessibility interface's result codes, with the system's numbers.
enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    invalidUIElementObserver = -25203,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    apiDisabled = -25211,
    noValue = -25212,
};

// One element of another application's accessibility tree: its process and the system's handle for
// it. Equal handles name the same element.
struct AXElement {
    std::int32_t pid = 0;
    std::uint64_t handle = 0;
    bool operator==(const AXElement&) const = default;
};

struct AXPoint {
    double x = 0;
    double y = 0;
    bool operator==(const AXPoint&) const = default;
};

struct AXSize {
    double width = 0;
    double height = 0;
    bool operator==(const AXSize&) const = default;
};

// A file or web address read from an element (distinct from plain text).
struct AXUrl {
    std::string url;
    bool operator==(const AXUrl&) const = default;
};

// An attribute's value.
using AXValue = std::variant<bool, std::int64_t, double, std::string, AXElement, std::vector<AXElement>,
                             AXPoint, AXSize, AXUrl>;

// A failed accessibility call: the error the system answered, with its number for the log.
inline Failed<AXError> axFailed(AXError error) {
    return {error, "accessibility error " + std::to_string(static_cast<std::int32_t>(error))};
}

// The system's answer as the one result type: done for `success`, else the error as the failure.
inline Done<AXError> axDone(AXError error) {
    if (error == AXError::success)
        return done;
    return axFailed(error);
}

// Identifies one observer made by `createObserver`.
using AXObserverId = std::uint64_t;

// The accessibility interface: the trust check, other applications' elements, their attributes and
// actions, observers of their notifications, and two private helpers that may be missing.
class Accessibility {
public:
    using ObserverCallback = std::function<void(const AXElement& element, const std::string& notification)>;

    virtual ~Accessibility() = default;

    // Whether this process is trusted for accessibility.
    virtual bool isProcessTrusted() = 0;
    // The same check; with `prompt` the system asks the user to grant trust when it is missing.
    virtual bool isProcessTrustedWithPrompt(bool prompt) = 0;

    virtual AXElement applicationElement(std::int32_t pid) = 0;
    virtual AXElement systemWideElement() = 0;
    // An attribute's value, or the error the system answered.
    virtual Expected<AXValue, AXError> copyAttributeValue(const AXElement& element, const std::string& attribute) = 0;
    virtual Done<AXError> setAttributeValue(const AXElement& element, const std::string& attribute,
                                            const AXValue& value) = 0;
    virtual Done<AXError> performAction(const AXElement& element, const std::string& action) = 0;
    // How long calls to the element's application may wait for an answer.
    virtual Done<AXError> setMessagingTimeout(const AXElement& element, float seconds) = 0;
    virtual std::optional<std::int32_t> processId(const AXElement& element) = 0;
    // The element at a point of the screen, asked of `element` (usually the system-wide one).
    virtual std::optional<AXElement> elementAtPosition(const AXElement& element, float x, float y) = 0;

    // An observer of one process's notifications; absent when it cannot be made. The callback runs on
    // the main thread.
    virtual std::optional<AXObserverId> createObserver(std::int32_t pid, ObserverCallback callback) = 0;
    virtual Done<AXError> addNotification(AXObserverId observer, const AXElement& element,
                                          const std::string& notification) = 0;
    virtual Done<AXError> removeNotification(AXObserverId observer, const AXElement& element,
                                             const std::string& notification) = 0;
    virtual void removeObserver(AXObserverId observer) = 0;

    // The private helpers; each `has…` tells whether the system offers it.
    virtual bool hasWindowNumberLookup() const = 0;
    // The window-server number of a window element.
    virtual Expected<std::uint32_t, AXError> windowNumber(const AXElement& element) = 0;
    virtual bool hasRemoteTokenLookup() const = 0;
    // The element that a remote token names; absent when there is none.
    virtual std::optional<AXElement> createWithRemoteToken(const std::vector<std::uint8_t>& token) = 0;
};

} // namespace corvella::host
