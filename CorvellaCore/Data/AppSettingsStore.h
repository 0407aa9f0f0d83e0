#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace corvella {

// Text rows of `app_settings`, read and written inside a block the caller opened on the queue.
// Both throw the database's errors as `SQLite::Exception`; the queue turns them into
// `DatabaseError` when they leave the block.
namespace AppSettingsStore {

// The value stored under `key`, or `defaultValue` when there is no such row.
std::string get(SQLite::Database& db, const std::string& key, const std::string& defaultValue);

// Stores `value` under `key`, replacing what was there.
void set(SQLite::Database& db, const std::string& key, const std::string& value);

} // namespace AppSettingsStore

} // namespace corvella
