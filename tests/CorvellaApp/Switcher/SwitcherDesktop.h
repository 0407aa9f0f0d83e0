#pragma once

#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "CorvellaApp/Windows/DesktopHistory.h"
#include "CorvellaApp/Windows/WindowFocusHistory.h"
#include "CorvellaApp/Windows/WindowInventory.h"
#include "Host/Simulated/SimulatedHost.h"

#include <cstdint>
#include <string>

namespace corvella::test {

// A desktop for the switcher: applications running in the workspace and on the simulated desktop
// under the same process, their windows on desktops, and the histories the switcher reads.
class SwitcherDesktop {
public:
    explicit SwitcherDesktop(host::SimulatedHost& sim) : sim(sim) {
        sim.accessibility.trusted = true;
        sim.desktop.activeSpace = 1;
        sim.desktop.displays = {{"Main", 1, {{1, false}, {2, false}}}};
    }

    static std::int32_t pid(const host::RunningApplication& app) {
        return static_cast<std::int32_t>(app.processIdentifier);
    }

    host::RunningApplication launch(const std::string& name) {
        host::RunningApplication app = sim.workspace.launch("org.example." + name, name);
        sim.desktop.addApplication(pid(app), "org.example." + name, name);
        return app;
    }

    // A window of `app` on `space` (shown when that is the active desktop), behind the others.
    host::SimulatedWindow& addWindow(std::uint32_t number, const host::RunningApplication& app,
                                     std::uint64_t space = 1) {
        host::SimulatedWindow& window = sim.desktop.addWindow(number, pid(app), "window " + std::to_string(number));
        window.spaces = {space};
        window.onScreen = space == sim.desktop.activeSpace;
        return window;
    }

    void activate(const host::RunningApplication& app) {
        sim.desktop.frontmostPid = pid(app);
        sim.workspace.activate(app.processIdentifier);
    }

    WindowInventory::Sources sources() { return {apps, focusHistory, desktopHistory, sim.windowServer}; }

    host::SimulatedHost& sim;
    AppActivationHistory apps{{sim.workspace, sim.windowServer, sim.processes}};
    WindowFocusHistory focusHistory{{sim.workspace, sim.accessibility, sim.mainQueue, sim.processes}};
    DesktopHistory desktopHistory{sim.windowServer};
};

} // namespace corvella::test
