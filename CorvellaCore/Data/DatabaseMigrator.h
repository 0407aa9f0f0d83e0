#pragma once

#include "CorvellaCore/Data/DatabaseQueue.h"

#include <functional>
#include <string>
#include <vector>

namespace corvella {

// A named schema change. `sql` may hold several statements; all of them run in one transaction.
struct DatabaseMigration {
    std::string identifier;
    std::string sql;
};

// Applies named migrations in order, each at most once per file, all pending ones in one write
// transaction, and records every applied identifier in the table `corvella_migrations`. A failing
// migration is rolled back and its error thrown; the migrations before it stay applied.
namespace DatabaseMigrator {

inline constexpr const char* bookkeepingTable = "corvella_migrations";

// Work of the caller's that belongs with bringing the file up to date (the first writes of a new
// file) runs in that same transaction, after the migrations, so a fresh file is made with one
// flush to the disk. It runs in its own savepoint, only when every migration succeeded: when it
// throws, its changes alone are undone and the migrations are committed; the work is expected to
// tell of its own failures (or be run again by its owner, which then does).
using WorkAlongside = std::function<void(SQLite::Database&)>;
void migrate(DatabaseQueue& queue, const std::vector<DatabaseMigration>& migrations,
             const WorkAlongside& alongside = {});

// The applied identifiers in the order they were applied.
std::vector<std::string> appliedIdentifiers(DatabaseQueue& queue);

} // namespace DatabaseMigrator

} // namespace corvella
