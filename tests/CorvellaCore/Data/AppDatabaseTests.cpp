#include "CorvellaCore/Data/AppDatabase.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fstream>

namespace corvella {
namespace {

using test::column;
using test::execOnFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The schema as SQLite keeps it, without SQLite's own objects and the migration bookkeeping.
std::vector<std::string> schema(DatabaseQueue& queue) {
    return column(queue, "SELECT type || ' ' || name || ' on ' || tbl_name FROM sqlite_master "
                         "WHERE name NOT LIKE 'sqlite_%' AND name NOT LIKE 'corvella_migrations%' "
                         "ORDER BY name");
}

const std::vector<std::string> appliedAll{"v1_appSettings", "v2_clipboardItems", "v3_systemSamples"};

TEST(AppDatabaseTest, FreshFileGetsExactlyTheSchemaAndThreeRecordedMigrations) {
    test::TemporaryDirectory folder;
    AppDatabase database(folder.databasePath());

    EXPECT_THAT(schema(*database.dbQueue()),
                ElementsAre("table app_settings on app_settings", "table clipboard_items on clipboard_items",
                            "index clipboard_items_order on clipboard_items",
                            "table system_samples on system_samples"));
    EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(*database.dbQueue()), appliedAll);

    // The statements are stored as written, so the column definitions are exactly these.
    auto sql = column(*database.dbQueue(), "SELECT sql FROM sqlite_master WHERE name = 'system_samples'");
    ASSERT_EQ(sql.size(), 1u);
    EXPECT_EQ(sql[0],
              "CREATE TABLE system_samples (\n    time REAL PRIMARY KEY NOT NULL,\n    cpu REAL NOT NULL,\n"
              "    memory REAL NOT NULL,\n    temperature REAL\n)");
}

TEST(AppDatabaseTest, ConnectionTurnsOnSecureDeleteWithTheDefaultJournal) {
    test::TemporaryDirectory folder;
    AppDatabase database(folder.databasePath());
    EXPECT_THAT(column(*database.dbQueue(), "PRAGMA secure_delete"), ElementsAre("1"));
    EXPECT_THAT(column(*database.dbQueue(), "PRAGMA journal_mode"), ElementsAre("delete"));
}

TEST(AppDatabaseTest, ReopeningAppliesNothingAndKeepsEveryRow) {
    test::TemporaryDirectory folder;
    {
        AppDatabase database(folder.databasePath());
        database.dbQueue()->write([](SQLite::Database& db) {
            db.exec("INSERT INTO app_settings (key, value) VALUES ('a', '1')");
            db.exec("INSERT INTO system_samples (time, cpu, memory) VALUES (1.5, 0.25, 0.5)");
        });
    }
    AppDatabase reopened(folder.databasePath());
    EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(*reopened.dbQueue()), appliedAll);
    EXPECT_THAT(column(*reopened.dbQueue(), "SELECT key || '=' || value FROM app_settings"),
                ElementsAre("a=1"));
    EXPECT_THAT(column(*reopened.dbQueue(), "SELECT count(*) FROM system_samples"), ElementsAre("1"));
}

// A file made by an older build: the first two migrations applied and recorded.
void makeFileWithFirstTwoMigrations(const std::filesystem::path& path) {
    auto queue = DatabaseQueue::open(path);
    const auto& all = AppDatabase::migrations();
    DatabaseMigrator::migrate(*queue, {all[0], all[1]});
    test::execute(*queue, "INSERT INTO app_settings VALUES ('kept', 'yes')");
}

TEST(AppDatabaseTest, FileWithTheFirstTwoMigrationsOnlyGetsSystemSamples) {
    test::TemporaryDirectory folder;
    makeFileWithFirstTwoMigrations(folder.databasePath());

    AppDatabase database(folder.databasePath());
    EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(*database.dbQueue()), appliedAll);
    EXPECT_THAT(column(*database.dbQueue(), "SELECT value FROM app_settings"), ElementsAre("yes"));
    EXPECT_THAT(column(*database.dbQueue(), "SELECT name FROM sqlite_master WHERE name = 'system_samples'"),
                ElementsAre("system_samples"));
}

TEST(AppDatabaseTest, FailingMigrationRollsBackOnlyItself) {
    test::TemporaryDirectory folder;
    makeFileWithFirstTwoMigrations(folder.databasePath());
    // Something else already holds the name the third migration wants.
    execOnFile(folder.databasePath(), "CREATE VIEW system_samples AS SELECT 1");

    EXPECT_THROW(AppDatabase{folder.databasePath()}, DatabaseError);

    auto queue = DatabaseQueue::open(folder.databasePath());
    EXPECT_THAT(DatabaseMigrator::appliedIdentifiers(*queue),
                ElementsAre("v1_appSettings", "v2_clipboardItems"));
    EXPECT_THAT(column(*queue, "SELECT value FROM app_settings"), ElementsAre("yes"));
}

TEST(AppDatabaseTest, MigrationWithSeveralStatementsIsOneTransaction) {
    test::TemporaryDirectory folder;
    auto queue = DatabaseQueue::open(folder.databasePath());
    std::vector<DatabaseMigration> migrations{
        {"first", "CREATE TABLE one (x)"},
        // The first statement succeeds, the second fails: neither may remain.
        {"second", "CREATE TABLE two (x);\nCREATE TABLE one (y);"},
        {"third", "CREATE TABLE three (x)"},
    };
    EXPECT_THROW(DatabaseMigrator::migrate(*queue, migrations), DatabaseError);
    EXPECT_THAT(DatabaseMigrator::appliedIdentifiers(*queue), ElementsAre("first"));
    EXPECT_THAT(column(*queue, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'corvella%' AND name NOT "
                               "LIKE 'sqlite%' ORDER BY name"),
                ElementsAre("one"));

    // Mended, the remaining migrations run in order on the next attempt.
    migrations[1].sql = "CREATE TABLE two (x);\nCREATE INDEX two_x ON two (x);";
    DatabaseMigrator::migrate(*queue, migrations);
    EXPECT_THAT(DatabaseMigrator::appliedIdentifiers(*queue), ElementsAre("first", "second", "third"));
    EXPECT_THAT(column(*queue, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'corvella%' AND name NOT "
                               "LIKE 'sqlite%' ORDER BY name"),
                ElementsAre("one", "three", "two", "two_x"));
}

// The file change counter in the database header: one more for every write transaction
// committed to the file, each of which is a flush to the disk.
std::uint32_t fileChangeCounter(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[4] = {};
    file.seekg(24);
    file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

TEST(AppDatabaseTest, PendingMigrationsAreCommittedTogether) {
    test::TemporaryDirectory folder;
    {
        AppDatabase database(folder.databasePath());
        EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(*database.dbQueue()), appliedAll);
    }
    EXPECT_EQ(fileChangeCounter(folder.databasePath()), 1u);

    // Nothing pending: nothing is written.
    { AppDatabase reopened(folder.databasePath()); }
    EXPECT_EQ(fileChangeCounter(folder.databasePath()), 1u);

    // An older file gets its missing migrations in one more commit.
    test::TemporaryDirectory older;
    makeFileWithFirstTwoMigrations(older.databasePath());
    const std::uint32_t before = fileChangeCounter(older.databasePath());
    { AppDatabase upgraded(older.databasePath()); }
    EXPECT_EQ(fileChangeCounter(older.databasePath()), before + 1);
}

// Work that goes with opening the file shares the migrations' one commit; when it fails, only its
// own rows are undone and the database still opens, up to date.
TEST(AppDatabaseTest, WorkAlongsideTheMigrationsSharesTheirCommitAndFailsAlone) {
    struct Case {
        const char* name;
        bool throws;
        std::vector<std::string> rows;
    };
    for (const Case& c : {Case{"succeeds", false, {"a"}}, Case{"throws after a write", true, {}}}) {
        SCOPED_TRACE(c.name);
        test::TemporaryDirectory folder;
        {
            AppDatabase database(folder.databasePath(), [&c](SQLite::Database& db) {
                db.exec("INSERT INTO app_settings (key, value) VALUES ('a', '1')");
                if (c.throws)
                    throw DatabaseError("The earlier settings cannot be read.");
            });
            EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(*database.dbQueue()), appliedAll);
            EXPECT_EQ(column(*database.dbQueue(), "SELECT key FROM app_settings"), c.rows);
            // No savepoint is left open: the connection writes as usual.
            test::execute(*database.dbQueue(), "INSERT INTO app_settings (key, value) VALUES ('b', '2')");
        }
        // The migrations and the work: one commit; the later row: one more.
        EXPECT_EQ(fileChangeCounter(folder.databasePath()), 2u);
    }
}

TEST(AppDatabaseTest, FailureInAFreshFileKeepsTheStepsBeforeItAndNothingOfItself) {
    test::TemporaryDirectory folder;
    auto queue = DatabaseQueue::open(folder.databasePath());
    // The second step fails at its last statement, after a row has gone into the first table.
    const std::vector<DatabaseMigration> migrations{
        {"first", "CREATE TABLE one (x)"},
        {"second", "INSERT INTO one VALUES (1);\nCREATE TABLE two (x);\nINSERT INTO missing VALUES (1);"},
        {"third", "CREATE TABLE three (x)"},
    };
    EXPECT_THROW(DatabaseMigrator::migrate(*queue, migrations), DatabaseError);

    EXPECT_THAT(DatabaseMigrator::appliedIdentifiers(*queue), ElementsAre("first"));
    EXPECT_THAT(column(*queue, "SELECT count(*) FROM one"), ElementsAre("0"));
    EXPECT_THAT(column(*queue, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'corvella%' AND name NOT "
                               "LIKE 'sqlite%' ORDER BY name"),
                ElementsAre("one"));
    // The connection is usable afterwards: no transaction or savepoint was left open.
    test::execute(*queue, "INSERT INTO one VALUES (2)");
    EXPECT_THAT(column(*queue, "SELECT x FROM one"), ElementsAre("2"));
}

TEST(AppDatabaseTest, FileThatIsNotADatabaseIsAnError) {
    test::TemporaryDirectory folder;
    auto path = folder.write("corvella.db", std::string(4096, 'x'));
    try {
        AppDatabase database(path);
        FAIL() << "opened a file that is not a database";
    } catch (const DatabaseError& error) {
        EXPECT_THAT(error.what(), HasSubstr("not a database"));
    }
    // Nothing was written into the foreign file.
    EXPECT_EQ(std::filesystem::file_size(path), 4096u);
}

TEST(AppDatabaseTest, MissingFolderIsAnError) {
    test::TemporaryDirectory folder;
    EXPECT_THROW(AppDatabase(folder.path() / "missing" / "corvella.db"), DatabaseError);
}

TEST(AppDatabaseTest, InMemoryMigratesTheGivenQueue) {
    auto database = AppDatabase::inMemory(DatabaseQueue::openInMemory());
    EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(*database.dbQueue()), appliedAll);
    EXPECT_THROW(AppDatabase::inMemory(nullptr), DatabaseError);
}

} // namespace
} // namespace corvella
