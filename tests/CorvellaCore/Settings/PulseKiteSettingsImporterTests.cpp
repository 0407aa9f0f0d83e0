/*
 * Checks the one-time copy of cleanup settings from another program's SQLite file into the
 * app_settings table. Each test builds a source file with raw SQL, runs the import and compares
 * the whole settings table afterwards. Two rows steer the importer: pulsekite_import_done stops
 * later runs, and pulsekite_import_at holds the time when something was copied. An absent source
 * counts as a finished import, while an unreadable one throws and writes neither row, so a later
 * launch can try again.
 */
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace corvella {
namespace {

namespace Importer = PulseKiteSettingsImporter;
using test::execOnFile;

// The quarter second is exactly representable in binary, so the time survives the trip through its
// stored text and can be compared for equality.
const Date now = Date::fromSecondsSince1970(1767225600.25);

class PulseKiteSettingsImporterTest : public ::testing::Test {
protected:
    // Members are built in this order: the folder must exist before the database is opened inside
    // it and before the source path is derived from it.
    test::TemporaryDirectory folder;
    AppDatabase database{folder.databasePath("corvella.db")};
    // Only a path at this point; no file exists there until a test calls makeSource.
    std::filesystem::path source = Importer::defaultSourcePath(folder.path());

    std::map<std::string, std::string> rows() { return test::settingsRows(*database.dbQueue()); }
    void store(const std::string& key, const std::string& value) {
        test::setSettingsRow(*database.dbQueue(), key, value);
    }
    // Runs the SQL on the source file, creating its parent folders first because SQLite creates a
    // database file but not the directories leading to it.
    void makeSource(const std::string& sql) {
        std::filesystem::create_directories(source.parent_path());
        execOnFile(source, sql);
    }
};

// Both databases hold cleanup_frequency and clipboard_max_items, but only the first is an imported
// key. So "weekly" becomes "daily", while the local "10" is kept over the source's "99". The NULL
// last_cleanup_period yields no row, which leaves a count of 1.
TEST_F(PulseKiteSettingsImporterTest, CopiesOnlyTheEightKeysAndMarksTheImport) {
    store("cleanup_frequency", "weekly");
    store("clipboard_max_items", "10");
    makeSource("CREATE TABLE app_settings (key TEXT PRIMARY KEY NOT NULL, value TEXT);"
               "INSERT INTO app_settings VALUES ('cleanup_frequency', 'daily');"
               "INSERT INTO app_settings VALUES ('clipboard_max_items', '99');"
               "INSERT INTO app_settings VALUES ('last_cleanup_period', NULL);");

    EXPECT_EQ(Importer::importIfNeeded(source, database.dbQueue(), now), 1);

    std::map<std::string, std::string> expected{{"cleanup_frequency", "daily"},
                                                {"clipboard_max_items", "10"},
                                                {"pulsekite_import_at", "1767225600.25"},
                                                {"pulsekite_import_done", "1"}};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(Importer::importDate(database.dbQueue()), now);
    EXPECT_EQ(SettingsRepository{database.dbQueue()}.load().cleanupFrequency, "daily");

    // Once done, the source is not read again.
    execOnFile(source, "UPDATE app_settings SET value = 'monthly' WHERE key = 'cleanup_frequency'");
    // The changed source value "monthly" must not arrive, and the stored import time must stay at
    // the first run's, although this call passes a time 60 seconds later.
    EXPECT_EQ(Importer::importIfNeeded(source, database.dbQueue(), now.addingSeconds(60)), 0);
    EXPECT_EQ(rows(), expected);
}

TEST_F(PulseKiteSettingsImporterTest, AllEightKeysAreCopiedAsTextAndLaterRowsWin) {
    // No primary key: the same key may occur twice; a NULL removes what an earlier row gave.
    std::string sql = "CREATE TABLE app_settings (key TEXT NOT NULL, value TEXT);";
    for (const std::string& key : Importer::importedKeys())
        sql += "INSERT INTO app_settings VALUES ('" + key + "', 'first " + key + "');";
    sql += "INSERT INTO app_settings VALUES ('cleanup_day_of_week', 'not a number');"
           "INSERT INTO app_settings VALUES ('cleanup_target_paths', NULL);";
    makeSource(sql);

    // Eight keys get a first value, then the NULL takes cleanup_target_paths away again, which
    // leaves 7. The second cleanup_day_of_week row replaces a value and does not add to the count,
    // so the result counts keys kept, not rows read.
    EXPECT_EQ(Importer::importIfNeeded(source, database.dbQueue(), now), 7);
    auto stored = rows();
    EXPECT_EQ(stored["cleanup_day_of_week"], "not a number");
    EXPECT_EQ(stored["last_cleanup_period"], "first last_cleanup_period");
    EXPECT_EQ(stored.count("cleanup_target_paths"), 0u);
    // A value that does not parse reads as the field's default.
    EXPECT_EQ(SettingsRepository{database.dbQueue()}.load().cleanupDayOfWeek, 0);
}

// With nothing to copy the import still counts as done, so it is not tried at each launch. No time
// is stored, which lets importDate tell "nothing was imported" from a real import.
TEST_F(PulseKiteSettingsImporterTest, MissingSourceOrTableCompletesWithoutATime) {
    struct Case {
        const char* name;
        std::string sourceSql; // empty: no file at all
    };
    for (const Case& c :
         std::vector<Case>{{"no file", ""},
                           {"no table", "CREATE TABLE other (x)"},
                           {"no key of ours", "CREATE TABLE app_settings (key TEXT, value TEXT);"
                                              "INSERT INTO app_settings VALUES ('theme', 'dark')"}}) {
        SCOPED_TRACE(c.name);
        // The done row left by the previous case would make importIfNeeded return at once, so the
        // table is emptied before each case.
        test::execute(*database.dbQueue(), "DELETE FROM app_settings");
        // Removing a path that does not exist is not an error, so this also works on the first
        // pass.
        std::filesystem::remove(source);
        if (!c.sourceSql.empty())
            makeSource(c.sourceSql);

        EXPECT_EQ(Importer::importIfNeeded(source, database.dbQueue(), now), 0);
        EXPECT_EQ(rows(), (std::map<std::string, std::string>{{"pulsekite_import_done", "1"}}));
        EXPECT_EQ(Importer::importDate(database.dbQueue()), std::nullopt);
    }
}

// Run as a new file is brought up to date, the import lands with the schema; an unreadable source
// leaves the file opened and the import still to be done, so the launch's own import step runs it
// again and reports the failure.
TEST_F(PulseKiteSettingsImporterTest, ImportAlongsideTheMigrationsOfANewFile) {
    makeSource("CREATE TABLE app_settings (key TEXT PRIMARY KEY NOT NULL, value TEXT);"
               "INSERT INTO app_settings VALUES ('cleanup_frequency', 'daily');");
    // importWithin works on the connection it is handed, whereas importIfNeeded takes the queue;
    // this lets the import run while AppDatabase is still opening its file.
    const auto importAlongside = [this](SQLite::Database& db) { Importer::importWithin(db, source, now); };
    {
        test::TemporaryDirectory other;
        AppDatabase opened(other.databasePath(), importAlongside);
        EXPECT_EQ(test::settingsRows(*opened.dbQueue()),
                  (std::map<std::string, std::string>{{"cleanup_frequency", "daily"},
                                                      {"pulsekite_import_at", "1767225600.25"},
                                                      {"pulsekite_import_done", "1"}}));
        // The done row written during opening is honoured here, so the launch's own import step
        // copies nothing a second time.
        EXPECT_EQ(Importer::importIfNeeded(source, opened.dbQueue(), now), 0);
    }

    std::filesystem::remove(source);
    // The columns have no declared type, so SQLite keeps 3 as an integer; a TEXT column would have
    // turned it into '3' and the import would have accepted it.
    makeSource("CREATE TABLE app_settings (key, value); INSERT INTO app_settings VALUES ('cleanup_day_of_week', 3)");
    test::TemporaryDirectory other;
    AppDatabase opened(other.databasePath(), importAlongside);
    // Not even the done row may be present, otherwise the call below would return 0 and the
    // failure would go unreported.
    EXPECT_TRUE(test::settingsRows(*opened.dbQueue()).empty());
    EXPECT_THROW(Importer::importIfNeeded(source, opened.dbQueue(), now), Error);
}

// All cases share one database. That works only because each failed import leaves the done row
// unwritten, so the next case really attempts its import again.
TEST_F(PulseKiteSettingsImporterTest, UnreadableSourceThrowsAndLeavesTheImportToBeDone) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases{
        {"not a database",
         [&] {
             std::filesystem::create_directories(source.parent_path());
             // This folder is needed only while the copy is made; the copy at the source path
             // outlives it. The 1024 bytes of 'z' lack the header SQLite expects at the start of a
             // database file.
             test::TemporaryDirectory scratch;
             std::filesystem::copy_file(scratch.write("x", std::string(1024, 'z')), source,
                                        std::filesystem::copy_options::overwrite_existing);
         }},
        {"a key that is not text",
         [&] {
             makeSource("CREATE TABLE app_settings (key, value); INSERT INTO app_settings VALUES (7, 'x')");
         }},
        {"a value that is not text",
         [&] {
             makeSource("CREATE TABLE app_settings (key, value);"
                        "INSERT INTO app_settings VALUES ('cleanup_day_of_week', 3)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(source);
        c.make();
        // Comparing the size before and after catches an import that writes to the source file
        // while failing on it.
        auto sourceBefore = std::filesystem::file_size(source);
        // Gives the table a value for one of the imported keys, so a partial import that overwrote
        // or deleted it would show up in the comparison.
        store("cleanup_frequency", "weekly");
        auto before = rows();

        EXPECT_THROW(Importer::importIfNeeded(source, database.dbQueue(), now), Error);
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(std::filesystem::file_size(source), sourceBefore);
    }
}

TEST_F(PulseKiteSettingsImporterTest, SourceThatCannotBeLookedAtIsAnErrorNotAMissingFile) {
    // A link that points at itself cannot be resolved, even by the superuser; a folder without
    // permissions does the same for everyone else.
    std::filesystem::create_directories(source.parent_path());
    // Looking up the target fails with a "too many links" error rather than "not found". Treating
    // the two alike would mark the import done and lose the user's settings for good.
    std::filesystem::create_symlink(source, source);
    EXPECT_THROW(Importer::importIfNeeded(source, database.dbQueue(), now), Error);
    EXPECT_EQ(rows().count("pulsekite_import_done"), 0u);
    // Deletes the link itself, not what it points to, which frees the path for the real file made
    // below.
    std::filesystem::remove(source);

    // The superuser bypasses permission checks, so the closed folder would still be readable and
    // nothing would throw.
    if (geteuid() != 0) {
        makeSource("CREATE TABLE app_settings (key TEXT, value TEXT)");
        std::filesystem::permissions(source.parent_path(), std::filesystem::perms::none);
        EXPECT_THROW(Importer::importIfNeeded(source, database.dbQueue(), now), Error);
        // Access has to come back before the fixture ends, or the temporary folder could not be
        // emptied. The expectation above is a non-fatal one, so this line runs even when it fails.
        std::filesystem::permissions(source.parent_path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(rows().count("pulsekite_import_done"), 0u);
    }
}

// The whole text must be the number: a leading or trailing space or a decimal comma gives no date.
// "inf", "nan" and "1e999", which overflows a double, are refused because a time must be finite,
// while negative seconds are valid.
TEST_F(PulseKiteSettingsImporterTest, ImportDateReadsOnlyAWholeFiniteNumber) {
    struct Case {
        std::string text;
        std::optional<double> seconds;
    };
    for (const Case& c : std::vector<Case>{{"1767225600.25", 1767225600.25},
                                           {"1767225600", 1767225600.0},
                                           {"-1.5", -1.5},
                                           {"", std::nullopt},
                                           {" 1767225600.0", std::nullopt},
                                           {"1767225600.0 ", std::nullopt},
                                           {"1767225600,5", std::nullopt},
                                           {"soon", std::nullopt},
                                           {"inf", std::nullopt},
                                           {"nan", std::nullopt},
                                           {"1e999", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        store("pulsekite_import_at", c.text);
        auto date = Importer::importDate(database.dbQueue());
        if (c.seconds)
            EXPECT_EQ(date, Date::fromSecondsSince1970(*c.seconds));
        else
            EXPECT_EQ(date, std::nullopt);
    }
}

} // namespace
} // namespace corvella
