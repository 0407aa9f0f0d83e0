#pragma once

#include "CorvellaCore/Data/AppSettingsStore.h"
#include "CorvellaCore/Data/DatabaseQueue.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella::test {

// Runs `sql` on a connection of its own, outside any queue, to set up or inspect a file.
inline void execOnFile(const std::filesystem::path& path, const std::string& sql) {
    SQLite::Database database(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    database.exec(sql);
}

// Runs `sql` through the queue as it stands, outside a transaction: to set rows up, or to damage
// the database on purpose.
inline void execute(DatabaseQueue& queue, const std::string& sql) {
    queue.writeWithoutTransaction([&](SQLite::Database& db) { db.exec(sql); });
}

// The rows of a one-column query, as text.
inline std::vector<std::string> column(DatabaseQueue& queue, const std::string& sql) {
    return queue.read([&](SQLite::Database& db) {
        std::vector<std::string> values;
        SQLite::Statement statement(db, sql);
        while (statement.executeStep())
            values.push_back(statement.getColumn(0).getString());
        return values;
    });
}

// Every row of the app_settings table, by key.
inline std::map<std::string, std::string> settingsRows(DatabaseQueue& queue) {
    return queue.read([](SQLite::Database& db) {
        std::map<std::string, std::string> rows;
        SQLite::Statement statement(db, "SELECT key, value FROM app_settings");
        while (statement.executeStep())
            rows[statement.getColumn(0).getString()] = statement.getColumn(1).getString();
        return rows;
    });
}

// The value of one row of the app_settings table; absent when there is no such row.
inline std::optional<std::string> settingsRow(DatabaseQueue& queue, const std::string& key) {
    return queue.read([&](SQLite::Database& db) -> std::optional<std::string> {
        SQLite::Statement statement(db, "SELECT value FROM app_settings WHERE key = ?");
        statement.bind(1, key);
        if (!statement.executeStep())
            return std::nullopt;
        return statement.getColumn(0).getString();
    });
}

// Writes one row of the app_settings table, as the program's own stores do.
inline void setSettingsRow(DatabaseQueue& queue, const std::string& key, const std::string& value) {
    queue.write([&](SQLite::Database& db) { AppSettingsStore::set(db, key, value); });
}

} // namespace corvella::test
