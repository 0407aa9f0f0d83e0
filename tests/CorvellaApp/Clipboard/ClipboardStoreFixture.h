#pragma once

#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "Host/Simulated/SimulatedHost.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvella::test {

// What a clipboard store takes from the simulated host `sim`: its keychain unless `keychain` is
// given, and its pool for reading the key unless `keyLane` is. No database.
inline ClipboardStore::Dependencies clipboardStoreDependencies(host::SimulatedHost& sim,
                                                               host::Keychain* keychain = nullptr,
                                                               host::Lane* keyLane = nullptr) {
    return {.keychain = keychain ? *keychain : static_cast<host::Keychain&>(sim.keychain),
            .pasteboard = sim.pasteboard,
            .workspace = sim.workspace,
            .mainQueue = sim.mainQueue,
            .clock = sim.clock,
            .keyboardEvents = sim.keyboardEvents,
            .accessibility = sim.accessibility,
            .log = sim.log,
            .keyLane = keyLane ? *keyLane : sim.executor.pool()};
}

// An open clipboard store over an in-memory database on the simulated host, with settings kept in
// the fixture's settings source.
class ClipboardStoreFixture : public ::testing::Test {
protected:
    host::SimulatedHost& simulated = simulatedHost();
    std::shared_ptr<DatabaseQueue> dbQueue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    FakeSettingsSource settingsSource;
    // The source's record: set directly, it changes without a signal.
    AppSettings& settings = settingsSource.current;
    std::unique_ptr<ClipboardStore> store;
    // Where the store's database work runs; inline when none.
    std::shared_ptr<host::SerialLane> databaseLane;

    ClipboardStore& openStore() {
        // The paste keystroke needs the Accessibility permission, which an X11 session grants.
        simulated.accessibility.trusted = true;
        ClipboardStore::Dependencies dependencies = clipboardStoreDependencies(simulated);
        dependencies.dbQueue = dbQueue;
        dependencies.databaseLane = databaseLane;
        store = std::make_unique<ClipboardStore>(settingsSource, std::move(dependencies));
        store->start();
        simulated.mainQueue.runUntilIdle();
        return *store;
    }
    // Changes the settings as the settings model does, with a signal.
    void changeSettings(const AppSettings& next) { settingsSource.setSettings(next); }
    ClipboardRepository repository() const {
        return ClipboardRepository{
            dbQueue, ClipboardCrypto(*simulated.keychain.item(std::string(ClipboardKeyStore::service),
                                                              std::string(ClipboardKeyStore::account)))};
    }
    // Records a copy as the watcher would, `age` seconds old.
    void addText(const std::string& text, double age = 0) {
        repository().add(ClipboardContent{.text = text}, ClipboardPreview(text), std::nullopt,
                         simulated.clock.now().addingSeconds(-age));
    }
    void addPicture(const std::string& preview) {
        repository().add(
            ClipboardContent{.png = ClipboardBytes{1, 2, 3, static_cast<std::uint8_t>(preview.size())}},
            ClipboardPreview(preview), std::nullopt, simulated.clock.now());
    }
    void addFiles(const std::string& path) {
        repository().add(ClipboardContent{.filePaths = std::vector<std::string>{path}},
                         ClipboardPreview(path), std::nullopt, simulated.clock.now());
    }
    std::vector<std::string> previews() const {
        std::vector<std::string> texts;
        for (const auto& item : store->items())
            texts.push_back(item.preview.text);
        return texts;
    }
};

} // namespace corvella::test
