#pragma once

#include "CorvellaApp/DropZone/DropZoneController.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QUrl>

#include <memory>
#include <vector>

namespace corvella::test {

// A drop zone controller over the simulated desktop, with settings the test changes.
struct DropZoneFixture {
    // `dragMonitor`: the desktop's drag watch; the simulated one when absent.
    explicit DropZoneFixture(host::DragMonitor* dragMonitor = nullptr) {
        host::SimulatedHost& simulated = simulatedHost();
        simulated.dragMonitor.screenList = {
            {{0, 0, 1440, 900}, {0, 0, 1440, 875}, std::nullopt, std::nullopt, 0}};
        DropZoneController::Dependencies dependencies{
            .dragMonitor =
                dragMonitor ? *dragMonitor : static_cast<host::DragMonitor&>(simulated.dragMonitor),
            .bookmarks = simulated.fileBookmarks,
            .filePromises = simulated.filePromises,
            .mainQueue = simulated.mainQueue,
            .log = simulated.log,
            .pasteboard = simulated.pasteboard,
            .workspace = simulated.workspace,
            .fileTree = simulated.fileTree,
            .fileOperations = simulated.fileOperations,
            .executor = simulated.executor,
            .paths = simulated.paths,
            .windowServer = simulated.windowServer,
            .dragOffers = &simulated.dragOffers};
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
