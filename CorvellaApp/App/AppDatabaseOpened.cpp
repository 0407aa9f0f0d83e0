// The process-wide application database, opened at the production path on first use.
#include "CorvellaApp/App/AppDatabaseLocation.h"
#include "CorvellaApp/App/AppDatabaseOpener.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "Host/Host.h"

namespace corvella {

const AppDatabase::Opened& AppDatabase::opened() {
    // Never destroyed: stores may still use the database while the process exits.
    // The earlier program's settings are imported as the file is brought up to date, in the same
    // transaction: a first start flushes one commit to the disk, not two. The launch's own import
    // step then finds it done; when it failed here, that step runs it again and reports it.
    static AppDatabaseOpener* const opener =
        new AppDatabaseOpener(&AppDatabaseLocation::productionPath, [](SQLite::Database& database) {
            PulseKiteSettingsImporter::importWithin(database, AppDatabaseLocation::settingsImportSourcePath(),
                                                    host::current().clock.now());
        });
    return opener->opened();
}

} // namespace corvella
