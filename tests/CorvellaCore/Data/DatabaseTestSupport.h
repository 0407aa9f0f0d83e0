#pragma once

#include "CorvellaCore/Data/DatabaseQueue.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corvella::test {

// Runs `sql` on a connection of its own, outside any queue, to set up or inspect a file.
inline void execOnFile(const std::filesystem::path& path, const std::string& sql) {
    SQLite::Database database(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    database.exec(sql);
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

} // namespace corvella::test
