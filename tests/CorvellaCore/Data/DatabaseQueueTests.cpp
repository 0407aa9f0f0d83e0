#include "CorvellaCore/Data/DatabaseQueue.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace corvella {
namespace {

using test::column;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::shared_ptr<DatabaseQueue> queueWithTable(const std::filesystem::path& path) {
    auto queue = DatabaseQueue::open(path);
    queue->write([](SQLite::Database& db) { db.exec("CREATE TABLE t (x INTEGER)"); });
    return queue;
}

TEST(DatabaseQueueTest, WriteCommitsAndReturnsTheBlocksResult) {
    test::TemporaryDirectory folder;
    auto queue = queueWithTable(folder.databasePath());
    int changed = queue->write([](SQLite::Database& db) { return db.exec("INSERT INTO t VALUES (1), (2)"); });
    EXPECT_EQ(changed, 2);
    queue->close();

    auto reopened = DatabaseQueue::open(folder.databasePath());
    EXPECT_THAT(column(*reopened, "SELECT x FROM t ORDER BY x"), ElementsAre("1", "2"));
}

TEST(DatabaseQueueTest, WriteRollsBackEverythingWhenTheBlockThrows) {
    test::TemporaryDirectory folder;
    auto queue = queueWithTable(folder.databasePath());

    // Our own error passes through unchanged.
    EXPECT_THROW(queue->write([](SQLite::Database& db) {
        db.exec("INSERT INTO t VALUES (1)");
        throw std::logic_error("stop");
    }),
                 std::logic_error);
    // A failing statement arrives as DatabaseError.
    EXPECT_THROW(queue->write([](SQLite::Database& db) {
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
    EXPECT_THROW(
        queue->read([&](SQLite::Database&) { return queue->read([](SQLite::Database&) { return 1; }); }),
        DatabaseError);
    EXPECT_EQ(queue->read([](SQLite::Database&) { return 2; }), 2);
}

TEST(DatabaseQueueTest, ClosedQueueRefusesBlocks) {
    auto queue = DatabaseQueue::openInMemory();
    queue->close();
    EXPECT_THROW(queue->read([](SQLite::Database&) { return 1; }), DatabaseError);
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
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                queue->write([](SQLite::Database& db) {
                    int n = db.execAndGet("SELECT n FROM counter").getInt();
                    SQLite::Statement update(db, "UPDATE counter SET n = ?");
                    update.bind(1, n + 1);
                    update.exec();
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_THAT(column(*queue, "SELECT n FROM counter"), ElementsAre("100"));
}

TEST(DatabaseQueueTest, ReadOnlyQueueReadsButNeverWrites) {
    test::TemporaryDirectory folder;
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

    EXPECT_THROW(DatabaseQueue::open(notADatabase), DatabaseError);
    EXPECT_THROW(DatabaseQueue::openReadOnly(notADatabase), DatabaseError);
    EXPECT_THROW(DatabaseQueue::openReadOnly(folder.file("missing.db")), DatabaseError);
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.db")));
    // The connection step's own failure is reported the same way.
    EXPECT_THROW(DatabaseQueue::open(folder.databasePath(), [](SQLite::Database& db) { db.exec("NOT SQL"); }),
                 DatabaseError);
}

TEST(DatabaseQueueTest, VacuumRunsOutsideATransaction) {
    test::TemporaryDirectory folder;
    auto queue = queueWithTable(folder.databasePath());
    EXPECT_THROW(queue->write([](SQLite::Database& db) { db.exec("VACUUM"); }), DatabaseError);
    EXPECT_NO_THROW(queue->writeWithoutTransaction([](SQLite::Database& db) { db.exec("VACUUM"); }));
}

} // namespace
} // namespace corvella
