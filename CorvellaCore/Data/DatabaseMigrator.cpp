#include "CorvellaCore/Data/DatabaseMigrator.h"

#include <exception>
#include <optional>

namespace corvella::DatabaseMigrator {

namespace {

bool isApplied(SQLite::Database& database, const std::string& identifier) {
    SQLite::Statement statement(database, "SELECT 1 FROM corvella_migrations WHERE identifier = ?");
    statement.bind(1, identifier);
    return statement.executeStep();
}

} // namespace

void migrate(DatabaseQueue& queue, const std::vector<DatabaseMigration>& migrations,
             const WorkAlongside& alongside) {
    // One write transaction for the bookkeeping table and every pending migration: a fresh file is
    // made with one commit (one flush to the disk) rather than one per migration. Each migration
    // runs inside its own savepoint, so a failing one is undone alone and the ones before it are
    // committed, as if each had had its own transaction.
    std::optional<DatabaseError> failure;
    queue.write([&](SQLite::Database& database) {
        database.exec(
            "CREATE TABLE IF NOT EXISTS corvella_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
        for (const DatabaseMigration& migration : migrations) {
            if (isApplied(database, migration.identifier))
                continue;
            database.exec("SAVEPOINT corvella_migration");
            try {
                // exec() hands the whole text to sqlite3_exec, which runs every statement in it.
                database.exec(migration.sql);
                SQLite::Statement record(database, "INSERT INTO corvella_migrations (identifier) VALUES (?)");
                record.bind(1, migration.identifier);
                record.exec();
            } catch (const SQLite::Exception& error) {
                // SQLite's own error path: this migration alone is undone and its failure kept.
                failure = DatabaseQueue::translate(error);
                database.exec("ROLLBACK TO corvella_migration");
                database.exec("RELEASE corvella_migration");
                return;
            }
            database.exec("RELEASE corvella_migration");
        }
        if (!alongside)
            return;
        database.exec("SAVEPOINT corvella_alongside");
        try {
            alongside(database);
        } catch (const std::exception&) {
            // The caller's work, which tells of its own failures: a throw undoes its changes alone.
            database.exec("ROLLBACK TO corvella_alongside");
        }
        database.exec("RELEASE corvella_alongside");
    });
    if (failure)
        throw *failure;
}

std::vector<std::string> appliedIdentifiers(DatabaseQueue& queue) {
    return queue.read([](SQLite::Database& database) {
        std::vector<std::string> identifiers;
        if (!database.tableExists("corvella_migrations"))
            return identifiers;
        SQLite::Statement statement(database, "SELECT identifier FROM corvella_migrations ORDER BY rowid");
        while (statement.executeStep())
            identifiers.push_back(statement.getColumn(0).getString());
        return identifiers;
    });
}

} // namespace corvella::DatabaseMigrator
