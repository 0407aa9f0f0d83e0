/*
 * Exercises the stored history of system samples against a real SQLite database in a temporary
 * directory. An append writes one point and prunes around it, and samples reads back everything
 * from a given time on. A failed append must leave the table as it was. The last test needs no
 * database: it checks how runs splits a list of samples where the time between neighbours grows
 * too long.
 */
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/System/SystemHistoryStore.h"
#include "tests/support/TemporaryDirectory.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace corvella {
namespace {

constexpr double t0 = 1796904000.0;

SystemSample point(double time, double cpu = 10, std::optional<double> temperature = std::nullopt) {
    return SystemSample{Date{time}, cpu, 50, temperature};
}

std::vector<double> times(const std::vector<SystemSample>& samples) {
    std::vector<double> result;
    for (const auto& s : samples)
        result.push_back(s.time.secondsSince1970);
    return result;
}

class SystemHistoryStoreTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the store and the database are
    // gone before their directory is.
    test::TemporaryDirectory directory;
    AppDatabase database{directory.databasePath()};
    SystemHistoryStore store{database.dbQueue()};
};

TEST_F(SystemHistoryStoreTest, AppendReplacesTheSameMinuteAndKeepsAbsentTemperatures) {
    store.append(point(t0, 10, 55.5));
    store.append(point(t0 + 60, 20, 61.0));
    // The second append at this time replaces the whole row: the earlier 61.0 must not survive
    // beside the new processor figure.
    store.append(point(t0 + 60, 30, std::nullopt));
    const auto samples = store.samples(Date{t0});
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], point(t0, 10, 55.5));
    EXPECT_EQ(samples[1], point(t0 + 60, 30, std::nullopt));
    // Only the newer one from its own time on; `since` is inclusive.
    EXPECT_EQ(times(store.samples(Date{t0 + 60})), (std::vector<double>{t0 + 60}));
    EXPECT_TRUE(store.samples(Date{t0 + 61}).empty());
}

TEST_F(SystemHistoryStoreTest, AppendKeepsExactlyOneDayBeforeTheNewPointAndNothingAfterIt) {
    // Rows as a day of appends and a clock set back an hour would leave them.
    database.dbQueue()->write([](SQLite::Database& db) {
        // The rows go in by SQL because append would prune them on the way. Appending t0 then
        // drops the row 86,401 seconds old, keeps the one exactly 86,400 seconds old, and removes
        // the two later than t0.
        for (double t : {t0 - 86'401, t0 - 86'400, t0 - 60, t0 + 60, t0 + 3600}) {
            SQLite::Statement insert(db, "INSERT INTO system_samples (time, cpu, memory) VALUES (?, 1, 1)");
            insert.bind(1, t);
            insert.exec();
        }
    });
    store.append(point(t0));
    EXPECT_EQ(times(store.samples(Date{0})), (std::vector<double>{t0 - 86'400, t0 - 60, t0}));
}

TEST_F(SystemHistoryStoreTest, AFailedInsertChangesNothing) {
    store.append(point(t0 - 120));
    store.append(point(t0 - 60));
    // NaN is stored as NULL, which the column refuses; the old rows must not be pruned either.
    SystemSample broken = point(t0 + 86'400 * 3);
    broken.cpuPercent = std::numeric_limits<double>::quiet_NaN();
    // The point lies three days ahead, so a successful append would have pruned both old rows.
    // Finding them afterwards shows that no pruning outlived the failed insert.
    EXPECT_THROW(store.append(broken), std::exception);
    EXPECT_EQ(times(store.samples(Date{0})), (std::vector<double>{t0 - 120, t0 - 60}));
}

TEST(SystemHistoryRunsTest, GapsUpToTheLimitStayInOneRun) {
    // Gaps are measured between neighbours, not from the start of a run: 0 to 360 spans twice the
    // limit yet stays whole, because its steps are 60, 120 and 180. In the last case the steps 60,
    // 240, 300 and 60 split twice, leaving the point at 300 by itself.
    const struct {
        const char* label;
        std::vector<double> times;
        std::vector<std::size_t> runLengths;
    } cases[] = {
        {"empty", {}, {}},
        {"single", {0}, {1}},
        {"60, 120 and exactly 180 apart", {0, 60, 180, 360}, {4}},
        {"181 apart splits", {0, 181}, {1, 1}},
        {"240 apart splits, a lone point is a run of one", {0, 60, 300, 600, 660}, {2, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<SystemSample> samples;
        for (double t : c.times)
            samples.push_back(point(t0 + t));
        std::vector<std::size_t> lengths;
        for (const auto& run : SystemHistoryStore::runs(samples, 180))
            lengths.push_back(run.size());
        EXPECT_EQ(lengths, c.runLengths);
    }
}

} // namespace
} // namespace corvella
