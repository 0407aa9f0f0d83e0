#pragma once

#include "Host/ObserverList.h"
#include "Host/Simulated/SimulatedDesktop.h"
#include "Host/WindowServer.h"

#include <set>

namespace corvella::host {

// The window server over the simulated desktop. Any private function can be made missing, and the
// answers about displays and window desktops can be scripted, malformed ones included. Private
// calls are recorded in the desktop's requests; posted event records are kept whole.
class SimulatedWindowServer final : public WindowServer {
public:
    explicit SimulatedWindowServer(SimulatedDesktop& desktop) : desktop_(desktop) {}

    std::optional<PropertyValue> windowList(std::uint32_t options, std::uint32_t relativeToWindow) override;
    bool has(Function function) const override { return !missing.contains(function); }
    std::int32_t mainConnection() override { return connection; }
    std::optional<PropertyValue> copySpacesForWindows(std::int32_t connection, std::int32_t mask,
                                                      const PropertyValue& windowNumbers) override;
    std::uint64_t activeSpace(std::int32_t connection) override;
    std::optional<PropertyValue> copyManagedDisplaySpaces(std::int32_t connection) override;
    std::int32_t processForPid(std::int32_t pid, ProcessSerialNumber& serialNumber) override;
    std::int32_t setFrontProcessWithOptions(const ProcessSerialNumber& serialNumber,
                                            std::uint32_t windowNumber, std::uint32_t options) override;
    std::int32_t postEventRecord(const ProcessSerialNumber& serialNumber,
                                 const std::array<std::uint8_t, 248>& record) override;
    std::int32_t responsiblePid(std::int32_t pid) override;
    Done<std::error_code> showOnAllDesktops(std::uint64_t window) override;
    bool composesSeeThroughWindows() const override { return seeThrough; }
    bool keepsWindowsAbove() const override { return windowManagerKeepsAbove; }
    Done<std::error_code> keepAbove(std::uint32_t windowNumber, bool above) override {
        if (!windowManagerKeepsAbove)
            return WindowServer::keepAbove(windowNumber, above);
        if (above)
            keptAbove.insert(windowNumber);
        else
            keptAbove.erase(windowNumber);
        return done;
    }
    // Told by `windowsChanged`, and only where the window manager keeps windows above.
    Subscription observeWindowsChanged(std::function<void()> changed) override {
        return windowManagerKeepsAbove ? windowChanges_.add(std::move(changed)) : Subscription{};
    }
    // The window manager tells that windows opened or closed.
    void windowsChanged() { windowChanges_.notify(); }

    std::set<Function> missing;
    std::int32_t connection = 7;
    // A scripted answer to `copyManagedDisplaySpaces` (absent inside: a null answer); when not set,
    // the answer is built from the desktop's displays.
    std::optional<std::optional<PropertyValue>> managedDisplaySpacesAnswer;
    // Scripted answers to `copySpacesForWindows` by window number (absent inside: a null answer).
    std::map<std::uint32_t, std::optional<PropertyValue>> spacesAnswers;
    // Whether the window list can be read at all.
    bool windowListAvailable = true;
    // Whether a compositing manager draws see-through windows.
    bool seeThrough = false;
    // A window manager with its own "always on top" of other applications' windows, and the
    // windows it keeps above on the program's request.
    bool windowManagerKeepsAbove = false;
    std::set<std::uint32_t> keptAbove;
    // The windows put on every desktop, one entry per request, in order.
    std::vector<std::uint64_t> onAllDesktopsRequests;
    // Every event record posted, in order, with the process it went to.
    std::vector<std::pair<ProcessSerialNumber, std::array<std::uint8_t, 248>>> postedRecords;

private:
    // The managed-displays answer built from the desktop's displays.
    PropertyValue displaysAnswer() const;

    SimulatedDesktop& desktop_;
    ObserverList<> windowChanges_;
};

} // namespace corvella::host
