/*
 * Covers the text form in which a session is saved and the store that keeps that text in the
 * settings. A record is a boot number, a bar, and either "-" for no end or the end in seconds.
 * Decoding also needs the current boot number and time, and gives nothing for a record of another
 * boot, one that has ended or one that is malformed. The store passes the text through unread, and
 * its empty text for "nothing saved" is one that decoding turns down.
 */
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSessionRecord.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSessionStore.h"
#include "tests/support/DatabaseRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvella {
namespace {

// Decoding compares this with the first field, so "499|-" is refused although it is well formed.
constexpr std::int64_t boot = 500;
const Date now = Date::fromSecondsSince1970(700);

std::optional<KeepAwakeSession> endingAt(double seconds) {
    // The result is optional so that it compares directly with what decode returns; the encode
    // tests dereference it.
    return KeepAwakeSession{Date::fromSecondsSince1970(seconds)};
}

TEST(KeepAwakeSessionRecordTest, DecodeBringsBackOnlyAWellFormedRecordOfThisBootThatHasNotEnded) {
    const std::optional<KeepAwakeSession> absent;
    const std::optional<KeepAwakeSession> endless = KeepAwakeSession{};
    struct Case {
        std::string text;
        std::optional<KeepAwakeSession> expected;
    };
    // Empty fields do not count: "|500|-", "500||-" and "500|-|" each still hold two fields,
    // whereas "500|" holds one and "500|-|5" three. One leading plus is accepted before a number,
    // two are not, and spaces are not trimmed. The end may have a fraction or an exponent, but the
    // boot number must be a plain integer.
    const std::vector<Case> cases{
        {"", absent},
        {"500|-", endless},
        {"499|-", absent},
        {"+500|-", endless},
        {" 500|-", absent},
        {"500|- ", absent},
        {"500|", absent},
        {"500", absent},
        {"|", absent},
        {"|500|-", endless},
        {"500||-", endless},
        {"500|-|", endless},
        {"500|-|5", absent},
        {"500|900", endingAt(900)},
        {"500|700", absent}, // the end must be later than now
        {"500|650", absent},
        {"500|700.5", endingAt(700.5)},
        {"500|+900", endingAt(900)},
        {"500|9e2", endingAt(900)},
        {"500|abc", absent},
        {"500|--", absent},
        {"500|900x", absent},
        {"500|.", absent},
        {"++500|-", absent},
        {"-|-", absent},
        {"500.0|-", absent},
        {"99999999999999999999|-", absent}, // does not fit 64 bits
        // Not finite, or not decimal: never an endless timed session.
        {"500|inf", absent},
        {"500|+inf", absent},
        {"500|infinity", absent},
        {"500|nan", absent},
        {"500|0x1p10", absent},
        {"500|1e400", absent},
        // Absurdly far ahead: a damaged record, not a session.
        {"500|1e300", absent},
        {"500|9223372036854775807", absent},
        {"500|31623100", endingAt(31623100)}, // 366 days after now
        {"500|31623101", absent},             // a second more
    };
    // The far limit counts from `now` and is inclusive: 366 days are 366 × 86400 = 31622400
    // seconds, and adding 700 gives 31623100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeepAwakeSessionRecord::decode(c.text, boot, now), c.expected);
    }
    // A boot number may itself be negative, so a minus with digits is a number, while a bare "-"
    // is only valid as the end.
    EXPECT_EQ(KeepAwakeSessionRecord::decode("-42|-", -42, now), endless);
}

TEST(KeepAwakeSessionRecordTest, EncodeRoundsTheEndUpToTheWholeSecond) {
    EXPECT_EQ(KeepAwakeSessionRecord::encode(KeepAwakeSession{}, boot), "500|-");
    // Rounding up means that a restored session never ends earlier than the one saved: 900.2
    // becomes 901, and a whole 900 stays 900.
    EXPECT_EQ(KeepAwakeSessionRecord::encode(*endingAt(900.2), boot), "500|901");
    EXPECT_EQ(KeepAwakeSessionRecord::encode(*endingAt(900.0), boot), "500|900");
    EXPECT_EQ(KeepAwakeSessionRecord::encode(*endingAt(900.0000001), boot), "500|901");
    EXPECT_EQ(KeepAwakeSessionRecord::encode(KeepAwakeSession{}, -7), "-7|-");
    // An end beyond any 64-bit count is written as the largest count, which never decodes.
    const std::string absurd = KeepAwakeSessionRecord::encode(*endingAt(1e300), boot);
    // The clamped end parses as a number but lies far beyond the 366-day limit, so decoding
    // refuses it.
    EXPECT_EQ(absurd, "500|9223372036854775807");
    EXPECT_FALSE(KeepAwakeSessionRecord::decode(absurd, boot, now));
    // What is written comes back, rounded up.
    EXPECT_EQ(
        KeepAwakeSessionRecord::decode(KeepAwakeSessionRecord::encode(*endingAt(1234.5), boot), boot, now),
        endingAt(1235));
}

class KeepAwakeSessionStoreTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so `queue` must stay above
    // `store`, which is built from it. The tests keep the queue to read the row behind the store's
    // back and to close it.
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    KeepAwakeSessionStore store{queue};
};

TEST_F(KeepAwakeSessionStoreTest, SavesAndLoadsTheRow) {
    EXPECT_EQ(store.load(), "");
    store.save("500|901");
    EXPECT_EQ(store.load(), "500|901");
    EXPECT_EQ(test::settingsRow(*queue, "keep_awake_session"), "500|901");
    // Saving empty text has the same effect on load as never having saved.
    store.save("");
    EXPECT_EQ(store.load(), "");
}

TEST_F(KeepAwakeSessionStoreTest, DatabaseErrorsReachTheCaller) {
    // With the queue closed both calls must throw. An empty text from load would look like "no
    // session saved" and hide the failure.
    queue->close();
    EXPECT_THROW(store.load(), DatabaseError);
    EXPECT_THROW(store.save("500|-"), DatabaseError);
}

} // namespace
} // namespace corvella
