/*
 * Keeps a rolling window of averaged machine readings in SQLite and cuts them into unbroken
 * stretches. Each append also trims the table around the new point, so the window moves only when
 * something is written. Reading returns rows in time order, which is the order the splitting step
 * relies on; that step itself touches no database.
 */
#include "CorvellaCore/System/SystemHistoryStore.h"

#include "CorvellaCore/Data/DatabaseQueue.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace corvella {

void SystemHistoryStore::append(const SystemSample& sample) const {
    const double t = sample.time.secondsSince1970;
    dbQueue->write([&](SQLite::Database& db) {
        SQLite::Statement insert(
            db, "INSERT OR REPLACE INTO system_samples (time, cpu, memory, temperature) VALUES (?, ?, ?, ?)");
        insert.bind(1, t);
        insert.bind(2, sample.cpuPercent);
        insert.bind(3, sample.memoryPercent);
        // NULL marks a missing temperature, and samples() turns it back into an absent one; a
        // stored 0 would read as a real 0 °C.
        if (sample.temperatureCelsius)
            insert.bind(4, *sample.temperatureCelsius);
        else
            insert.bind(4);
        insert.exec();

        // Both bounds are strict, so the row just inserted survives: a point at 172800 keeps rows
        // from 86400 to 172800 and drops one at 86340.
        SQLite::Statement prune(db, "DELETE FROM system_samples WHERE time < ? OR time > ?");
        prune.bind(1, t - keptFor);
        prune.bind(2, t);
        prune.exec();
    });
}

std::vector<SystemSample> SystemHistoryStore::samples(Date since) const {
    return dbQueue->read([&](SQLite::Database& db) {
        SQLite::Statement query(
            db, "SELECT time, cpu, memory, temperature FROM system_samples WHERE time >= ? ORDER BY time");
        query.bind(1, since.secondsSince1970);
        std::vector<SystemSample> result;
        while (query.executeStep()) {
            const SQLite::Column temperature = query.getColumn("temperature");
            result.push_back(SystemSample{
                Date{query.getColumn("time").getDouble()},
                query.getColumn("cpu").getDouble(),
                query.getColumn("memory").getDouble(),
                temperature.isNull() ? std::nullopt : std::optional<double>(temperature.getDouble()),
            });
        }
        return result;
    });
}

std::vector<std::vector<SystemSample>> SystemHistoryStore::runs(const std::vector<SystemSample>& samples,
                                                                double maxGapSeconds) {
    std::vector<std::vector<SystemSample>> result;
    for (const SystemSample& sample : samples) {
        // No run is ever empty, so back().back() is valid. With a limit of 90, times 0, 60 and 180
        // give {0, 60} and {180}.
        if (!result.empty() && sample.time.secondsSince(result.back().back().time) <= maxGapSeconds)
            result.back().push_back(sample);
        else
            result.push_back({sample});
    }
    return result;
}

} // namespace corvella
