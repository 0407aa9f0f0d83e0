/*
 * Holds applications and windows in lists, windows from front to back, and answers accessibility
 * attributes from them. An element is a process id plus a handle whose upper bits tell a window
 * from an added element, while handle 0 stands for the application itself. `attribute` lets
 * scripted failures and overrides win before it reads the live lists. Only the request record has
 * a mutex; the rest expects one thread at a time.
 */
#include "Host/Simulated/SimulatedDesktop.h"

#include <algorithm>

namespace corvella::host {

namespace {

// The kind sits above the low 32 bits, leaving them free for the window number: window 7 has the
// handle 0x10000000007.
constexpr std::uint64_t windowKind = 1ull << 40;
constexpr std::uint64_t extraKind = 2ull << 40;
constexpr std::uint64_t kindMask = 0xFFull << 40;

} // namespace

SimulatedApplication& SimulatedDesktop::addApplication(std::int32_t pid, std::string bundleIdentifier,
                                                       std::string name) {
    SimulatedApplication& application = applications.emplace_back();
    application.pid = pid;
    application.bundleIdentifier = std::move(bundleIdentifier);
    application.name = std::move(name);
    return application;
}

SimulatedWindow& SimulatedDesktop::addWindow(std::uint32_t number, std::int32_t ownerPid, std::string title) {
    // Goes to the end of the list, so a new window starts behind all others until `bringToFront`.
    SimulatedWindow& window = windows.emplace_back();
    window.number = number;
    window.ownerPid = ownerPid;
    window.title = std::move(title);
    return window;
}

SimulatedApplication* SimulatedDesktop::application(std::int32_t pid) {
    const auto found = std::find_if(applications.begin(), applications.end(),
                                    [pid](const SimulatedApplication& app) { return app.pid == pid; });
    return found == applications.end() ? nullptr : &*found;
}

SimulatedWindow* SimulatedDesktop::window(std::uint32_t number) {
    const auto found = std::find_if(windows.begin(), windows.end(), [number](const SimulatedWindow& window) {
        return window.number == number;
    });
    return found == windows.end() ? nullptr : &*found;
}

void SimulatedDesktop::bringToFront(std::uint32_t number) {
    const auto found = std::find_if(windows.begin(), windows.end(), [number](const SimulatedWindow& window) {
        return window.number == number;
    });
    // Keeps the order of the other windows: A, B, C with C brought forward becomes C, A, B. The
    // windows move between slots, so a pointer or reference obtained earlier may now show a
    // different window; look it up again by number.
    if (found != windows.end())
        std::rotate(windows.begin(), found, found + 1);
}

AXElement SimulatedDesktop::windowElement(std::uint32_t number) const {
    const auto found = std::find_if(windows.begin(), windows.end(), [number](const SimulatedWindow& window) {
        return window.number == number;
    });
    // An unknown number still gives an element, with process id 0, and reading its attributes
    // normally fails as invalid.
    return {found == windows.end() ? 0 : found->ownerPid, windowKind | number};
}

AXElement SimulatedDesktop::addElement(std::int32_t pid, std::map<std::string, AXValue> attributes) {
    // The counter runs across all processes, so elements added for different ones get different
    // handles too.
    const AXElement element{pid, extraKind | nextExtra_++};
    extras_[{pid, element.handle}].attributes = std::move(attributes);
    return element;
}

std::optional<std::uint32_t> SimulatedDesktop::windowNumberOf(const AXElement& element) {
    // Looks at the handle alone, so a number comes back even when that window is no longer in the
    // list.
    if ((element.handle & kindMask) != windowKind)
        return std::nullopt;
    return static_cast<std::uint32_t>(element.handle & 0xFFFFFFFFu);
}

void SimulatedDesktop::setAttribute(const AXElement& element, const std::string& attribute, AXValue value) {
    // Stored beside the model, not in it: overriding "AXMinimized" on a window changes what is
    // read back, but not which window its application reports as focused.
    overrides_[{element.pid, element.handle}][attribute] = std::move(value);
}

void SimulatedDesktop::failAttribute(const AXElement& element, const std::string& attribute, AXError error) {
    failures_[{element.pid, element.handle}][attribute] = error;
}

Expected<AXValue, AXError> SimulatedDesktop::attribute(const AXElement& element, const std::string& name) {
    const std::pair key{element.pid, element.handle};
    // Comes first because a process that does not respond fails every read, overridden attributes
    // included.
    if (const auto unresponsive = unresponsiveProcesses.find(element.pid);
        unresponsive != unresponsiveProcesses.end())
        return axFailed(unresponsive->second);
    // Checked per attribute and ahead of overrides, so a failing attribute hides a value set for
    // it while the element's other attributes still answer.
    if (const auto failed = failures_.find(key); failed != failures_.end())
        if (const auto error = failed->second.find(name); error != failed->second.end())
            return axFailed(error->second);
    if (const auto overridden = overrides_.find(key); overridden != overrides_.end())
        if (const auto value = overridden->second.find(name); value != overridden->second.end())
            return value->second;

    auto found = [](AXValue value) { return Expected<AXValue, AXError>(std::move(value)); };
    const Expected<AXValue, AXError> missing = axFailed(AXError::noValue);
    // An added element has just the attributes it was given; any other name is answered with no
    // value, not as unsupported.
    if (const auto extra = extras_.find(key); extra != extras_.end()) {
        const auto value = extra->second.attributes.find(name);
        return value == extra->second.attributes.end() ? missing : found(value->second);
    }
    if (const auto number = windowNumberOf(element)) {
        const SimulatedWindow* shown = window(*number);
        // An element can outlive its window, since the handle is only a number. Once the window is
        // gone from the list, reads fail as invalid.
        if (!shown)
            return axFailed(AXError::invalidUIElement);
        if (name == "AXRole")
            return found(std::string("AXWindow"));
        if (name == "AXSubrole")
            return found(shown->subrole);
        if (name == "AXTitle")
            return found(shown->title);
        if (name == "AXMinimized")
            return found(shown->minimized);
        if (name == "AXFullScreen")
            return found(shown->fullScreen);
        if (name == "AXPosition")
            return found(AXPoint{shown->frame.x, shown->frame.y});
        if (name == "AXSize")
            return found(AXSize{shown->frame.width, shown->frame.height});
        if (name == "AXParent")
            return found(applicationElement(shown->ownerPid));
        return axFailed(AXError::attributeUnsupported);
    }
    // With process id 0 as well, the element belongs to no application and falls through to the
    // final answer of no value.
    if (element.handle == 0 && element.pid != 0) {
        const SimulatedApplication* app = application(element.pid);
        if (!app)
            return axFailed(AXError::invalidUIElement);
        if (name == "AXRole")
            return found(std::string("AXApplication"));
        if (name == "AXTitle")
            return found(app->name);
        if (name == "AXHidden")
            return found(app->hidden);
        if (name == "AXFrontmost")
            return found(frontmostPid == element.pid);
        // Collected in list order, so "AXWindows" runs from front to back. Windows on other layers
        // are left out, but minimized ones stay in.
        std::vector<AXElement> own;
        for (const SimulatedWindow& candidate : windows)
            if (candidate.ownerPid == element.pid && candidate.layer == 0)
                own.push_back(windowElement(candidate.number));
        if (name == "AXWindows")
            return found(own);
        // Both names give the frontmost window able to take focus: with A minimized in front of B,
        // the answer is B. If none qualifies there is no value, which is not an error about the
        // attribute itself. This does not depend on the application being frontmost.
        if (name == "AXFocusedWindow" || name == "AXMainWindow") {
            for (const SimulatedWindow& candidate : windows)
                if (candidate.ownerPid == element.pid && candidate.layer == 0 && !candidate.minimized &&
                    !candidate.refusesFocus)
                    return found(windowElement(candidate.number));
            return missing;
        }
        return axFailed(AXError::attributeUnsupported);
    }
    return missing;
}

void SimulatedDesktop::record(std::string request) {
    // The record has its own mutex, so requests can be added and read from different threads;
    // readers get a copy.
    std::lock_guard lock(requestsMutex_);
    requests_.push_back(std::move(request));
}

std::vector<std::string> SimulatedDesktop::requests() const {
    std::lock_guard lock(requestsMutex_);
    return requests_;
}

void SimulatedDesktop::clearRequests() {
    std::lock_guard lock(requestsMutex_);
    requests_.clear();
}

} // namespace corvella::host
