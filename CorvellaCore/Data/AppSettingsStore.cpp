/*
 * Reads and writes single text values by key in app_settings, over a connection the caller
 * supplies.
 */
#include "CorvellaCore/Data/AppSettingsStore.h"

namespace corvella::AppSettingsStore {

std::string get(SQLite::Database& db, const std::string& key, const std::string& defaultValue) {
    SQLite::Statement statement(db, "SELECT value FROM app_settings WHERE key = ?");
    statement.bind(1, key);
    if (!statement.executeStep())
        return defaultValue;
    return statement.getColumn(0).getString();
}

void set(SQLite::Database& db, const std::string& key, const std::string& value) {
    // ON CONFLICT(key) relies on key being the table's primary key; a plain INSERT would fail once
    // the key has a row.
    SQLite::Statement statement(db, "INSERT INTO app_settings (key, value) VALUES (?, ?)\n"
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    statement.bind(1, key);
    statement.bind(2, value);
    statement.exec();
}

} // namespace corvella::AppSettingsStore
