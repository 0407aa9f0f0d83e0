/*
 * Loads and saves the session text as one settings row through the shared database queue, without
 * parsing or checking it.
 */
#include "CorvellaCore/KeepAwake/KeepAwakeSessionStore.h"

#include "CorvellaCore/Data/AppSettingsStore.h"
#include "CorvellaCore/Data/DatabaseQueue.h"

namespace corvella {

std::string KeepAwakeSessionStore::load() const {
    return dbQueue->read([](SQLite::Database& db) { return AppSettingsStore::get(db, key, ""); });
}

void KeepAwakeSessionStore::save(const std::string& text) const {
    dbQueue->write([&](SQLite::Database& db) { AppSettingsStore::set(db, key, text); });
}

} // namespace corvella
