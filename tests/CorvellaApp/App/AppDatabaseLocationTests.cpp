/*
 * Checks where the database file is placed and how it is opened, with real files in temporary
 * folders. The location tests change the bundle identifier or support folder of the shared
 * simulated host, then look at the path and folder that come out. The opener tests give
 * `AppDatabaseOpener` a function that names the file: the first `opened()` runs it and opens the
 * database, and the outcome, good or bad, is what later calls return. Several tests also check
 * access rights, 0700 for the folder and 0600 for the database and its journals.
 */
#include "CorvellaApp/App/AppDatabaseLocation.h"
#include "CorvellaApp/App/AppDatabaseOpener.h"
#include "CorvellaCore/Settings/SettingsRepository.h"
#include "tests/support/FileModes.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <thread>

namespace corvella {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// An opener of the file `path` names, over the simulated host's files and log.
AppDatabaseOpener openerOf(std::function<std::filesystem::path()> path) {
    host::Host& host = test::simulatedHost().host();
    // The function is handed on without being called, which lets a test count its calls or have it
    // throw. Most tests' lambdas capture locals by reference, so those locals must outlive the
    // opener.
    return AppDatabaseOpener(std::move(path), host.fileTree, host.log);
}

TEST(AppDatabaseLocationTest, FileLivesInAFolderNamedAfterTheBundleIdentifier) {
    auto& paths = test::simulatedHost().paths;
    struct Case {
        std::optional<std::string> bundleId;
        std::string folder;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, "com.morvantelsie.corvella"},
                                           {std::string(), "com.morvantelsie.corvella"},
                                           {std::string("org.example.corvella"), "org.example.corvella"}}) {
        SCOPED_TRACE(c.folder);
        // `paths` refers into the shared host, so the change is seen by the `host()` passed on the
        // next line.
        paths.bundleId = c.bundleId;
        std::filesystem::path path = AppDatabaseLocation::productionPath(test::simulatedHost().host());
        EXPECT_EQ(path, paths.applicationSupport / c.folder / "corvella.db");
        EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
        EXPECT_FALSE(std::filesystem::exists(path)); // only the folder is made
    }
}

TEST(AppDatabaseLocationTest, TheFolderIsTheUsersAloneAndAnOpenOneIsTightened) {
    // A new folder gets the mode asked for less the umask's bits. Under a mask of 077 even a
    // request for 0777 would end as 0700 and prove nothing; under 022 it would end as 0755.
    const test::ScopedUmask usualMask;
    auto& paths = test::simulatedHost().paths;
    paths.bundleId = "org.example.fresh";
    EXPECT_EQ(test::permissionsOf(AppDatabaseLocation::productionPath(test::simulatedHost().host()).parent_path()), 0700);

    // An earlier version's folder, open to every local user.
    paths.bundleId = "org.example.earlier";
    const std::filesystem::path earlier = paths.applicationSupport / "org.example.earlier";
    std::filesystem::create_directories(earlier);
    // Setting permissions on an existing folder ignores the umask, so it surely starts as 0755,
    // readable by everyone.
    std::filesystem::permissions(earlier, std::filesystem::perms(0755));
    EXPECT_EQ(AppDatabaseLocation::productionPath(test::simulatedHost().host()).parent_path(), earlier);
    EXPECT_EQ(test::permissionsOf(earlier), 0700);
}

TEST(AppDatabaseLocationTest, FolderThatCannotBeMadeIsIgnoredUntilTheFileIsOpened) {
    auto& paths = test::simulatedHost().paths;
    std::filesystem::create_directories(paths.applicationSupport);
    // A file stands where the folder should go.
    test::TemporaryDirectory other;
    // Nothing can be created below a plain file, whatever rights the test runs with, so this
    // failure does not depend on the user, as one made by taking rights away would.
    paths.applicationSupport = other.write("support", "a file, not a folder");

    std::filesystem::path path;
    ASSERT_NO_THROW(path = AppDatabaseLocation::productionPath(test::simulatedHost().host()));
    EXPECT_EQ(path, paths.applicationSupport / "com.morvantelsie.corvella" / "corvella.db");

    AppDatabaseOpener opener = openerOf([] { return AppDatabaseLocation::productionPath(test::simulatedHost().host()); });
    EXPECT_FALSE(opener.opened().ok());
    EXPECT_FALSE(opener.opened().error.empty());
    // The path is kept beside the error, so a report of the failure can still say which file it
    // concerns.
    EXPECT_EQ(opener.opened().path, path);
}

TEST(AppDatabaseLocationTest, ImportSourceIsTheEarlierApplicationsDatabase) {
    auto& paths = test::simulatedHost().paths;
    // Only the path is compared: the test makes no such file, so the answer cannot depend on one
    // being there.
    EXPECT_EQ(AppDatabaseLocation::settingsImportSourcePath(paths),
              paths.applicationSupport / "com.morvantelsie.qel-monitor" / "qel-monitor.db");
}

TEST(AppDatabaseOpenerTest, OpensOnceAndHandsOutTheSameDatabase) {
    test::TemporaryDirectory folder;
    int calls = 0;
    AppDatabaseOpener opener = openerOf([&] {
        ++calls;
        return folder.databasePath("corvella.db");
    });
    const AppDatabase::Opened& first = opener.opened();
    ASSERT_TRUE(first.ok()) << first.error;
    EXPECT_TRUE(first.error.empty());
    EXPECT_EQ(first.path, folder.databasePath("corvella.db"));
    // Equal addresses show that `opened()` returns a reference to one stored result, which is why
    // `first` can be held across calls. Two calls of `opened()` have run the path function once.
    EXPECT_EQ(&opener.opened(), &first);
    EXPECT_EQ(calls, 1);
    // The database is migrated and usable.
    EXPECT_EQ(SettingsRepository{first.database->dbQueue()}.load(), AppSettings::defaults());
}

TEST(AppDatabaseOpenerTest, TheDatabaseAndItsJournalAreTheUsersAlone) {
    const test::ScopedUmask usualMask;
    test::TemporaryDirectory folder;
    const std::filesystem::path path = folder.databasePath("corvella.db");
    AppDatabaseOpener opener = openerOf([&] { return path; });
    ASSERT_TRUE(opener.opened().ok()) << opener.opened().error;
    EXPECT_EQ(test::permissionsOf(path), 0600);

    // SQLite gives the journal of a write the database file's rights.
    SQLite::Database connection(path.string(), SQLite::OPEN_READWRITE);
    // The transaction stays open while the files are examined: in SQLite's default mode the
    // rollback journal is deleted at commit. The journal appears only with a change, hence the two
    // statements before the check.
    SQLite::Transaction transaction(connection);
    connection.exec("CREATE TABLE probe (value INTEGER)");
    connection.exec("INSERT INTO probe VALUES (1)");
    const std::filesystem::path journal = path.string() + "-journal";
    const std::filesystem::path wal = path.string() + "-wal";
    // Either journal mode will do: `-journal` belongs to a rollback journal, `-wal` to write-ahead
    // logging, and whichever exists is checked.
    ASSERT_TRUE(std::filesystem::exists(journal) || std::filesystem::exists(wal));
    EXPECT_EQ(test::permissionsOf(std::filesystem::exists(journal) ? journal : wal), 0600);
    transaction.commit();
}

TEST(AppDatabaseOpenerTest, AnEarlierVersionsOpenDatabaseAndJournalsAreTightened) {
    test::TemporaryDirectory folder;
    const std::filesystem::path path = folder.databasePath("corvella.db");
    {
        AppDatabaseOpener first = openerOf([&] { return path; });
        ASSERT_TRUE(first.opened().ok()) << first.opened().error;
        AppSettings changed = AppSettings::defaults();
        // The marker looked for at the end: finding 42 again shows that the second opener kept the
        // contents and did not start a new database.
        changed.clipboardMaxItems = 42;
        SettingsRepository{first.opened().database->dbQueue()}.update(changed);
    }
    // Gives the second opener a journal to tighten. Being empty, it holds no changes for SQLite to
    // replay over the saved settings.
    const std::filesystem::path leftover = folder.write("corvella.db-wal", "");
    for (const auto& file : {path, leftover})
        std::filesystem::permissions(file, std::filesystem::perms(0644));

    AppDatabaseOpener again = openerOf([&] { return path; });
    ASSERT_TRUE(again.opened().ok()) << again.opened().error;
    EXPECT_EQ(test::permissionsOf(path), 0600);
    if (std::filesystem::exists(leftover)) { // SQLite may have removed the empty log
        EXPECT_EQ(test::permissionsOf(leftover), 0600);
    }
    EXPECT_EQ(SettingsRepository{again.opened().database->dbQueue()}.load().clipboardMaxItems, 42);
}

TEST(AppDatabaseOpenerTest, FailureOfTheFirstUseStaysForTheWholeRunEvenWhenTwoThreadsRace) {
    test::TemporaryDirectory folder;
    // SQLite expects its own header at the start of the file; 2048 bytes of `#` do not have it, so
    // the open fails with code 26, not a database.
    auto path = folder.write("corvella.db", std::string(2048, '#'));
    std::atomic<int> calls = 0;
    AppDatabaseOpener opener = openerOf([&] {
        ++calls;
        return path;
    });

    // Both threads spin on this flag so that they reach `opened()` as close together as possible;
    // otherwise the first could be done before the second exists.
    std::atomic<bool> go = false;
    // Plain pointers suffice: each thread writes only its own slot, and the joins come before the
    // first read.
    const AppDatabase::Opened* seen[2] = {nullptr, nullptr};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) {
            }
            seen[i] = &opener.opened();
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(calls.load(), 1);
    ASSERT_EQ(seen[0], seen[1]);
    EXPECT_FALSE(seen[0]->ok());
    EXPECT_THAT(seen[0]->error, HasSubstr("not a database"));
    EXPECT_EQ(seen[0]->path, path);
    // The error is shown to the user in the launch alert: SQLite's number goes to the log only.
    EXPECT_THAT(seen[0]->error, Not(HasSubstr("26")));
    EXPECT_TRUE(test::simulatedHost().log.contains(
        host::LogCategory::app, "database not opened: file is not a database (SQLite error 26)"));

    // Mending the file during the run changes nothing: the failure is kept.
    std::filesystem::remove(path);
    EXPECT_FALSE(opener.opened().ok());
    EXPECT_EQ(calls.load(), 1);
    // A second attempt could have created a new database at the path just freed; that no file is
    // there shows none was made.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AppDatabaseOpenerTest, FailingPathFunctionIsKeptAsTheError) {
    // The return type is spelled out because a body that only throws would make the lambda return
    // void.
    AppDatabaseOpener opener = openerOf([]() -> std::filesystem::path { throw Error("no folder"); });
    EXPECT_FALSE(opener.opened().ok());
    EXPECT_EQ(opener.opened().error, "no folder");
}

} // namespace
} // namespace corvella
