#pragma once

#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "Host/Simulated/SimulatedHost.h"

#include <functional>
#include <memory>

// The status bar controller's inputs over the simulated host, for the tests and helpers that make
// one.
namespace corvella::test {

// What the status item shows and refreshes, made by the test.
struct StatusBarModels {
    MenuBarPreferences& preferences;
    Permissions& permissions;
    StageManager& stageManager;
    KeepAwakeController& keepAwake;
    MenuBarStatsViewModel& stats;
};

// The controller's dependencies: the simulated host's services (its tray unless `systemTray` is
// given), `models`, and status items from `makeStatusItem`.
inline StatusBarController::Dependencies
statusBarDependencies(host::SimulatedHost& sim, StatusBarModels models,
                      std::function<std::unique_ptr<StatusItem>()> makeStatusItem,
                      host::SystemTray* systemTray = nullptr) {
    return {
        .mainQueue = sim.mainQueue,
        .clock = sim.clock,
        .log = sim.log,
        .defaults = sim.userDefaults,
        .globalHotKeys = sim.globalHotKeys,
        .keyboardEvents = sim.keyboardEvents,
        .appearance = sim.appearance,
        .systemTray = systemTray ? *systemTray : static_cast<host::SystemTray&>(sim.systemTray),
        .windowServer = sim.windowServer,
        .preferences = models.preferences,
        .permissions = models.permissions,
        .stageManager = models.stageManager,
        .keepAwake = models.keepAwake,
        .stats = models.stats,
        .makeStatusItem = std::move(makeStatusItem),
    };
}

} // namespace corvella::test
