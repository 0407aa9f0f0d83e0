#include "CorvellaApp/App/AppDatabaseOpener.h"

#include "Host/Host.h"
#include "Host/PrivateFiles.h"

#include <exception>
#include <string>
#include <utility>

namespace corvella {

AppDatabaseOpener::AppDatabaseOpener(std::function<std::filesystem::path()> pathFunction, host::FileTree& files,
                                     host::Log& log, DatabaseMigrator::WorkAlongside alongside)
    : pathFunction_(std::move(pathFunction)), files_(files), log_(log), alongside_(std::move(alongside)) {}

void AppDatabaseOpener::makePrivate(const std::filesystem::path& path) {
    // Made before SQLite opens it, so it never exists with wider rights: SQLite gives its journals
    // the database file's rights. Journals an earlier version left behind are tightened as well.
    // A file that cannot be made shows when SQLite opens it.
    bool tightened = host::PrivateFiles::makeFile(path, /*create=*/true).ok();
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        tightened = host::PrivateFiles::makeFile(path.string() + suffix, /*create=*/false) && tightened;
    if (!tightened && files_.resolved(path))
        log_.info(host::LogCategory::app,
                  "the database is not this user's alone and could not be made so: " + path.string());
}

const AppDatabase::Opened& AppDatabaseOpener::opened() {
    std::call_once(once_, [this] {
        AppDatabase::Opened result;
        // Every failure is kept, so call_once never sees an exception and never runs again.
        try {
            result.path = pathFunction_();
            makePrivate(result.path);
            result.database.emplace(result.path, alongside_);
        } catch (const DatabaseError& error) {
            result.error = error.what();
            if (error.sqliteCode() != 0)
                log_.error(host::LogCategory::app, "database not opened: " + result.error + " (SQLite error " +
                                                       std::to_string(error.sqliteCode()) + ")");
        } catch (const std::exception& error) {
            // The path could not be worked out (Error), or should not happen: kept as the error
            // all the same, so the launch tells the user instead of ending.
            result.error = error.what();
        } catch (...) {
            result.error = "The database could not be opened.";
        }
        if (!result.database && result.error.empty())
            result.error = "The database could not be opened.";
        result_ = std::move(result);
    });
    return *result_;
}

} // namespace corvella
