#include "CorvellaCore/Data/DatabaseQueue.h"

#include <sqlite3.h>

namespace corvella {

namespace {

// Reads the schema once: SQLite opens files lazily, so a file that is not a database (or cannot
// be read) only fails at the first statement that touches it.
void touchSchema(SQLite::Database& database) {
    SQLite::Statement statement(database, "SELECT count(*) FROM sqlite_master");
    statement.executeStep();
}

template <class Open> std::shared_ptr<DatabaseQueue> opening(Open&& open) {
    try {
        return open();
    } catch (const SQLite::Exception& error) {
        // SQLite's own error path, told as the data layer's; attemptDatabase makes it a value.
        throw DatabaseQueue::translate(error);
    }
}

} // namespace

DatabaseQueue::DatabaseQueue(std::filesystem::path path, SQLite::Database database)
    : path_(std::move(path)), database_(std::move(database)) {}

DatabaseQueue::~DatabaseQueue() = default;

std::shared_ptr<DatabaseQueue> DatabaseQueue::open(const std::filesystem::path& path,
                                                   std::function<void(SQLite::Database&)> prepare) {
    return opening([&] {
        SQLite::Database database(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        if (prepare)
            prepare(database);
        touchSchema(database);
        return std::shared_ptr<DatabaseQueue>(new DatabaseQueue(path, std::move(database)));
    });
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::openReadOnly(const std::filesystem::path& path) {
    return opening([&] {
        SQLite::Database database(path, SQLite::OPEN_READONLY);
        touchSchema(database);
        return std::shared_ptr<DatabaseQueue>(new DatabaseQueue(path, std::move(database)));
    });
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::openInMemory() {
    return opening([&] {
        SQLite::Database database(":memory:",
                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_MEMORY);
        return std::shared_ptr<DatabaseQueue>(new DatabaseQueue(":memory:", std::move(database)));
    });
}

void DatabaseQueue::close() {
    Access access(*this);
    database_.reset();
}

DatabaseError DatabaseQueue::translate(const SQLite::Exception& error) {
    // The message is SQLite's own wording of what went wrong; the number stays with the error
    // for the log, never in the text a user may be shown.
    const int code = error.getExtendedErrorCode();
    return DatabaseError(error.what(), code > 0 ? code : 0);
}

DatabaseQueue::Access::Access(DatabaseQueue& queue) : queue_(queue) {
    if (queue.owner_.load() == std::this_thread::get_id())
        throw DatabaseError("A database block was started inside another block of the same database.");
    lock_ = std::unique_lock<std::mutex>(queue.mutex_);
    if (!queue.database_) {
        lock_.unlock();
        throw DatabaseError("The database is closed.");
    }
    queue.owner_.store(std::this_thread::get_id());
}

DatabaseQueue::Access::~Access() {
    if (lock_.owns_lock())
        queue_.owner_.store(std::thread::id());
}

void DatabaseQueue::begin(SQLite::Database& database, Transaction transaction) {
    switch (transaction) {
    case Transaction::none:
        return;
    case Transaction::deferred:
        database.exec("BEGIN DEFERRED TRANSACTION");
        return;
    case Transaction::immediate:
        database.exec("BEGIN IMMEDIATE TRANSACTION");
        return;
    }
}

void DatabaseQueue::commit(SQLite::Database& database, Transaction transaction) {
    if (transaction != Transaction::none)
        database.exec("COMMIT TRANSACTION");
}

void DatabaseQueue::rollback(SQLite::Database& database, Transaction transaction) noexcept {
    // SQLite may already have rolled the transaction back itself (after a full disk, for
    // example); only roll back what is still open.
    if (transaction != Transaction::none && !sqlite3_get_autocommit(database.getHandle()))
        database.tryExec("ROLLBACK TRANSACTION");
}

} // namespace corvella
