/*
 * Checks the two ways other code can follow the settings: a callback registered on a source, and a
 * snapshot that holds a copy of the model's record for readers on other threads. The first test
 * drives a fake source through a change, a repeat of it and the end of the subscription. The
 * second stores a record, builds a model over the same in-memory database, and reads the snapshot
 * before and after the model changes.
 */
#include "CorvellaApp/Shell/SettingsSnapshot.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

using namespace corvella;

namespace {

TEST(SettingsSourceTest, AnObservationSeesEveryChangeUntilItEnds) {
    test::FakeSettingsSource source;
    int calls = 0;
    host::Subscription observation = source.observe([&calls] { ++calls; });
    source.update([](AppSettings& settings) { settings.clipboardMaxItems = 100; });
    source.update([](AppSettings& settings) { settings.clipboardMaxItems = 100; }); // the same record
    EXPECT_EQ(calls, 1);
    // Resetting the subscription ends the observation, so the change to 500 leaves the count at 1.
    observation.reset();
    source.update([](AppSettings& settings) { settings.clipboardMaxItems = 500; });
    EXPECT_EQ(calls, 1);
}

// The scheduler's ticks read the settings model's record through a snapshot, off the main thread.
TEST(SettingsSourceTest, ASnapshotCopiesTheModelAndFollowsItsChanges) {
    test::simulatedHost();
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    AppSettings stored = AppSettings::defaults();
    stored.systemTempAlertThresholdCelsius = 80;
    // Has to be stored before the model is made, as the model reads its record on construction;
    // the 80 then travels through the model into the snapshot.
    SettingsRepository{queue}.update(stored);
    SettingsViewModel model(queue, test::simulatedHost().log, [] {});

    auto snapshot = std::make_unique<SettingsSnapshot>(model);
    EXPECT_EQ(snapshot->current(), stored);

    model.update([](AppSettings& settings) { settings.cleanupScheduleEnabled = true; });
    // get() waits for the other thread, so the snapshot captured by reference is still there while
    // it is read.
    const AppSettings read =
        std::async(std::launch::async, [&snapshot] { return snapshot->current().value(); }).get();
    EXPECT_TRUE(read.cleanupScheduleEnabled);
    EXPECT_EQ(read.systemTempAlertThresholdCelsius, 80);

    // The snapshot goes before the model it was made from. If it did not stop listening as it
    // goes, the next update would call into a destroyed object.
    snapshot.reset();
    model.update([](AppSettings& settings) { settings.cleanupScheduleEnabled = false; }); // nobody follows
}

} // namespace
