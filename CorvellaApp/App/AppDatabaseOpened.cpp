// The process-wide application database, opened at the production path on first use.
#include "CorvellaApp/App/AppDatabaseLocation.h"
#include "CorvellaApp/App/AppDatabaseOpener.h"
#include "CorvellaCore/Data/AppDatabase.h"

namespace corvella {

const AppDatabase::Opened& AppDatabase::opened() {
    // Never destroyed: stores may still use the database while the process exits.
    static AppDatabaseOpener* const opener = new AppDatabaseOpener(&AppDatabaseLocation::productionPath);
    return opener->opened();
}

} // namespace corvella
