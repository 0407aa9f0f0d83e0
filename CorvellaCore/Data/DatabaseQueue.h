#pragma once

#include "CorvellaCore/Domain/Error.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace corvella {

// Every failure of the database: opening, a statement, a transaction, a closed queue.
class DatabaseError : public Error {
public:
    using Error::Error;
    DatabaseError(const std::string& message, int sqliteCode) : Error(message), code_(sqliteCode) {}

    // SQLite's extended result code, or 0 when the error did not come from SQLite.
    int sqliteCode() const { return code_; }

private:
    int code_ = 0;
};

// One SQLite connection behind a mutex: one read or write block at a time, in the order callers
// arrive; each caller waits until its block has run. Every SQLite failure leaves a block as a
// `DatabaseError`; any other exception passes through unchanged. Blocks must not call back into
// the same queue (that throws instead of deadlocking).
class DatabaseQueue {
public:
    // Opens or creates the file. `prepare` runs on the new connection before any other statement;
    // then the file is read once, so a file that is not a database fails here.
    static std::shared_ptr<DatabaseQueue> open(const std::filesystem::path& path,
                                               std::function<void(SQLite::Database&)> prepare = {});
    // Opens an existing file for reading only; a missing file or one that is not a database fails.
    static std::shared_ptr<DatabaseQueue> openReadOnly(const std::filesystem::path& path);
    // A private database in memory, gone when the queue goes.
    static std::shared_ptr<DatabaseQueue> openInMemory();

    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;
    ~DatabaseQueue();

    // Runs `block(SQLite::Database&)` inside a deferred transaction, so every statement of the
    // block sees the same state; returns what the block returns.
    template <class F> auto read(F&& block) { return run(Transaction::deferred, std::forward<F>(block)); }

    // Runs `block(SQLite::Database&)` inside BEGIN IMMEDIATE ... COMMIT. When the block throws or
    // the commit fails, everything the block wrote is rolled back and the error is rethrown.
    template <class F> auto write(F&& block) { return run(Transaction::immediate, std::forward<F>(block)); }

    // Runs `block(SQLite::Database&)` outside any transaction (VACUUM needs that).
    template <class F> auto writeWithoutTransaction(F&& block) {
        return run(Transaction::none, std::forward<F>(block));
    }

    // Closes the connection; later blocks throw `DatabaseError`.
    void close();

    const std::filesystem::path& path() const { return path_; }

    // The message of a SQLite failure as the program reports it.
    static DatabaseError translate(const SQLite::Exception& error);

private:
    enum class Transaction { none, deferred, immediate };

    DatabaseQueue(std::filesystem::path path, SQLite::Database database);

    // Takes the lock; the guard releases it. Throws when the calling thread already holds it or
    // the connection is closed.
    class Access {
    public:
        explicit Access(DatabaseQueue& queue);
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        SQLite::Database& database() { return *queue_.database_; }

    private:
        DatabaseQueue& queue_;
        std::unique_lock<std::mutex> lock_;
    };

    void begin(SQLite::Database& database, Transaction transaction);
    void commit(SQLite::Database& database, Transaction transaction);
    static void rollback(SQLite::Database& database, Transaction transaction) noexcept;

    template <class F> auto run(Transaction transaction, F&& block) {
        using Result = std::invoke_result_t<F&, SQLite::Database&>;
        Access access(*this);
        SQLite::Database& database = access.database();
        try {
            begin(database, transaction);
            try {
                if constexpr (std::is_void_v<Result>) {
                    block(database);
                    commit(database, transaction);
                } else {
                    Result result = block(database);
                    commit(database, transaction);
                    return result;
                }
            } catch (...) {
                // Whatever ends the block, nothing of it stays written; the cause goes on up.
                rollback(database, transaction);
                throw;
            }
        } catch (const SQLite::Exception& error) {
            // SQLite's own error path, told as the data layer's; attemptDatabase makes it a value.
            throw translate(error);
        }
    }

    std::filesystem::path path_;
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::optional<SQLite::Database> database_;
};

} // namespace corvella
