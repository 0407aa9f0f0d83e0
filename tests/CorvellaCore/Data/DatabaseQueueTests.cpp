/*
 * Runs blocks against queues on temporary files and in memory, and checks what stays in the
 * database afterwards. The usual path is to open a queue, send blocks through read, write or
 * writeWithoutTransaction, then compare the rows that column returns as text. A write block is one
 * transaction: it commits when the block returns and rolls back when it throws. The later tests
 * cover threads, read-only files, failures to open, and attemptDatabase, which turns a database
 * failure into a value.
 */
#include "CorvellaCore/Data/DatabaseAttempt.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace corvella {
namespace {

using test::column;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The path must not hold a table t yet: CREATE TABLE has no IF NOT EXISTS, so a second call on the
// same file would throw. The table is committed before the queue is returned, so other connections
// to the file can see it.
std::shared_ptr<DatabaseQueue> queueWithTable(const std::filesystem::path& path) {
    auto queue = DatabaseQueue::open(path);
    queue->write([](SQLite::Database& db) { db.exec("CREATE TABLE t (x INTEGER)"); });
    return queue;
}

TEST(DatabaseQueueTest, WriteCommitsAndReturnsTheBlocksResult) {
    test::TemporaryDirectory folder;
    auto queue = queueWithTable(folder.databasePath());
    // exec returns the number of rows changed, 2 for the two value tuples, and write hands that
    // result on to the caller.
    int changed = queue->write([](SQLite::Database& db) { return db.exec("INSERT INTO t VALUES (1), (2)"); });
    EXPECT_EQ(changed, 2);
    // Closing first means the rows below can only come from the file, not from anything this
    // connection still holds.
    queue->close();

    auto reopened = DatabaseQueue::open(folder.databasePath());
    EXPECT_THAT(column(*reopened, "SELECT x FROM t ORDER BY x"), ElementsAre("1", "2"));
}

TEST(DatabaseQueueTest, WriteRollsBackEverythingWhenTheBlockThrows) {
    test::TemporaryDirectory folder;
    auto queue = queueWithTable(folder.databasePath());

    // Our own error passes through unchanged.
    EXPECT_THROW(queue->write([](SQLite::Database& db) {
        // The insert succeeds before the throw, so there is a row to undo; without it the check
        // for an empty table would prove nothing.
        db.exec("INSERT INTO t VALUES (1)");
        throw std::logic_error("stop");
    }),
                 std::logic_error);
    // A failing statement arrives as DatabaseError.
    EXPECT_THROW(queue->write([](SQLite::Database& db) {
        // Again a good statement goes first: 2 is in the table when the next statement fails, and
        // must disappear with it.
        db.exec("INSERT INTO t VALUES (2)");
        db.exec("INSERT INTO missing VALUES (3)");
    }),
                 DatabaseError);

    EXPECT_THAT(column(*queue, "SELECT x FROM t"), IsEmpty());
    // The connection is usable again: no transaction was left open.
    queue->write([](SQLite::Database& db) { db.exec("INSERT INTO t VALUES (4)"); });
    EXPECT_THAT(column(*queue, "SELECT x FROM t"), ElementsAre("4"));
}

TEST(DatabaseQueueTest, BlockInsideABlockOfTheSameQueueThrowsInsteadOfHanging) {
    auto queue = DatabaseQueue::openInMemory();
    // The inner read comes from the thread that is already running the outer block, so waiting for
    // its turn would never end. The error thrown instead leaves through the outer block.
    EXPECT_THROW(
        queue->read([&](SQLite::Database&) { return queue->read([](SQLite::Database&) { return 1; }); }),
        DatabaseError);
    // The refused call must not leave the queue marked as busy, so an ordinary read has to work
    // straight afterwards.
    EXPECT_EQ(queue->read([](SQLite::Database&) { return 2; }), 2);
}

TEST(DatabaseQueueTest, ClosedQueueRefusesBlocks) {
    auto queue = DatabaseQueue::openInMemory();
    queue->close();
    EXPECT_THROW(queue->read([](SQLite::Database&) { return 1; }), DatabaseError);
    // A second close is an error too, not a silent no-op, so callers must close a queue only once.
    EXPECT_THROW(queue->close(), DatabaseError);
}

TEST(DatabaseQueueTest, WriteBlocksFromManyThreadsRunOneAtATime) {
    test::TemporaryDirectory folder;
    auto queue = DatabaseQueue::open(folder.databasePath());
    queue->write([](SQLite::Database& db) {
        db.exec("CREATE TABLE counter (n INTEGER); INSERT INTO counter VALUES (0)");
    });

    // Read, then write back one more: lost updates would show if two blocks overlapped.
    std::vector<std::thread> threads;
    // Four threads adding 25 each must bring the counter from 0 to exactly 100.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                queue->write([](SQLite::Database& db) {
                    // The read and the update have to share one block. Split in two, both threads
                    // could read 7 and both write 8, losing an increment.
                    int n = db.execAndGet("SELECT n FROM counter").getInt();
                    SQLite::Statement update(db, "UPDATE counter SET n = ?");
                    update.bind(1, n + 1);
                    update.exec();
                });
            }
        });
    }
    // The threads use the queue by reference, and destroying a std::thread that is still joinable
    // ends the process, so they are joined before the result is read.
    for (auto& thread : threads)
        thread.join();
    EXPECT_THAT(column(*queue, "SELECT n FROM counter"), ElementsAre("100"));
}

TEST(DatabaseQueueTest, ReadOnlyQueueReadsButNeverWrites) {
    test::TemporaryDirectory folder;
    // The queue returned here is a temporary, so this shared pointer to it is gone by the end of
    // the statement, before the read-only one is opened.
    queueWithTable(folder.databasePath())->write([](SQLite::Database& db) {
        db.exec("INSERT INTO t VALUES (7)");
    });

    auto readOnly = DatabaseQueue::openReadOnly(folder.databasePath());
    EXPECT_THAT(column(*readOnly, "SELECT x FROM t"), ElementsAre("7"));
    EXPECT_THROW(
        readOnly->writeWithoutTransaction([](SQLite::Database& db) { db.exec("INSERT INTO t VALUES (8)"); }),
        DatabaseError);
    EXPECT_THAT(column(*readOnly, "SELECT x FROM t"), ElementsAre("7"));
}

TEST(DatabaseQueueTest, OpeningFailuresAreDatabaseErrors) {
    test::TemporaryDirectory folder;
    auto notADatabase = folder.write("notes.db", "These are notes, not a database. Really not one at all.\n");

    // SQLite opens files lazily and looks at the header only on first use, so an error from open
    // itself means the file was already read by then.
    EXPECT_THROW(DatabaseQueue::open(notADatabase), DatabaseError);
    EXPECT_THROW(DatabaseQueue::openReadOnly(notADatabase), DatabaseError);
    EXPECT_THROW(DatabaseQueue::openReadOnly(folder.file("missing.db")), DatabaseError);
    // Opening for reading must not create the file, unlike an ordinary open, which makes a new
    // database at a free path.
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.db")));
    // The connection step's own failure is reported the same way.
    EXPECT_THROW(DatabaseQueue::open(folder.databasePath(), [](SQLite::Database& db) { db.exec("NOT SQL"); }),
                 DatabaseError);
}

// A database failure reaches the feature as a value carrying SQLite's code and its message, with
// what the block wrote rolled back; anything that is not the database's failure still throws.
TEST(DatabaseQueueTest, AttemptHandsBackTheDatabasesFailureAsAValue) {
    test::TemporaryDirectory folder;
    auto queue = queueWithTable(folder.databasePath());
    // The unique index gives the table a constraint to break: once 1 is stored, a second 1 is
    // refused.
    queue->write([](SQLite::Database& db) { db.exec("CREATE UNIQUE INDEX one_x ON t (x)"); });

    const auto written = attemptDatabase([&] {
        return queue->write([](SQLite::Database& db) { return db.exec("INSERT INTO t VALUES (1), (2)"); });
    });
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, 2);

    // The sqliteCode is SQLite's extended code where there is one: 2067 is the constraint code 19
    // plus 8 * 256. A refusal by the queue itself, as when it is closed, carries 0. The text needs
    // to be only a part of the message.
    struct Case {
        const char* name;
        std::function<void()> call;
        int sqliteCode;
        const char* text;
    };
    auto readOnly = DatabaseQueue::openReadOnly(folder.databasePath());
    auto closed = DatabaseQueue::openInMemory();
    closed->close();
    const Case cases[] = {
        {"a statement on a missing table",
         [&] {
             // The row 3 is written before the failure, so the check after the loop also shows
             // that a failure returned as a value was rolled back.
             queue->write([](SQLite::Database& db) {
                 db.exec("INSERT INTO t VALUES (3)");
                 db.exec("INSERT INTO missing VALUES (4)");
             });
         },
         1 /* SQLITE_ERROR */, "no such table: missing"},
        {"a write that breaks a constraint",
         [&] { queue->write([](SQLite::Database& db) { db.exec("INSERT INTO t VALUES (5), (1)"); }); },
         2067 /* SQLITE_CONSTRAINT_UNIQUE */, "UNIQUE constraint failed"},
        {"a write to a file opened for reading",
         [&] {
             readOnly->writeWithoutTransaction(
                 [](SQLite::Database& db) { db.exec("INSERT INTO t VALUES (6)"); });
         },
         8 /* SQLITE_READONLY */, "readonly"},
        {"a statement outside any queue",
         [&] {
             // No queue is involved here, so the library's own exception reaches attemptDatabase
             // directly and must become the same kind of value.
             SQLite::Database db(":memory:");
             db.exec("SELECT * FROM missing");
         },
         1 /* SQLITE_ERROR */, "no such table: missing"},
        {"a closed queue", [&] { closed->read([](SQLite::Database&) { return 1; }); }, 0, ""},
    };
    for (const Case& c : cases) {
        const Done<DatabaseFailure> outcome = attemptDatabase(c.call);
        // Stops the test on an unexpected success, because the kind and text read next belong to a
        // failure.
        ASSERT_FALSE(outcome) << c.name;
        EXPECT_EQ(outcome.kind().sqliteCode, c.sqliteCode) << c.name;
        EXPECT_FALSE(outcome.text().empty()) << c.name;
        EXPECT_NE(outcome.text().find(c.text), std::string::npos) << c.name << ": " << outcome.text();
    }
    // Nothing of the failed writes stayed.
    EXPECT_THAT(column(*queue, "SELECT x FROM t ORDER BY x"), ElementsAre("1", "2"));

    // A programming error is no outcome: it passes through, and its write is rolled back all the same.
    EXPECT_THROW((void)attemptDatabase([&] {
                     queue->write([](SQLite::Database& db) {
                         db.exec("INSERT INTO t VALUES (9)");
                         throw std::logic_error("a bug");
                     });
                 }),
                 std::logic_error);
    EXPECT_THAT(column(*queue, "SELECT x FROM t ORDER BY x"), ElementsAre("1", "2"));
}

TEST(DatabaseQueueTest, VacuumRunsOutsideATransaction) {
    test::TemporaryDirectory folder;
    auto queue = queueWithTable(folder.databasePath());
    // SQLite refuses VACUUM inside a transaction, and write opens one around its block;
    // writeWithoutTransaction exists for such statements.
    EXPECT_THROW(queue->write([](SQLite::Database& db) { db.exec("VACUUM"); }), DatabaseError);
    EXPECT_NO_THROW(queue->writeWithoutTransaction([](SQLite::Database& db) { db.exec("VACUUM"); }));
}

} // namespace
} // namespace corvella
