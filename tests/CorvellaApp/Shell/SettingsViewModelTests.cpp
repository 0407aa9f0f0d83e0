/*
 * Exercises the settings model against in-memory databases. The model reads the stored record as
 * it is made; a change that differs is written as a whole record, then announced, and may lead to
 * a request for notification permission. The fixture gives each test its own queue and counts
 * those requests through the callback passed to the model. Failures are staged in SQL, by renaming
 * the table or by a trigger that aborts inserts, and the rows are read past the model to see what
 * really reached the database.
 */
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Scheduler/SchedulerStateStore.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace corvella;

namespace {

// A missing row comes back as the text <missing>, so that absence and a stored value can both be
// checked with one string comparison.
std::string storedValue(DatabaseQueue& queue, const std::string& key) {
    return test::settingsRow(queue, key).value_or("<missing>");
}

// Looks for three fixed keys, so 3 means that all of them have a row. The values play no part in
// the count.
int settingsRowCount(DatabaseQueue& queue) {
    return queue.read([](SQLite::Database& db) {
        return db
            .execAndGet("SELECT count(*) FROM app_settings WHERE key IN ('cleanup_schedule_enabled', "
                        "'clipboard_max_items', 'extract_trash_archives')")
            .getInt();
    });
}

using test::execute;

class SettingsViewModelTest : public ::testing::Test {
protected:
    SettingsViewModelTest() { test::simulatedHost(); }

    // The callback captures the fixture, so a model must not outlive its test, and all models made
    // here add to the same counter. A null queue is passed on as it is, which gives a model
    // without a database.
    std::unique_ptr<SettingsViewModel> makeModel(std::shared_ptr<DatabaseQueue> dbQueue) {
        return std::make_unique<SettingsViewModel>(std::move(dbQueue), test::simulatedHost().log,
                                                   [this] { ++permissionRequests; });
    }

    // Shared by the model under test and the repositories and stores a test creates, so that what
    // one writes the others can read.
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    int permissionRequests = 0;
};

TEST_F(SettingsViewModelTest, ReadsTheStoredRecordAsItIsMadeAndTheReadItselfWritesNothing) {
    AppSettings stored = AppSettings::defaults();
    stored.clipboardMaxItems = 120;
    stored.cleanupScheduleEnabled = true; // would ask for permission if the read counted as a change
    SettingsRepository{queue}.update(stored);
    // The last run is kept through a store of its own, so the model has to read it besides the
    // settings record.
    const SchedulerStateStore::CleanupRun run{Date{1'700'000'000}, 4096, 3, {"Logs"}};
    SchedulerStateStore{queue}.recordCleanupRun(run);

    auto model = makeModel(queue);
    EXPECT_EQ(model->settings(), stored);
    EXPECT_EQ(model->lastCleanupRun(), run);
    EXPECT_FALSE(model->pulseKiteImportDate());
    EXPECT_EQ(permissionRequests, 0);
    EXPECT_TRUE(model->savesChanges());

    // Over a database with no stored record the defaults are read, and nothing is written.
    auto empty = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    auto fresh = makeModel(empty);
    EXPECT_EQ(fresh->settings(), AppSettings::defaults());
    EXPECT_EQ(storedValue(*empty, "clipboard_max_items"), "<missing>");
    EXPECT_TRUE(fresh->savesChanges());
}

TEST_F(SettingsViewModelTest, WritesTheWholeRecordAfterEachDifferingChangeOnly) {
    auto model = makeModel(queue);
    QSignalSpy changedSpy(model.get(), &SettingsViewModel::settingsChanged);

    // The same record again: nothing written, nobody told.
    model->setSettings(model->settings());
    EXPECT_EQ(changedSpy.count(), 0);
    EXPECT_EQ(storedValue(*queue, "clipboard_max_items"), "<missing>");

    // One field changed: every row is written.
    model->update([](AppSettings& s) { s.clipboardMaxItems = 42; });
    EXPECT_EQ(changedSpy.count(), 1);
    EXPECT_EQ(storedValue(*queue, "clipboard_max_items"), "42");
    // The change did not touch this field. Its row exists only because the whole record is
    // written, not just the field that differs.
    EXPECT_EQ(storedValue(*queue, "extract_trash_archives"), "0");
    EXPECT_EQ(SettingsRepository{queue}.load(), model->settings());
    EXPECT_EQ(permissionRequests, 0);
}

// A listener that reads the stored settings when told of a change, through the signal or an
// observation, finds the change already written.
TEST_F(SettingsViewModelTest, AChangeIsWrittenBeforeItIsAnnounced) {
    auto model = makeModel(queue);
    std::vector<std::string> storedWhenTold;
    // The signal's listener reads the row for the items and the observation reads the one for the
    // days. The expected 42 and 3 therefore show that each was told once, the signal's listener
    // first, and that both rows were in place by then.
    QObject::connect(model.get(), &SettingsSource::settingsChanged,
                     [&] { storedWhenTold.push_back(storedValue(*queue, "clipboard_max_items")); });
    host::Subscription observation =
        model->observe([&] { storedWhenTold.push_back(storedValue(*queue, "clipboard_max_days")); });

    // Both fields change inside one update, so they make one write and one announcement. Two
    // updates would leave four entries in the list.
    model->update([](AppSettings& s) {
        s.clipboardMaxItems = 42;
        s.clipboardMaxDays = 3;
    });
    EXPECT_EQ(storedWhenTold, (std::vector<std::string>{"42", "3"}));
}

TEST_F(SettingsViewModelTest, AsksForNotificationPermissionOnlyWhenANotifyingSettingIsSwitchedOn) {
    // The edits are plain function pointers, which lambdas without captures convert to. The first
    // edits the defaults and the second a copy of that result, so a case names just the fields it
    // is about.
    struct Case {
        const char* name;
        void (*before)(AppSettings&);
        void (*after)(AppSettings&);
        bool asks;
    };
    // A threshold counts as switched on when it goes from exactly 0 to a positive value: 0 to 1
    // asks, while 70 to 80 was on already. Negative values count neither as off before the change
    // (-5 to 70 does not ask) nor as on after it (0 to -1 does not ask).
    const Case cases[] = {
        {"schedule on", [](AppSettings& s) { s.cleanupScheduleEnabled = false; },
         [](AppSettings& s) { s.cleanupScheduleEnabled = true; }, true},
        {"schedule off", [](AppSettings& s) { s.cleanupScheduleEnabled = true; },
         [](AppSettings& s) { s.cleanupScheduleEnabled = false; }, false},
        {"temperature 0 to 70", [](AppSettings& s) { s.systemTempAlertThresholdCelsius = 0; },
         [](AppSettings& s) { s.systemTempAlertThresholdCelsius = 70; }, true},
        {"temperature 0 to 1", [](AppSettings& s) { s.systemTempAlertThresholdCelsius = 0; },
         [](AppSettings& s) { s.systemTempAlertThresholdCelsius = 1; }, true},
        {"temperature 70 to 80", [](AppSettings& s) { s.systemTempAlertThresholdCelsius = 70; },
         [](AppSettings& s) { s.systemTempAlertThresholdCelsius = 80; }, false},
        {"temperature -5 to 70", [](AppSettings& s) { s.systemTempAlertThresholdCelsius = -5; },
         [](AppSettings& s) { s.systemTempAlertThresholdCelsius = 70; }, false},
        {"battery 0 to 20", [](AppSettings& s) { s.batteryLowAlertThresholdPercent = 0; },
         [](AppSettings& s) { s.batteryLowAlertThresholdPercent = 20; }, true},
        {"battery 0 to -1", [](AppSettings& s) { s.batteryLowAlertThresholdPercent = 0; },
         [](AppSettings& s) { s.batteryLowAlertThresholdPercent = -1; }, false},
        {"removed apps on", [](AppSettings& s) { s.removedAppAlerts = false; },
         [](AppSettings& s) { s.removedAppAlerts = true; }, true},
        {"memory pressure on", [](AppSettings& s) { s.memoryPressureAlerts = false; },
         [](AppSettings& s) { s.memoryPressureAlerts = true; }, true},
        {"unrelated field", [](AppSettings&) {}, [](AppSettings& s) { s.clipboardMaxDays = 9; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings before = AppSettings::defaults();
        c.before(before);
        AppSettings after = before;
        c.after(after);
        // The decision is a static function of the two records, so it can be checked without a
        // model or a database.
        EXPECT_EQ(SettingsViewModel::leadsToNotifications(before, after), c.asks);

        // And through the model itself, after it has loaded `before`.
        auto fresh = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
        // The starting record goes in through the database. Set through the model it would be a
        // change of its own and could ask for permission.
        SettingsRepository{fresh}.update(before);
        auto model = makeModel(fresh);
        // The cases share the fixture's counter. Zeroing it here, once the model exists, leaves
        // only the setSettings() call below to be counted.
        permissionRequests = 0;
        model->setSettings(after);
        EXPECT_EQ(permissionRequests, c.asks ? 1 : 0);
    }
}

TEST_F(SettingsViewModelTest, WithoutADatabaseChangesStayInMemoryAndPermissionIsStillAsked) {
    // A null queue is allowed: the model starts from the defaults, has no last run or import date,
    // and reports that it does not save.
    auto model = makeModel(nullptr);
    EXPECT_EQ(model->settings(), AppSettings::defaults());
    EXPECT_FALSE(model->lastCleanupRun());
    EXPECT_FALSE(model->pulseKiteImportDate());

    // Switched off first, so that the next update is a real change from off to on whatever the
    // default is. Only that second change asks, hence a count of 1.
    model->update([](AppSettings& s) { s.memoryPressureAlerts = false; });
    model->update([](AppSettings& s) { s.memoryPressureAlerts = true; });
    EXPECT_TRUE(model->settings().memoryPressureAlerts);
    EXPECT_EQ(permissionRequests, 1);
    EXPECT_FALSE(model->savesChanges());
}

// A read that fails once (a locked or briefly unreadable file) must not lead to the user's stored
// settings being replaced with defaults by the next change.
TEST_F(SettingsViewModelTest, AfterAFailedLoadAChangeNeverOverwritesTheRowsThatWereNotRead) {
    AppSettings stored = AppSettings::defaults();
    stored.clipboardMaxItems = 120;
    stored.dockClickEnabled = false;
    SettingsRepository{queue}.update(stored);

    // With the table away, the read done while the model is made fails. The table is back before
    // the change below, so a write could succeed; only the model's memory of the failed load keeps
    // the stored rows from being overwritten.
    execute(*queue, "ALTER TABLE app_settings RENAME TO app_settings_away");
    auto model = makeModel(queue);
    execute(*queue, "ALTER TABLE app_settings_away RENAME TO app_settings");

    EXPECT_EQ(model->settings(), AppSettings::defaults());
    // Stays false although the table can be read again by now: one failed load stops the saving
    // for this model.
    EXPECT_FALSE(model->savesChanges());

    model->update([](AppSettings& s) { s.removedAppAlerts = false; });
    EXPECT_FALSE(model->settings().removedAppAlerts); // kept in memory for the run
    EXPECT_EQ(SettingsRepository{queue}.load(), stored);
    EXPECT_EQ(settingsRowCount(*queue), 3);
    EXPECT_TRUE(test::simulatedHost().log.contains(host::LogCategory::app, "kept in memory"));
}

TEST_F(SettingsViewModelTest, AnImportDateOrLastRunThatCannotBeReadIsLoggedAndShownAsNone) {
    // Both the import date and the last run are stored before the table is moved away, so finding
    // none below comes from the failed reads and not from missing data. Each failure has its own
    // line in the log.
    execute(*queue, std::string("INSERT INTO app_settings(key, value) VALUES ('") +
                        PulseKiteSettingsImporter::importedAtKey + "', '1700000000')");
    SchedulerStateStore{queue}.recordCleanupRun({Date{1'700'000'100}, 10, 1, {}});
    execute(*queue, "ALTER TABLE app_settings RENAME TO app_settings_away");
    auto model = makeModel(queue);
    execute(*queue, "ALTER TABLE app_settings_away RENAME TO app_settings");

    EXPECT_FALSE(model->pulseKiteImportDate());
    EXPECT_FALSE(model->lastCleanupRun());
    const auto& log = test::simulatedHost().log;
    EXPECT_TRUE(log.contains(host::LogCategory::app, "the date of the settings import could not be read: "));
    EXPECT_TRUE(log.contains(host::LogCategory::app, "the last scheduled cleanup could not be read: "));
}

TEST_F(SettingsViewModelTest, AFailedWriteKeepsTheValueAndTheNextChangeWritesAgain) {
    auto model = makeModel(queue);
    // Added after the model has loaded, and it aborts inserts while leaving reads alone. The load
    // therefore succeeded and only the write fails, which is the case where the model goes on
    // saving.
    execute(*queue,
            "CREATE TRIGGER refuse BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'busy'); END");
    model->update([](AppSettings& s) { s.clipboardMaxDays = 3; });
    EXPECT_EQ(model->settings().clipboardMaxDays, 3);
    EXPECT_EQ(storedValue(*queue, "clipboard_max_days"), "<missing>");

    execute(*queue, "DROP TRIGGER refuse");
    model->update([](AppSettings& s) { s.clipboardMaxItems = 50; });
    // The second update changed only the items. The days arrive with it because the whole record
    // is written, and this is how the value lost in the failed write still reaches the database.
    EXPECT_EQ(storedValue(*queue, "clipboard_max_days"), "3");
    EXPECT_EQ(storedValue(*queue, "clipboard_max_items"), "50");
}

TEST_F(SettingsViewModelTest, ReadsTheImportDateAndRefreshesTheLastRun) {
    // The import date is a row among the settings, held as text in seconds: 1700000000 is read
    // back as the Date with the same number.
    execute(*queue, std::string("INSERT INTO app_settings(key, value) VALUES ('") +
                        PulseKiteSettingsImporter::importedAtKey + "', '1700000000')");
    auto model = makeModel(queue);
    EXPECT_EQ(model->pulseKiteImportDate(), Date{1'700'000'000});
    EXPECT_FALSE(model->lastCleanupRun());

    QSignalSpy runSpy(model.get(), &SettingsViewModel::lastCleanupRunChanged);
    const SchedulerStateStore::CleanupRun run{Date{1'700'000'100}, 10, 1, {}};
    // The run goes into the database past the model, which picks it up when refreshLastRun() reads
    // again.
    SchedulerStateStore{queue}.recordCleanupRun(run);
    model->refreshLastRun();
    // The second refresh finds the same run and must stay silent, so the spy counts 1 and not 2.
    model->refreshLastRun();
    EXPECT_EQ(model->lastCleanupRun(), run);
    EXPECT_EQ(runSpy.count(), 1);
}

} // namespace
