#pragma once

#include "CorvellaApp/App/ServiceBundles.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "CorvellaApp/Windows/WindowEnvironment.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "Host/Simulated/SimulatedHost.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"

#include <memory>
#include <utility>

// The settings and permissions graph that the pages, the menu bar and the window tools stand on,
// made over the simulated host in one place for the application's tests. Application tests only:
// the host's tests cannot include it.
namespace corvella::test {

// What the permissions read: the simulated host's, as they stand when the permissions are made.
inline Permissions::Dependencies permissionsOf(host::SimulatedHost& sim) {
    return {sim.accessibility, sim.screenCapture, sim.systemSettings, sim.mainQueue};
}

// Turns the desktop's stage manager on or off; the stage manager sees it at its next refresh.
inline void setStageManager(host::SimulatedHost& sim, bool on) {
    sim.systemSettings.values[{StageManager::domain, StageManager::key}] = PropertyValue(on);
}

// Keep awake over the simulated host, for a test: its sessions are neither resumed nor stored.
// Not started.
inline std::unique_ptr<KeepAwakeController> makeKeepAwake(host::SimulatedHost& sim,
                                                          SettingsSource& settings) {
    KeepAwakeController::Dependencies dependencies{.power = sim.power,
                                                   .workspace = sim.workspace,
                                                   .mainQueue = sim.mainQueue,
                                                   .clock = sim.clock,
                                                   .log = sim.log};
    dependencies.keepsRecord = false;
    return std::make_unique<KeepAwakeController>(settings, std::move(dependencies));
}

// The menu bar's statistics over `provider`, read on a lane of the simulated host's own.
inline MenuBarStatsViewModel::Dependencies menuBarStatsOf(host::SimulatedHost& sim,
                                                          std::shared_ptr<SystemStatsProvider> provider) {
    return {std::move(provider), sim.mainQueue, sim.executor.serialLane("menu-bar-stats")};
}

// The window tools' environment over the simulated host, with these permissions and stage manager.
inline WindowEnvironment windowEnvironmentOf(host::SimulatedHost& sim, Permissions& permissions,
                                             StageManager& stageManager) {
    return ServiceBundles::windows(sim.host(), permissions, stageManager);
}

// A fixture's base: the settings model over a database in memory, the permissions and the stage
// manager as the current test's simulated host stands when the fixture is made, and the window
// tools' environment over them. Set the host up before, or refresh the permissions after.
class AppRig {
protected:
    WindowEnvironment windowEnvironment() { return windowEnvironmentOf(rigHost_, permissions, stageManager); }
    void setStageManager(bool on) { test::setStageManager(rigHost_, on); }

    host::SimulatedHost& rigHost_ = simulatedHost();
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    // How often the settings asked for permission to post notifications.
    int notificationRequests = 0;
    SettingsViewModel viewModel{queue, rigHost_.log, [this] { ++notificationRequests; }};
    Permissions permissions{permissionsOf(rigHost_)};
    StageManager stageManager{rigHost_.systemSettings};
};

} // namespace corvella::test
