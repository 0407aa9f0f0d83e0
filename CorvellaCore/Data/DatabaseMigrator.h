#pragma once

#include "CorvellaCore/Data/DatabaseQueue.h"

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

void migrate(DatabaseQueue& queue, const std::vector<DatabaseMigration>& migrations);

// The applied identifiers in the order they were applied.
std::vector<std::string> appliedIdentifiers(DatabaseQueue& queue);

} // namespace DatabaseMigrator

} // namespace corvella
