#pragma once

#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/Domain/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The scheduler's state that outlives a restart, kept as rows of `app_settings` under keys of its
// own, and the rule that says whether a cleanup schedule is due today. Every read is one read
// block and every write one write transaction; all throw `DatabaseError` and change nothing on
// failure. Stored texts that do not parse never throw (see each operation).
struct SchedulerStateStore {
    // One finished scheduled cleanup.
    struct CleanupRun {
        Date at;
        std::int64_t bytes = 0;           // moved to the Trash
        std::int64_t locations = 0;       // locations the run was given
        std::vector<std::string> skipped; // locations not fully cleared, in the cleaner's order
        bool operator==(const CleanupRun&) const = default;
    };

    struct SchedulePeriod {
        bool isDueToday = false;
        std::string periodIdentifier; // a cleanup runs at most once per identifier
        bool operator==(const SchedulePeriod&) const = default;
    };

    static constexpr const char* temperatureAlertKey = "system_temp_alert_active";
    static constexpr const char* batteryAlertKey = "system_battery_alert_active";
    static constexpr const char* lastCleanupPeriodKey = "last_cleanup_period";
    static constexpr const char* lastRunAtKey = "last_cleanup_run_at";
    static constexpr const char* lastRunBytesKey = "last_cleanup_run_bytes";
    static constexpr const char* lastRunLocationsKey = "last_cleanup_run_locations";
    static constexpr const char* lastRunSkippedKey = "last_cleanup_run_skipped";

    std::shared_ptr<DatabaseQueue> dbQueue;

    // Set exactly when the stored text is "1"; a missing row is not set.
    bool alertFlag(const std::string& key) const;
    void setAlertFlag(const std::string& key, bool on) const;

    // The period in which a scheduled cleanup last started; empty when none did.
    std::string lastCleanupPeriod() const;
    void markCleanupRun(const std::string& period) const;

    // None when the time is missing or not a finite number; unreadable counts read as 0.
    std::optional<CleanupRun> lastCleanupRun() const;
    // Writes the time, the bytes, the locations and the skipped names (joined by line feeds).
    void recordCleanupRun(const CleanupRun& run) const;

    // Whether a schedule is due on the day of `now` and the period `now` belongs to, in the
    // Gregorian calendar in UTC with ISO 8601 weeks:
    //   "daily"   - always due; "yyyy-MM-dd".
    //   "weekly"  - due when the weekday (0 = Monday ... 6 = Sunday) equals `dayOfWeek`;
    //               "YYYY-Www" with the ISO week-numbering year and week.
    //   otherwise - monthly: due when the day of the month equals `dayOfMonth`; "yyyy-MM".
    // Days are compared as given, with no clamping. A `now` that is not finite or lies outside the
    // years 1 to 9999 is never due and has an empty identifier.
    static SchedulePeriod schedulePeriod(const std::string& frequency, std::int64_t dayOfWeek,
                                         std::int64_t dayOfMonth, Date now);
};

} // namespace corvella
