#pragma once

#include "CorvellaCore/Data/AppDatabase.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

namespace corvella {

namespace host {
class FileTree;
class Log;
} // namespace host

// Opens the database at the path `pathFunction` gives, once: the first call of `opened()` (from
// whichever thread comes first; others wait) opens it, and every later call returns that same
// result, success or error. Nothing is retried. The database file and its journals are the user's
// alone (0600): a missing file is made so before it is opened, an existing one is tightened.
// `alongside` runs in the transaction that brings the file up to date (`DatabaseMigrator::migrate`).
// What cannot be tightened or opened is written to `log`.
class AppDatabaseOpener {
public:
    AppDatabaseOpener(std::function<std::filesystem::path()> pathFunction, host::FileTree& files, host::Log& log,
                      DatabaseMigrator::WorkAlongside alongside = {});
    AppDatabaseOpener(const AppDatabaseOpener&) = delete;
    AppDatabaseOpener& operator=(const AppDatabaseOpener&) = delete;

    const AppDatabase::Opened& opened();

private:
    void makePrivate(const std::filesystem::path& path);

    std::function<std::filesystem::path()> pathFunction_;
    host::FileTree& files_;
    host::Log& log_;
    DatabaseMigrator::WorkAlongside alongside_;
    std::once_flag once_;
    std::optional<AppDatabase::Opened> result_;
};

} // namespace corvella
