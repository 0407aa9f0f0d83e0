/*
 * Copies a fixed set of rows from another program's `app_settings` table into ours, once, guarded
 * by a stored done flag. Both entry points test the flag, read the whole source into memory and
 * close it, and only then write. importIfNeeded opens its own read and write blocks on our queue,
 * while importWithin works on a connection whose transaction the caller controls. importDate later
 * reads back the time that a copying run left.
 */
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"

#include "CorvellaCore/Data/AppSettingsStore.h"
#include "CorvellaCore/Domain/NumberText.h"

#include <cmath>
#include <map>
#include <system_error>

namespace corvella::PulseKiteSettingsImporter {

namespace {

DatabaseQueue& queueOrThrow(const std::shared_ptr<DatabaseQueue>& queue) {
    if (!queue)
        throw DatabaseError("No database is open.");
    return *queue;
}

// The copied key/value texts of the source's settings table, in the table's row order (a later
// row wins; a NULL value drops the key).
std::map<std::string, std::string> readSource(const std::filesystem::path& source) {
    std::map<std::string, std::string> values;
    auto queue = DatabaseQueue::openReadOnly(source);
    queue->read([&](SQLite::Database& db) {
        if (!db.tableExists("app_settings"))
            return;
        SQLite::Statement statement(db, "SELECT key, value FROM app_settings");
        while (statement.executeStep()) {
            SQLite::Column key = statement.getColumn(0);
            // This test comes before the filter on names, so a single non-text key anywhere in the
            // table stops the import. Values are checked only for the keys that are copied; other
            // rows may hold any type.
            if (!key.isText())
                throw DatabaseError("The earlier settings hold a key that is not text.");
            std::string name = key.getString();
            if (!importedKeys().count(name))
                continue;
            SQLite::Column value = statement.getColumn(1);
            if (value.isNull())
                values.erase(name);
            else if (value.isText())
                values[name] = value.getString();
            else
                throw DatabaseError("The earlier setting \"" + name + "\" holds a value that is not text.");
        }
    });
    queue->close();
    return values;
}

// For a missing file this overload of exists() gives false and no error, so an error means the
// check itself failed.
bool sourceExists(const std::filesystem::path& source) {
    std::error_code error;
    bool exists = std::filesystem::exists(source, error);
    // A folder we may not look into is not the same as a missing file: that would mark the
    // import done for good.
    if (error)
        throw Error("The earlier settings at " + source.string() + " cannot be checked: " + error.message());
    return exists;
}

// What the earlier program kept: nothing when it kept no file.
std::map<std::string, std::string> sourceValues(const std::filesystem::path& source) {
    return sourceExists(source) ? readSource(source) : std::map<std::string, std::string>{};
}

bool isDone(SQLite::Database& db) {
    return AppSettingsStore::get(db, doneKey, "0") == "1";
}

// Must run inside a write transaction, so that the flag and the copied rows are stored together.
// Values are copied as raw text over any rows already there, without being parsed. The flag is set
// even for an empty map, so a source that was missing once is not looked for again.
void writeImport(SQLite::Database& db, const std::map<std::string, std::string>& values, Date now) {
    for (const auto& [key, value] : values)
        AppSettingsStore::set(db, key, value);
    if (!values.empty())
        AppSettingsStore::set(db, importedAtKey, NumberText::formatShortestDouble(now.secondsSince1970));
    AppSettingsStore::set(db, doneKey, "1");
}

} // namespace

// The names are the same in both tables, so rows are copied without renaming. Seven are fields of
// SettingsRepository; "last_cleanup_period" is the row SchedulerStateStore keeps, and copying it
// carries over which period has already had its cleanup.
const std::set<std::string>& importedKeys() {
    static const std::set<std::string> keys{
        "cleanup_schedule_enabled",
        "cleanup_frequency",
        "cleanup_day_of_week",
        "cleanup_day_of_month",
        "cleanup_target_paths",
        "system_temp_alert_threshold_celsius",
        "battery_low_alert_threshold_percent",
        "last_cleanup_period",
    };
    return keys;
}

std::filesystem::path defaultSourcePath(const std::filesystem::path& applicationSupportDirectory) {
    return applicationSupportDirectory / "com.morvantelsie.qel-monitor" / "qel-monitor.db";
}

std::int64_t importIfNeeded(const std::filesystem::path& source, const std::shared_ptr<DatabaseQueue>& into,
                            Date now) {
    DatabaseQueue& queue = queueOrThrow(into);
    if (queue.read([](SQLite::Database& db) { return isDone(db); }))
        return 0;

    // The source is read before our write block opens, so a source that cannot be read throws
    // while our table is still untouched and the flag unset.
    const std::map<std::string, std::string> values = sourceValues(source);
    queue.write([&](SQLite::Database& db) { writeImport(db, values, now); });
    return static_cast<std::int64_t>(values.size());
}

// Opens no block of its own on `into`, and the flag is read on that same connection, so it sees
// what the caller's transaction has written so far.
std::int64_t importWithin(SQLite::Database& into, const std::filesystem::path& source, Date now) {
    if (isDone(into))
        return 0;
    const std::map<std::string, std::string> values = sourceValues(source);
    writeImport(into, values, now);
    return static_cast<std::int64_t>(values.size());
}

std::optional<Date> importDate(const std::shared_ptr<DatabaseQueue>& in) {
    std::string text = queueOrThrow(in).read(
        [](SQLite::Database& db) { return AppSettingsStore::get(db, importedAtKey, ""); });
    // The row is written only by a run that copied something, so a finished import that found
    // nothing also gives none here.
    std::optional<double> seconds = NumberText::parseDouble(text);
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return Date::fromSecondsSince1970(*seconds);
}

} // namespace corvella::PulseKiteSettingsImporter
