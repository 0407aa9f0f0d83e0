/*
 * Defines the database schema as an ordered list of migrations and applies it whenever an
 * AppDatabase is constructed. The public constructors open a queue for a file, inMemory() takes
 * one that is already open, and both ways end in the private constructor, which runs the
 * migrations. An object that exists has therefore been migrated.
 */
#include "CorvellaCore/Data/AppDatabase.h"

#include <utility>

namespace corvella {

const std::vector<DatabaseMigration>& AppDatabase::migrations() {
    // Built once and shared by reference. The second entry holds two statements, and its index
    // must follow the table it covers. The columns source_app and temperature may be null; a
    // clipboard item's identity may occur only once.
    static const std::vector<DatabaseMigration> list{
        {"v1_appSettings", "CREATE TABLE app_settings (\n"
                           "    key TEXT PRIMARY KEY NOT NULL,\n"
                           "    value TEXT NOT NULL\n"
                           ")"},
        {"v2_clipboardItems", "CREATE TABLE clipboard_items (\n"
                              "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                              "    kind TEXT NOT NULL,\n"
                              "    last_used REAL NOT NULL,\n"
                              "    source_app TEXT,\n"
                              "    pinned INTEGER NOT NULL DEFAULT 0,\n"
                              "    byte_count INTEGER NOT NULL,\n"
                              "    identity TEXT NOT NULL UNIQUE,\n"
                              "    preview BLOB NOT NULL,\n"
                              "    content BLOB NOT NULL\n"
                              ");\n"
                              "CREATE INDEX clipboard_items_order ON clipboard_items (pinned, last_used);"},
        {"v3_systemSamples", "CREATE TABLE system_samples (\n"
                             "    time REAL PRIMARY KEY NOT NULL,\n"
                             "    cpu REAL NOT NULL,\n"
                             "    memory REAL NOT NULL,\n"
                             "    temperature REAL\n"
                             ")"},
    };
    return list;
}

AppDatabase::AppDatabase(std::shared_ptr<DatabaseQueue> queue, const DatabaseMigrator::WorkAlongside& alongside)
    : dbQueue_(std::move(queue)) {
    // `queue` has been moved from by now, so only the member may be used here.
    DatabaseMigrator::migrate(*dbQueue_, migrations(), alongside);
}

AppDatabase::AppDatabase(const std::filesystem::path& path) : AppDatabase(path, {}) {}

AppDatabase::AppDatabase(const std::filesystem::path& path, const DatabaseMigrator::WorkAlongside& alongside)
    : AppDatabase(DatabaseQueue::open(path, [](SQLite::Database& database) { database.exec(connectionStep); }),
                  alongside) {}

AppDatabase AppDatabase::inMemory(std::shared_ptr<DatabaseQueue> queue) {
    // Checked first because the private constructor dereferences the pointer.
    if (!queue)
        throw DatabaseError("No database queue was given.");
    return AppDatabase(std::move(queue), {});
}

} // namespace corvella
