#pragma once

#include "CorvellaApp/DropZone/DropZoneController.h"
#include "Host/Simulated/SimulatedHost.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QUrl>

#include <memory>
#include <vector>

namespace corvella::test {

// What a drop zone controller takes from the simulated host `sim`: its own drag watch unless
// `dragMonitor` is given, and its drag offers.
inline DropZoneController::Dependencies dropZoneDependencies(host::SimulatedHost& sim,
                                                             host::DragMonitor* dragMonitor = nullptr) {
    return {.dragMonitor = dragMonitor ? *dragMonitor : static_cast<host::DragMonitor&>(sim.dragMonitor),
            .bookmarks = sim.fileBookmarks,
            .filePromises = sim.filePromises,
            .mainQueue = sim.mainQueue,
            .log = sim.log,
            .pasteboard = sim.pasteboard,
            .workspace = sim.workspace,
            .fileTree = sim.fileTree,
            .fileOperations = sim.fileOperations,
            .executor = sim.executor,
            .paths = sim.paths,
            .windowServer = sim.windowServer,
            .dragOffers = &sim.dragOffers};
}

// A drop zone controller over the simulated desktop, with settings the test changes.
struct DropZoneFixture {
    // `dragMonitor`: the desktop's drag watch; the simulated one when absent.
    explicit DropZoneFixture(host::DragMonitor* dragMonitor = nullptr) {
        host::SimulatedHost& simulated = simulatedHost();
        simulated.dragMonitor.screenList = {
            {{0, 0, 1440, 900}, {0, 0, 1440, 875}, std::nullopt, std::nullopt, 0}};
        DropZoneController::Dependencies dependencies = dropZoneDependencies(simulated, dragMonitor);
        dependencies.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        controller = std::make_unique<DropZoneController>(settingsSource, std::move(dependencies));
    }

    void changeSettings(const std::function<void(AppSettings&)>& change) {
        settingsSource.update(change);
        simulatedHost().mainQueue.runUntilIdle();
    }

    host::SimulatedHost& simulated = simulatedHost();
    FakeSettingsSource settingsSource;
    AppSettings& settings = settingsSource.current;
    std::vector<QUrl> opened;
    std::unique_ptr<DropZoneController> controller;
};

} // namespace corvella::test
