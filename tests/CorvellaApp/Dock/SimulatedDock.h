#pragma once

#include "Host/Simulated/SimulatedHost.h"

#include <cstdint>
#include <string>

namespace corvella::test {

// A desktop with a Dock: applications running in the workspace and on the simulated desktop under
// the same process, their windows, and Dock items whose icons a hit test finds at given points.
class SimulatedDock {
public:
    explicit SimulatedDock(host::SimulatedHost& sim) : sim_(sim) {
        dock = sim.workspace.launch("com.apple.dock", "Dock");
        sim.workspace.running(dock.processIdentifier)->regular = false;
        sim.desktop.addApplication(pid(dock), "com.apple.dock", "Dock").activationPolicy =
            host::ActivationPolicy::accessory;
    }

    static std::int32_t pid(const host::RunningApplication& app) {
        return static_cast<std::int32_t>(app.processIdentifier);
    }

    // Starts an application installed at /Applications/<name>.app.
    host::RunningApplication launch(const std::string& identifier, const std::string& name) {
        host::RunningApplication app = sim_.workspace.launch(identifier, name);
        host::RunningApplication* running = sim_.workspace.running(app.processIdentifier);
        running->bundleLocation = location(name);
        sim_.desktop.addApplication(pid(app), identifier, name);
        return *running;
    }

    static std::string location(const std::string& name) { return "/Applications/" + name + ".app"; }

    // A standard window of `app`, behind every other window.
    host::AXElement addWindow(std::uint32_t number, const host::RunningApplication& app) {
        sim_.desktop.addWindow(number, pid(app), "window " + std::to_string(number));
        return sim_.desktop.windowElement(number);
    }

    // A Dock item for the bundle at `url`, with an icon inside it that a hit test at (x, y) finds.
    host::AXElement addItem(float x, float y, const std::string& url,
                            const std::string& subrole = "AXApplicationDockItem") {
        const host::AXElement item = sim_.desktop.addElement(
            pid(dock),
            {{"AXRole", std::string("AXDockItem")}, {"AXSubrole", subrole}, {"AXURL", host::AXUrl{url}}});
        const host::AXElement icon =
            sim_.desktop.addElement(pid(dock), {{"AXRole", std::string("AXImage")}, {"AXParent", item}});
        sim_.desktop.elementsAtPositions[{x, y}] = icon;
        return item;
    }

    // The Dock item of an application, as a file address with a trailing slash.
    host::AXElement addAppItem(float x, float y, const std::string& name) {
        return addItem(x, y, "file://" + location(name) + "/");
    }

    host::RunningApplication dock;

private:
    host::SimulatedHost& sim_;
};

} // namespace corvella::test
