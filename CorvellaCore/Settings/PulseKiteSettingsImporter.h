#pragma once

#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Domain/Date.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace corvella {

// Copies the cleanup and alert settings of the earlier monitoring application, once, from its
// own database into ours. Its file is opened read-only on a connection of its own and never
// written.
namespace PulseKiteSettingsImporter {

inline constexpr const char* doneKey = "pulsekite_import_done";
inline constexpr const char* importedAtKey = "pulsekite_import_at";

// The eight keys that may be copied.
const std::set<std::string>& importedKeys();

// The earlier application's database inside the given application-support folder.
std::filesystem::path defaultSourcePath(const std::filesystem::path& applicationSupportDirectory);

// Returns the number of keys copied: 0 when the import was already done, the source is missing,
// has no settings table, or holds none of the keys. A completed run marks the import done (and
// stores `now` when it copied anything) in the same transaction as the copied rows. Throws
// `Error` (`DatabaseError` for the databases) and leaves our table unchanged and the import
// not done, so it runs again next time.
std::int64_t importIfNeeded(const std::filesystem::path& source, const std::shared_ptr<DatabaseQueue>& into,
                            Date now);
// The same import on a connection to our database that is already inside a write transaction
// (the one that brings the database up to date as it opens), so that a first start writes to the
// disk once. Throws as `importIfNeeded` does; the caller's transaction (or savepoint) undoes the
// rows written before the failure.
std::int64_t importWithin(SQLite::Database& into, const std::filesystem::path& source, Date now);

// When the import copied something: its time. None when it has not, or the stored time is not
// a finite decimal number. Throws `DatabaseError`.
std::optional<Date> importDate(const std::shared_ptr<DatabaseQueue>& in);

} // namespace PulseKiteSettingsImporter

} // namespace corvella
