/*
 * Checks how an AppSettings record is stored as text rows in app_settings and read back. A load
 * starts from the defaults and lets each stored row replace its field if the text parses by that
 * field's rules. An update writes the rows of all fields as one unit, so a failure part way leaves
 * the table as it was. Many tests go behind the repository with raw SQL, to plant odd values or to
 * count and refuse writes through triggers.
 */
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace corvella {
namespace {

using test::column;
using ::testing::ElementsAre;

class SettingsRepositoryTest : public ::testing::Test {
protected:
    test::TemporaryDirectory folder;
    AppDatabase database{folder.databasePath()};
    // Declared after the database because it is built from that database's queue.
    SettingsRepository repository{database.dbQueue()};

    void store(const std::string& key, const std::string& value) {
        test::setSettingsRow(*database.dbQueue(), key, value);
    }
    std::map<std::string, std::string> rows() { return test::settingsRows(*database.dbQueue()); }
};

// A record meant to differ from the defaults in all 35 fields, so that a field forgotten in load
// or update shows up as a mismatch. A new setting needs a line here, and the key count asserted
// further down has to grow with it.
AppSettings everyFieldChanged() {
    AppSettings s;
    s.cleanupScheduleEnabled = true;
    s.cleanupFrequency = "monthly";
    s.cleanupDayOfWeek = 6;
    s.cleanupDayOfMonth = 31;
    s.cleanupTargetPaths = "/home/a/Downloads\n/home/a/tmp";
    s.systemTempAlertThresholdCelsius = 90;
    s.batteryLowAlertThresholdPercent = -5;
    s.dockClickEnabled = false;
    s.dockClickAction = DockClickPreference::hide;
    s.dockClickExcludedApps = {"org.example.one", "org.example.two"};
    s.switcherEnabled = false;
    s.switcherShortcut = SwitcherShortcut::optionTab;
    s.switcherScope = SwitcherScope::currentDesktop;
    s.switcherThumbnails = false;
    s.clipboardEnabled = false;
    // The largest signed 64-bit value, which a detour through int or double would not preserve.
    s.clipboardMaxItems = 9223372036854775807;
    s.clipboardMaxDays = 1;
    s.clipboardExcludedApps = {"org.example.vault"};
    s.clipboardPasteDirectly = false;
    s.keepAwakeMinutes = 90;
    s.keepAwakeAllowDisplaySleep = true;
    s.keepAwakeBatteryMinimumPercent = 0;
    s.keepAwakeApps = {"org.example.player"};
    s.colorPickerFormat = ColorFormat::nsColor;
    s.removedAppAlerts = false;
    s.dropZoneShake = false;
    s.dropZoneTopEdge = false;
    s.convertImageFormat = ImageFormat::png;
    s.convertMaxDimension = 2048;
    s.convertQuality = 60;
    s.convertKeepMetadata = true;
    s.convertVideoPreset = VideoPreset::audioM4A;
    s.memoryPressureAlerts = false;
    // Listed with b before a on purpose: the round trip test expects the stored lines in key
    // order, a first.
    s.quitIdleApps = {{"org.example.b", 30}, {"org.example.a", 120}};
    s.extractTrashArchives = true;
    return s;
}

// The literal values below pin the defaults themselves. Comparing with AppSettings::defaults()
// alone would still pass if a default were changed by accident.
TEST_F(SettingsRepositoryTest, EmptyTableLoadsAsTheDefaults) {
    AppSettings loaded = repository.load();
    EXPECT_EQ(loaded, AppSettings::defaults());
    EXPECT_THAT(loaded.clipboardExcludedApps,
                ElementsAre("com.morvantelsie.qel-secret", "org.keepassxc.KeePassXC", "keepass2",
                            "com.bitwarden.desktop", "1password", "org.gnome.seahorse.Application",
                            "org.gnome.World.Secrets", "org.kde.kwalletmanager5"));
    EXPECT_EQ(loaded.cleanupFrequency, "weekly");
    EXPECT_EQ(loaded.clipboardMaxItems, 500);
    EXPECT_EQ(loaded.keepAwakeBatteryMinimumPercent, 20);
    EXPECT_EQ(loaded.convertQuality, 85);
    EXPECT_TRUE(rows().empty()); // loading writes nothing
}

TEST_F(SettingsRepositoryTest, EveryFieldRoundTripsWithItsTextForm) {
    AppSettings changed = everyFieldChanged();
    // If the two records were equal, the round trip would pass even with an update that wrote
    // nothing, so the test stops here.
    ASSERT_NE(changed, AppSettings::defaults());
    repository.update(changed);
    EXPECT_EQ(repository.load(), changed);

    auto stored = rows();
    // One row per key and no extras: lists such as the excluded apps are joined into a single
    // row's text, not spread over several.
    EXPECT_EQ(stored.size(), SettingsRepository::keys().size());
    EXPECT_EQ(stored["cleanup_schedule_enabled"], "1");
    EXPECT_EQ(stored["dock_click_enabled"], "0");
    EXPECT_EQ(stored["battery_low_alert_threshold_percent"], "-5");
    EXPECT_EQ(stored["clipboard_max_items"], "9223372036854775807");
    EXPECT_EQ(stored["dock_click_action"], "hide");
    EXPECT_EQ(stored["switcher_shortcut"], "optionTab");
    EXPECT_EQ(stored["switcher_scope"], "currentDesktop");
    EXPECT_EQ(stored["color_picker_format"], "nsColor");
    EXPECT_EQ(stored["convert_image_format"], "png");
    EXPECT_EQ(stored["convert_video_preset"], "audioM4A");
    EXPECT_EQ(stored["dock_click_excluded_apps"], "org.example.one\norg.example.two");
    EXPECT_EQ(stored["quit_idle_apps"], "org.example.a=120\norg.example.b=30");
    EXPECT_EQ(stored["cleanup_target_paths"], "/home/a/Downloads\n/home/a/tmp");
}

// Each field kind has its own rule. A Boolean is true only for exactly "1", so "true" and " 1"
// read as false. An integer may carry one sign but no spaces or fraction, and must fit 64 bits:
// "-9223372036854775808" is accepted, while "9223372036854775808" is one too large and gives the
// default. Enum names are case-sensitive and fall back to the default, but cleanup_frequency is
// free text, so "Daily" is kept as it is.
TEST_F(SettingsRepositoryTest, StoredTextsReadByTheirFieldsRules) {
    struct Case {
        const char* key;
        std::string text;
        std::function<void(AppSettings&)> expected; // applied to the defaults
    };
    const std::vector<Case> cases{
        {"cleanup_schedule_enabled", "1", [](AppSettings& s) { s.cleanupScheduleEnabled = true; }},
        {"dock_click_enabled", "true", [](AppSettings& s) { s.dockClickEnabled = false; }},
        {"dock_click_enabled", "yes", [](AppSettings& s) { s.dockClickEnabled = false; }},
        {"dock_click_enabled", " 1", [](AppSettings& s) { s.dockClickEnabled = false; }},
        {"dock_click_enabled", "", [](AppSettings& s) { s.dockClickEnabled = false; }},
        {"clipboard_max_items", "+42", [](AppSettings& s) { s.clipboardMaxItems = 42; }},
        {"clipboard_max_items", "-42", [](AppSettings& s) { s.clipboardMaxItems = -42; }},
        {"clipboard_max_items", "42 ", [](AppSettings&) {}},
        {"clipboard_max_items", " 42", [](AppSettings&) {}},
        {"clipboard_max_items", "", [](AppSettings&) {}},
        {"clipboard_max_items", "4.2", [](AppSettings&) {}},
        {"clipboard_max_items", "9223372036854775808", [](AppSettings&) {}},
        {"clipboard_max_items", "-9223372036854775808",
         [](AppSettings& s) { s.clipboardMaxItems = INT64_MIN; }},
        {"clipboard_max_items", "+-1", [](AppSettings&) {}},
        {"cleanup_frequency", "Daily", [](AppSettings& s) { s.cleanupFrequency = "Daily"; }},
        {"cleanup_target_paths", "", [](AppSettings& s) { s.cleanupTargetPaths = ""; }},
        {"switcher_shortcut", "OptionTab", [](AppSettings&) {}},
        {"switcher_shortcut", "optionTab",
         [](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::optionTab; }},
        {"switcher_scope", "CurrentDesktop", [](AppSettings&) {}},
        {"dock_click_action", "hide", [](AppSettings& s) { s.dockClickAction = DockClickPreference::hide; }},
        {"color_picker_format", "cmyk", [](AppSettings&) {}},
        {"convert_image_format", "avif", [](AppSettings& s) { s.convertImageFormat = ImageFormat::avif; }},
        {"convert_video_preset", "mp4copy", [](AppSettings&) {}},
        {"clipboard_excluded_apps", "", [](AppSettings& s) { s.clipboardExcludedApps = {}; }},
        {"keep_awake_apps", "\n\na\n\nb\n",
         [](AppSettings& s) {
             // Blank lines are skipped wherever they stand. In the row before, an empty text gives
             // an empty list, not the default list: a user who cleared the list keeps it cleared.
             s.keepAwakeApps = {"a", "b"};
         }},
        {"quit_idle_apps", "b=5\nbroken\na=0\nc==7",
         [](AppSettings& s) {
             // Lines are judged one by one: "broken" has no number and a=0 is dropped for its
             // zero, while "c==7" still gives 7 for c. A bad line does not discard its neighbours.
             s.quitIdleApps = {{"b", 5}, {"c", 7}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
        // Leaves the case's own row as the only one, so every other field must come out as its
        // default.
        test::execute(*database.dbQueue(), "DELETE FROM app_settings");
        store(c.key, c.text);
        AppSettings expected = AppSettings::defaults();
        c.expected(expected);
        EXPECT_EQ(repository.load(), expected);
    }
}

TEST_F(SettingsRepositoryTest, ValueOfAnotherStorageTypeReadsAsText) {
    // Written by hand, outside the program: a blob and a real number under integer keys.
    database.dbQueue()->write([](SQLite::Database& db) {
        db.exec("CREATE TABLE loose (key, value)");
        db.exec("INSERT INTO app_settings VALUES ('clipboard_max_items', x'3132')");
        db.exec("INSERT INTO app_settings VALUES ('clipboard_max_days', 2.5)");
    });
    AppSettings loaded = repository.load();
    // The blob's two bytes are the characters "1" and "2", so read as text they parse to 12. The
    // real number reads as "2.5", which is not an integer, so that field does not take it.
    EXPECT_EQ(loaded.clipboardMaxItems, 12);
    EXPECT_EQ(loaded.clipboardMaxDays, 30);
}

// An update does not compare with what is stored; it writes each key once, in the order of keys().
TEST_F(SettingsRepositoryTest, UpdateRewritesAllRowsEvenWhenNothingChanged) {
    repository.update(AppSettings::defaults());
    database.dbQueue()->write([](SQLite::Database& db) {
        // Created after the first update, so only the second is logged. Two triggers are needed
        // because a row may be written by an insert or by an update, and either way it must leave
        // one entry.
        db.exec("CREATE TABLE writes (key TEXT);"
                "CREATE TRIGGER count_inserts AFTER INSERT ON app_settings BEGIN INSERT INTO writes VALUES "
                "(NEW.key); END;"
                "CREATE TRIGGER count_updates AFTER UPDATE ON app_settings BEGIN INSERT INTO writes VALUES "
                "(NEW.key); END;");
    });
    repository.update(AppSettings::defaults());
    EXPECT_EQ(column(*database.dbQueue(), "SELECT key FROM writes"), SettingsRepository::keys());
    EXPECT_EQ(SettingsRepository::keys().size(), 35u);
}

// The first update creates the rows, so the failing one meets existing rows and fires the BEFORE
// UPDATE trigger. By then the 17 keys before clipboard_excluded_apps have been written.
// RAISE(ABORT) undoes only its own statement, so those 17 return to their old values only if the
// whole update is one transaction that is rolled back.
TEST_F(SettingsRepositoryTest, FailureInTheMiddleOfAnUpdateLeavesEveryRowAsItWas) {
    repository.update(AppSettings::defaults());
    store("unrelated", "kept");
    auto before = rows();
    // The 18th of 35 keys refuses to be written.
    database.dbQueue()->write([](SQLite::Database& db) {
        db.exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON app_settings WHEN NEW.key = 'clipboard_excluded_apps' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    });

    EXPECT_THROW(repository.update(everyFieldChanged()), DatabaseError);
    EXPECT_EQ(rows(), before);
    // The "unrelated" row is still in the table, which also shows that load ignores keys it does
    // not know.
    EXPECT_EQ(repository.load(), AppSettings::defaults());
}

// A database failure must not look like an empty table, or a later update could overwrite the
// user's settings with defaults. A repository built without a queue reports the same error type
// for reading and writing.
TEST_F(SettingsRepositoryTest, FailingReadThrowsRatherThanGivingAPartialRecord) {
    test::execute(*database.dbQueue(), "DROP TABLE app_settings");
    EXPECT_THROW(repository.load(), DatabaseError);
    EXPECT_THROW(SettingsRepository{}.load(), DatabaseError);
    EXPECT_THROW(SettingsRepository{}.update(AppSettings::defaults()), DatabaseError);
}

} // namespace
} // namespace corvella
