/*
 * Checks how scheduler state is kept as text rows in the settings table of a real database, and
 * how a point in time becomes a schedule period. The fixture tests either write through the store
 * and inspect the raw rows, or plant raw rows and read them through the store, which pins down
 * both the stored format and the handling of bad text. The period tests need no database: they
 * pass a frequency, a chosen day and a time to a static function and compare the due flag and
 * identifier it returns.
 */
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Scheduler/SchedulerStateStore.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace corvella {
namespace {

using CleanupRun = SchedulerStateStore::CleanupRun;
using SchedulePeriod = SchedulerStateStore::SchedulePeriod;
using ::testing::ElementsAre;

// Midnight UTC of a calendar day, plus `seconds`.
Date utc(int y, unsigned m, unsigned d, double seconds = 0) {
    using namespace std::chrono;
    // The day count is negative before 1970, and `seconds` may be negative too: utc(2026, 3, 1,
    // -1) is the last second of 28 February.
    auto days = sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
    return Date::fromSecondsSince1970(static_cast<double>(days) * 86400.0 + seconds);
}

// Member order matters: the database takes its path from the folder, and the store takes its queue
// from the database. Destruction runs the other way, so the folder goes last.
class SchedulerStateStoreTest : public ::testing::Test {
protected:
    test::TemporaryDirectory folder;
    AppDatabase database{folder.databasePath()};
    SchedulerStateStore store{database.dbQueue()};

    // Writes the row directly, bypassing the store, so a test can plant text that the store's own
    // setters would not produce.
    void put(const std::string& key, const std::string& value) {
        test::setSettingsRow(*database.dbQueue(), key, value);
    }
    std::string stored(const std::string& key) {
        return test::settingsRow(*database.dbQueue(), key).value_or("<none>");
    }
};

TEST_F(SchedulerStateStoreTest, EmptyTableHasNoFlagsNoPeriodAndNoRun) {
    EXPECT_FALSE(store.alertFlag(SchedulerStateStore::temperatureAlertKey));
    EXPECT_FALSE(store.alertFlag(SchedulerStateStore::batteryAlertKey));
    EXPECT_EQ(store.lastCleanupPeriod(), "");
    EXPECT_EQ(store.lastCleanupRun(), std::nullopt);
}

TEST_F(SchedulerStateStoreTest, FlagsAndPeriodAreStoredAsText) {
    store.setAlertFlag(SchedulerStateStore::temperatureAlertKey, true);
    EXPECT_EQ(stored("system_temp_alert_active"), "1");
    EXPECT_TRUE(store.alertFlag(SchedulerStateStore::temperatureAlertKey));
    EXPECT_FALSE(store.alertFlag(SchedulerStateStore::batteryAlertKey));
    store.setAlertFlag(SchedulerStateStore::temperatureAlertKey, false);
    EXPECT_EQ(stored("system_temp_alert_active"), "0");
    EXPECT_FALSE(store.alertFlag(SchedulerStateStore::temperatureAlertKey));

    // The flag is compared as exact text, not parsed as a number or a word: " 1" and "01" count as
    // false although both would parse to 1.
    for (const char* text : {"true", " 1", "01", ""}) {
        put(SchedulerStateStore::batteryAlertKey, text);
        EXPECT_FALSE(store.alertFlag(SchedulerStateStore::batteryAlertKey)) << text;
    }

    store.markCleanupRun("2026-W01");
    EXPECT_EQ(stored("last_cleanup_period"), "2026-W01");
    EXPECT_EQ(store.lastCleanupPeriod(), "2026-W01");
}

TEST_F(SchedulerStateStoreTest, CleanupRunRoundTripsWithItsStoredTexts) {
    // `readBack` is separate from `run` because the text form loses information in one case: a
    // list holding one empty name is stored as "" and comes back as an empty list.
    struct Case {
        CleanupRun run;
        std::map<std::string, std::string> texts;
        CleanupRun readBack;
    };
    // Names are joined by line feeds, so four names give three separators: {"a", "", "b", ""}
    // becomes "a\n\nb\n", and the last empty name survives. Whole seconds keep a ".0", as in
    // "5.0".
    const std::vector<Case> cases{
        {{Date::fromSecondsSince1970(1767225600.25), 123456789012, 3, {"Downloads", "Caches"}},
         {{"at", "1767225600.25"},
          {"bytes", "123456789012"},
          {"locations", "3"},
          {"skipped", "Downloads\nCaches"}},
         {Date::fromSecondsSince1970(1767225600.25), 123456789012, 3, {"Downloads", "Caches"}}},
        {{Date::fromSecondsSince1970(1767225600), 0, 0, {}},
         {{"at", "1767225600.0"}, {"bytes", "0"}, {"locations", "0"}, {"skipped", ""}},
         {Date::fromSecondsSince1970(1767225600), 0, 0, {}}},
        // One empty name cannot be told from none.
        {{Date::fromSecondsSince1970(0.1), -1, 1, {""}},
         {{"at", "0.1"}, {"bytes", "-1"}, {"locations", "1"}, {"skipped", ""}},
         {Date::fromSecondsSince1970(0.1), -1, 1, {}}},
        {{Date::fromSecondsSince1970(5), 1, 2, {"a", "", "b", ""}},
         {{"at", "5.0"}, {"bytes", "1"}, {"locations", "2"}, {"skipped", "a\n\nb\n"}},
         {Date::fromSecondsSince1970(5), 1, 2, {"a", "", "b", ""}}},
    };
    // The cases share one store, so each record must replace all four rows of the one before. The
    // second case would fail if an empty skipped list left "Downloads\nCaches" standing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.at("at"));
        store.recordCleanupRun(c.run);
        EXPECT_EQ(stored("last_cleanup_run_at"), c.texts.at("at"));
        EXPECT_EQ(stored("last_cleanup_run_bytes"), c.texts.at("bytes"));
        EXPECT_EQ(stored("last_cleanup_run_locations"), c.texts.at("locations"));
        EXPECT_EQ(stored("last_cleanup_run_skipped"), c.texts.at("skipped"));
        EXPECT_EQ(store.lastCleanupRun(), c.readBack);
    }
}

TEST_F(SchedulerStateStoreTest, StoredTextsAreTheSameInALocaleWithADecimalComma) {
    std::string at;
    std::optional<CleanupRun> run;
    {
        // Both the write and the read happen while the comma locale is in force, as either
        // direction could pick up the wrong decimal sign. The results are carried out of the block
        // and compared afterwards.
        test::ScopedCommaLocale locale;
        if (!locale.active())
            GTEST_SKIP() << "no locale with a decimal comma can be used here";
        // Proves that the locale really affects number formatting. Without this check the test
        // could pass while still running with a decimal point.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << locale.name();

        store.recordCleanupRun({Date::fromSecondsSince1970(1767225600.5), 1000, 2, {}});
        at = stored("last_cleanup_run_at");
        run = store.lastCleanupRun();
    }
    EXPECT_EQ(at, "1767225600.5");
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->at, Date::fromSecondsSince1970(1767225600.5));
}

TEST_F(SchedulerStateStoreTest, UnreadableStoredRunFallsBackWithoutThrowing) {
    store.recordCleanupRun({Date::fromSecondsSince1970(100.5), 10, 2, {"x"}});

    // A damaged count costs only its own field: "12a" is not read as 12 but falls back to 0, as
    // does the empty text, while the time and the skipped names are kept.
    put("last_cleanup_run_bytes", "12a");
    put("last_cleanup_run_locations", "");
    auto run = store.lastCleanupRun();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(*run, (CleanupRun{Date::fromSecondsSince1970(100.5), 0, 0, {"x"}}));

    // A leading plus sign is accepted, unlike trailing letters.
    put("last_cleanup_run_bytes", "+7");
    EXPECT_EQ(store.lastCleanupRun()->bytes, 7);

    // Without a usable time there is no record, whatever the other rows hold.
    for (const char* at : {"yesterday", "", " 100.5", "100.5s", "nan", "inf", "-inf", "1e400"}) {
        // The time must be one complete, finite number. Surrounding text rejects it, and so does
        // "1e400", which is beyond the range of a double.
        put("last_cleanup_run_at", at);
        EXPECT_EQ(store.lastCleanupRun(), std::nullopt) << at;
    }
}

TEST_F(SchedulerStateStoreTest, FailingWriteOfARunChangesNothing) {
    store.recordCleanupRun({Date::fromSecondsSince1970(100), 10, 2, {"x"}});
    // The trigger fires on updates, so the rows must exist already; the first record sees to that.
    // It refuses just one of the rows that make up a run.
    database.dbQueue()->write([](SQLite::Database& db) {
        db.exec(
            "CREATE TRIGGER refuse BEFORE UPDATE ON app_settings WHEN NEW.key = 'last_cleanup_run_skipped' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    });
    EXPECT_THROW(store.recordCleanupRun({Date::fromSecondsSince1970(200), 20, 4, {"y"}}), DatabaseError);
    // Comparing the whole run shows that the write is all or nothing: a mix such as the time 200
    // with the skipped name "x" would fail here.
    EXPECT_EQ(store.lastCleanupRun(), (CleanupRun{Date::fromSecondsSince1970(100), 10, 2, {"x"}}));
}

TEST(SchedulePeriodTest, PeriodsInUtcWithIsoWeeks) {
    struct Case {
        const char* frequency;
        std::int64_t dayOfWeek;
        std::int64_t dayOfMonth;
        Date now;
        SchedulePeriod expected;
    };
    // An ISO week belongs to the year that holds its Thursday. Friday 1 January 2021 has its
    // Thursday on 31 December 2020, hence 2020-W53, while Monday 29 December 2025 leads to
    // Thursday 1 January 2026, hence 2026-W01. A monthly day 31 is not moved to the end of a
    // shorter month, so on 30 April it is not due. The identifier is filled in even when the day
    // is not due.
    const std::vector<Case> cases{
        {"daily", 0, 1, utc(2026, 12, 10, 3600), {true, "2026-12-10"}},
        {"daily", 0, 1, utc(2026, 1, 1), {true, "2026-01-01"}},
        // Weekly: 0 = Monday ... 6 = Sunday.
        {"weekly", 0, 1, utc(2026, 12, 7), {true, "2026-W50"}},   // Monday
        {"weekly", 0, 1, utc(2026, 12, 13), {false, "2026-W50"}}, // Sunday
        {"weekly", 6, 1, utc(2026, 12, 13), {true, "2026-W50"}},  // Sunday
        {"weekly", 3, 1, utc(2026, 1, 1), {true, "2026-W01"}},    // Thursday
        {"weekly", 6, 1, utc(2027, 1, 3), {true, "2026-W53"}},    // Sunday
        {"weekly", 0, 1, utc(2025, 12, 29), {true, "2026-W01"}},  // Monday of next year's week 1
        {"weekly", 4, 1, utc(2021, 1, 1), {true, "2020-W53"}},    // Friday
        {"weekly", 5, 1, utc(2022, 1, 1), {true, "2021-W52"}},    // Saturday
        {"weekly", 1, 1, utc(2024, 12, 31), {true, "2025-W01"}},  // Tuesday
        {"weekly", 7, 1, utc(2026, 12, 13), {false, "2026-W50"}}, // no clamping
        {"weekly", -1, 1, utc(2026, 12, 13), {false, "2026-W50"}},
        // Anything else is monthly.
        {"monthly", 0, 1, utc(2026, 4, 1), {true, "2026-04"}},
        {"monthly", 0, 31, utc(2026, 4, 30), {false, "2026-04"}},
        {"monthly", 0, 31, utc(2026, 5, 31), {true, "2026-05"}},
        {"monthly", 0, 0, utc(2026, 5, 1), {false, "2026-05"}},
        {"Daily", 0, 10, utc(2026, 12, 10), {true, "2026-12"}},
        {"", 0, 11, utc(2026, 12, 10), {false, "2026-12"}},
        // Just after midnight UTC the new day, week and month have begun.
        {"daily", 0, 1, utc(2026, 3, 1, 1), {true, "2026-03-01"}},
        {"daily", 0, 1, utc(2026, 3, 1, -1), {true, "2026-02-28"}},
        {"weekly", 0, 1, utc(2026, 3, 2, 0.5), {true, "2026-W10"}},
        {"monthly", 0, 1, utc(2026, 3, 1, 0.5), {true, "2026-03"}},
        // Before 1970 and at the far ends of the years that have four digits.
        {"daily", 0, 1, utc(1969, 12, 31, 86399.5), {true, "1969-12-31"}},
        {"daily", 0, 1, utc(1, 1, 1), {true, "0001-01-01"}},
        {"daily", 0, 1, utc(9999, 12, 31, 86399), {true, "9999-12-31"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frequency) + " " + c.expected.periodIdentifier);
        EXPECT_EQ(SchedulerStateStore::schedulePeriod(c.frequency, c.dayOfWeek, c.dayOfMonth, c.now),
                  c.expected);
    }
}

TEST(SchedulePeriodTest, TimesThatAreNoDayAreNeverDue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last value is the first second of the year 10000, one second past the latest time the
    // table above accepts. It and the non-finite or huge values must give a default-constructed
    // period.
    for (double seconds : {nan, inf, -inf, 1e300, -1e300, utc(10000, 1, 1).secondsSince1970}) {
        for (const char* frequency : {"daily", "weekly", "monthly"}) {
            SCOPED_TRACE(std::string(frequency) + " " + std::to_string(seconds));
            EXPECT_EQ(
                SchedulerStateStore::schedulePeriod(frequency, 0, 1, Date::fromSecondsSince1970(seconds)),
                SchedulePeriod{});
        }
    }
}

TEST(SchedulePeriodTest, EveryDayOfSeveralYearsHasTheIsoWeekOfItsThursday) {
    // Each identifier of consecutive days changes exactly on Mondays, and weeks run 1..52 or 53.
    Date day = utc(2019, 12, 30); // a Monday: 2020-W01
    // Starts empty so that the first day, a Monday, counts as a change of identifier like the
    // later Mondays.
    std::string previous;
    int week = 0;
    // 320 whole weeks, a little over six years, which includes the 53-week year 2020.
    for (int i = 0; i < 7 * 320; ++i, day = day.addingSeconds(86400)) {
        auto period = SchedulerStateStore::schedulePeriod("weekly", 0, 1, day);
        // The chosen weekday is 0, so the due flag doubles as a test for Monday.
        bool monday = period.isDueToday;
        EXPECT_EQ(monday, period.periodIdentifier != previous) << period.periodIdentifier;
        if (monday) {
            // In "2020-W01" the two week digits start at index 6.
            int number = std::stoi(period.periodIdentifier.substr(6));
            // The expected number restarts when the identifier says week 1 and otherwise counts up
            // by one, so a skipped or repeated week shows as a mismatch.
            week = number == 1 ? 1 : week + 1;
            EXPECT_EQ(number, week) << period.periodIdentifier;
            EXPECT_LE(number, 53);
        }
        previous = period.periodIdentifier;
    }
}

} // namespace
} // namespace corvella
