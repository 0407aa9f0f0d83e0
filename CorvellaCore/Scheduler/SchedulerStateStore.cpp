/*
 * Keeps the scheduler's alert flags, last cleanup period and last run report as texts in
 * `app_settings`, and works out from a date alone whether a cleanup is due. Each stored operation
 * goes through queueOrThrow and does its conversion between text and typed values inside a single
 * read or write block. schedulePeriod touches no database. The identifier it returns is plain text
 * of the kind markCleanupRun stores and lastCleanupPeriod gives back, so a caller can compare the
 * two to see whether a period has already had its run.
 */
#include "CorvellaCore/Scheduler/SchedulerStateStore.h"

#include "CorvellaCore/Data/AppSettingsStore.h"
#include "CorvellaCore/Domain/LineList.h"
#include "CorvellaCore/Domain/NumberText.h"

#include <chrono>
#include <cmath>
#include <string_view>

namespace corvella {

namespace {

// Turns a null queue into the error type used for database failures, so callers have one kind of
// failure to handle.
DatabaseQueue& queueOrThrow(const std::shared_ptr<DatabaseQueue>& queue) {
    if (!queue)
        throw DatabaseError("No database is open.");
    return *queue;
}

// ASCII digits, zero-padded to `width`; never the locale's digits or grouping.
std::string digits(long long value, std::size_t width) {
    // The sign is set aside until the zeros are in, so -5 at width 4 gives "-0005" and not "00-5".
    std::string text = NumberText::formatInteger(value < 0 ? -value : value);
    // Longer texts stay whole; without this test the unsigned subtraction would wrap round to a
    // huge count.
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

} // namespace

bool SchedulerStateStore::alertFlag(const std::string& key) const {
    return queueOrThrow(dbQueue).read(
        [&](SQLite::Database& db) { return AppSettingsStore::get(db, key, "0") == "1"; });
}

void SchedulerStateStore::setAlertFlag(const std::string& key, bool on) const {
    queueOrThrow(dbQueue).write(
        [&](SQLite::Database& db) { AppSettingsStore::set(db, key, on ? "1" : "0"); });
}

std::string SchedulerStateStore::lastCleanupPeriod() const {
    return queueOrThrow(dbQueue).read(
        [](SQLite::Database& db) { return AppSettingsStore::get(db, lastCleanupPeriodKey, ""); });
}

void SchedulerStateStore::markCleanupRun(const std::string& period) const {
    queueOrThrow(dbQueue).write(
        [&](SQLite::Database& db) { AppSettingsStore::set(db, lastCleanupPeriodKey, period); });
}

std::optional<SchedulerStateStore::CleanupRun> SchedulerStateStore::lastCleanupRun() const {
    return queueOrThrow(dbQueue).read([](SQLite::Database& db) -> std::optional<CleanupRun> {
        // The time decides whether a run exists at all, so it is read first; damaged counts do not
        // hide a run whose time is good.
        std::optional<double> at = NumberText::parseDouble(AppSettingsStore::get(db, lastRunAtKey, ""));
        if (!at || !std::isfinite(*at))
            return std::nullopt;
        CleanupRun run;
        run.at = Date::fromSecondsSince1970(*at);
        run.skipped = LineList::splitKeepingEmpty(AppSettingsStore::get(db, lastRunSkippedKey, ""));
        run.bytes = NumberText::parseInteger(AppSettingsStore::get(db, lastRunBytesKey, "0")).value_or(0);
        run.locations =
            NumberText::parseInteger(AppSettingsStore::get(db, lastRunLocationsKey, "0")).value_or(0);
        return run;
    });
}

void SchedulerStateStore::recordCleanupRun(const CleanupRun& run) const {
    // One block for all four rows, so a reader never pairs a new time with the counts of the run
    // before. Only the latest run is kept.
    queueOrThrow(dbQueue).write([&](SQLite::Database& db) {
        AppSettingsStore::set(db, lastRunAtKey, NumberText::formatShortestDouble(run.at.secondsSince1970));
        AppSettingsStore::set(db, lastRunBytesKey, NumberText::formatInteger(run.bytes));
        AppSettingsStore::set(db, lastRunLocationsKey, NumberText::formatInteger(run.locations));
        AppSettingsStore::set(db, lastRunSkippedKey, LineList::join(run.skipped));
    });
}

SchedulerStateStore::SchedulePeriod SchedulerStateStore::schedulePeriod(const std::string& frequency,
                                                                        std::int64_t dayOfWeek,
                                                                        std::int64_t dayOfMonth, Date now) {
    using namespace std::chrono;
    // 0001-01-01T00:00:00Z and 10000-01-01T00:00:00Z.
    constexpr double earliest = -62135596800.0;
    constexpr double end = 253402300800.0;
    double seconds = now.secondsSince1970;
    // The finite test is needed for NaN, which compares false with both bounds and would otherwise
    // reach the cast to `int`.
    if (!std::isfinite(seconds) || seconds < earliest || seconds >= end)
        return {};

    // The range check above keeps the day count well inside `int`.
    const sys_days day{days{static_cast<int>(std::floor(seconds / 86400.0))}};
    // Rounding down, not towards zero, keeps times before 1970 on their own day: one second before
    // the epoch gives day -1, 1969-12-31, where truncation would give day 0.
    const year_month_day date{day};
    const int calendarYear = static_cast<int>(date.year());
    const unsigned month = static_cast<unsigned>(date.month());
    const unsigned dayOfTheMonth = static_cast<unsigned>(date.day());

    if (frequency == "daily")
        return {true, digits(calendarYear, 4) + "-" + digits(month, 2) + "-" + digits(dayOfTheMonth, 2)};

    if (frequency == "weekly") {
        // ISO 8601: weeks begin on Monday and belong to the year that holds their Thursday.
        const unsigned isoWeekday = weekday{day}.iso_encoding(); // 1 = Monday ... 7 = Sunday
        // Moves to the Thursday of the same week, which settles the year. Friday 2027-01-01 has
        // weekday 5, so 4 - 5 steps back to 2026-12-31 and the week belongs to 2026.
        const sys_days thursday = day + days{4 - static_cast<int>(isoWeekday)};
        const year weekYear = year_month_day{thursday}.year();
        const sys_days firstOfWeekYear{weekYear / January / 1};
        // The Thursday lies 0 to 365 days after 1 January, so the week is 1 to 53. For 2026-12-31
        // it is 364 / 7 + 1 = 53, giving "2026-W53".
        const unsigned week = static_cast<unsigned>((thursday - firstOfWeekYear).count() / 7 + 1);
        const std::int64_t index = static_cast<std::int64_t>(isoWeekday) - 1; // 0 = Monday
        return {index == dayOfWeek, digits(static_cast<int>(weekYear), 4) + "-W" + digits(week, 2)};
    }

    // Any unknown frequency text ends here too. With `dayOfMonth` 31 nothing is due in April, yet
    // the identifier is still filled in.
    return {static_cast<std::int64_t>(dayOfTheMonth) == dayOfMonth,
            digits(calendarYear, 4) + "-" + digits(month, 2)};
}

} // namespace corvella
