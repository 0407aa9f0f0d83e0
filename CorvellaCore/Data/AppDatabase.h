#pragma once

#include "CorvellaCore/Data/DatabaseMigrator.h"
#include "CorvellaCore/Data/DatabaseQueue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The application's own database: one file, one queue, the schema built by named migrations.
// Copies share the same queue; every store of the program wraps it.
class AppDatabase {
public:
    // Run on every new connection to the file before any other statement.
    static constexpr const char* connectionStep = "PRAGMA secure_delete = ON";

    // Opens the file (creating it when missing) and migrates it. Throws `DatabaseError` when the
    // file cannot be opened, is not a database, or a migration fails.
    explicit AppDatabase(const std::filesystem::path& path);
    // The same, with `alongside` run in the transaction that migrates the file (see
    // `DatabaseMigrator::migrate`); its failure leaves the database opened.
    AppDatabase(const std::filesystem::path& path, const DatabaseMigrator::WorkAlongside& alongside);

    // Migrates a queue the caller has already opened (no connection step is run).
    static AppDatabase inMemory(std::shared_ptr<DatabaseQueue> queue);

    const std::shared_ptr<DatabaseQueue>& dbQueue() const { return dbQueue_; }

    // The schema, in the order the migrations are applied.
    static const std::vector<DatabaseMigration>& migrations();

    // The result of opening a database file: the database, or why it could not be opened.
    struct Opened;

private:
    AppDatabase(std::shared_ptr<DatabaseQueue> queue, const DatabaseMigrator::WorkAlongside& alongside);

    std::shared_ptr<DatabaseQueue> dbQueue_;
};

// The outcome of opening the production database: the database, or the error and the path.
struct AppDatabase::Opened {
    std::optional<AppDatabase> database;
    std::string error;
    std::filesystem::path path;

    bool ok() const { return database.has_value(); }
};

} // namespace corvella
