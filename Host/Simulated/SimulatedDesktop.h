#pragma once

#include "CorvellaCore/Switcher/DisplaySpaces.h"
#include "Host/Accessibility.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella::host {

enum class ActivationPolicy { regular, accessory, prohibited };

// One running application of the simulated desktop.
struct SimulatedApplication {
    std::int32_t pid = 0;
    std::string bundleIdentifier;
    std::string name;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool hidden = false;
    // The process the system holds responsible for this one; itself when absent.
    std::optional<std::int32_t> responsiblePid;
};

struct SimulatedFrame {
    double x = 0;
    double y = 0;
    double width = 800;
    double height = 600;
    bool operator==(const SimulatedFrame&) const = default;
};

// One window of the simulated desktop.
struct SimulatedWindow {
    std::uint32_t number = 0;
    std::int32_t ownerPid = 0;
    std::string title;
    SimulatedFrame frame;
    std::int32_t layer = 0;
    // The desktops that hold the window.
    std::vector<std::uint64_t> spaces;
    bool minimized = false;
    bool fullScreen = false;
    // Shown on screen now (false for minimized windows and windows of hidden desktops).
    bool onScreen = true;
    std::string subrole = "AXStandardWindow";
    // Never takes the focus: raised when asked, but the system never reports it as focused.
    bool refusesFocus = false;
    // The element id under which a remote token finds the window's element; none when it cannot.
    std::optional<std::uint64_t> remoteElementId;
};

// The scriptable desktop behind the simulated accessibility interface and window server:
// applications, windows (front to back), displays with their desktops, accessibility elements over
// them, and a record of every request the program made. Tests change the public fields directly.
class SimulatedDesktop {
public:
    // --- Applications and windows ---
    std::vector<SimulatedApplication> applications;
    // Front to back.
    std::vector<SimulatedWindow> windows;
    std::vector<DisplaySpaces> displays;
    std::uint64_t activeSpace = 0;
    std::optional<std::int32_t> frontmostPid;

    SimulatedApplication& addApplication(std::int32_t pid, std::string bundleIdentifier, std::string name);
    // Adds a window behind every other window; the test sets its other fields on the result.
    SimulatedWindow& addWindow(std::uint32_t number, std::int32_t ownerPid, std::string title = {});
    SimulatedApplication* application(std::int32_t pid);
    SimulatedWindow* window(std::uint32_t number);
    void bringToFront(std::uint32_t number);

    // --- Accessibility elements ---
    static AXElement applicationElement(std::int32_t pid) { return {pid, 0}; }
    AXElement windowElement(std::uint32_t number) const;
    // A further element of a process (a button, the Dock's items...), with attributes of its own.
    AXElement addElement(std::int32_t pid, std::map<std::string, AXValue> attributes = {});
    // Whether `element` is a window element, and of which window.
    static std::optional<std::uint32_t> windowNumberOf(const AXElement& element);

    // Attribute values that take precedence over what the desktop derives.
    void setAttribute(const AXElement& element, const std::string& attribute, AXValue value);
    // Makes reading (and setting) an attribute of `element` fail with `error`.
    void failAttribute(const AXElement& element, const std::string& attribute, AXError error);
    // Makes every call on the elements of `pid` fail with `error` (an application that does not answer).
    std::map<std::int32_t, AXError> unresponsiveProcesses;
    // Makes asking the window number of `element` fail with `error`.
    std::map<std::uint64_t, AXError> windowNumberErrors;
    // Further elements that a remote token finds, by process and element id.
    std::map<std::pair<std::int32_t, std::uint64_t>, AXElement> remoteElements;
    // The element that `elementAtPosition` finds, by point.
    std::map<std::pair<float, float>, AXElement> elementsAtPositions;

    Expected<AXValue, AXError> attribute(const AXElement& element, const std::string& attribute);

    // --- The record of requests ---
    void record(std::string request);
    std::vector<std::string> requests() const;
    void clearRequests();

private:
    struct ExtraElement {
        std::map<std::string, AXValue> attributes;
    };
    std::map<std::pair<std::int32_t, std::uint64_t>, std::map<std::string, AXValue>> overrides_;
    std::map<std::pair<std::int32_t, std::uint64_t>, std::map<std::string, AXError>> failures_;
    std::map<std::pair<std::int32_t, std::uint64_t>, ExtraElement> extras_;
    std::uint64_t nextExtra_ = 1;
    mutable std::mutex requestsMutex_;
    std::vector<std::string> requests_;
};

} // namespace corvella::host
