/*
 * Tests the repository that keeps sealed clipboard items in an SQLite table. An item goes in as
 * content and preview, is sealed with the repository's key and stored under its keyed identity,
 * and comes back either through the list of previews or as full content by id. Several tests look
 * past the repository, with SQL or at the raw file, to see what was really stored or removed.
 * Others cover pruning, rows that do not open, and how failures reach the caller.
 */
#include "CorvellaCore/Clipboard/ClipboardAttempt.h"
#include "CorvellaCore/Clipboard/ClipboardError.h"
#include "CorvellaCore/Clipboard/ClipboardRepository.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/TemporaryDirectory.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace corvella;

namespace {

constexpr double day = 86'400;
const Date now = Date::fromSecondsSince1970(1'750'000'000);

ClipboardContent text(std::string value) {
    return ClipboardContent{.text = std::move(value)};
}

// Each test gets its own directory, database file and new key. The members depend on one another
// in the order they are declared, and C++ destroys them in reverse, so the database goes away
// before its directory. A real file is used because some tests read its bytes or its size.
class ClipboardRepositoryTest : public ::testing::Test {
protected:
    test::TemporaryDirectory directory;
    AppDatabase database{directory.databasePath()};
    ClipboardRepository repository{database.dbQueue(), ClipboardCrypto(ClipboardCrypto::newKey())};

    // The preview repeats the text, so the listed previews name the rows in the tests below.
    std::int64_t addText(const std::string& value, Date at,
                         std::optional<std::string> sourceApp = std::nullopt) {
        return repository.add(text(value), ClipboardPreview(value), sourceApp, at);
    }

    // Counts in the table itself, which includes rows that the repository's list leaves out. The
    // condition is pasted into the SQL as it is; the default "1" holds for each row.
    std::int64_t rowCount(const std::string& where = "1") const {
        return database.dbQueue()->read([&](SQLite::Database& db) {
            return static_cast<std::int64_t>(
                db.execAndGet("SELECT COUNT(*) FROM clipboard_items WHERE " + where).getInt64());
        });
    }

    // Changes rows behind the repository's back, to make states that its own methods would not
    // write.
    void exec(const std::string& sql) const { test::execute(*database.dbQueue(), sql); }

    std::vector<std::string> previewTexts() const {
        std::vector<std::string> texts;
        for (const auto& item : repository.items())
            texts.push_back(item.preview.text);
        return texts;
    }

    // Reads the main database file as raw bytes, so it also shows what lies in pages that no row
    // uses any more.
    std::string fileBytes() const {
        std::ifstream file(directory.databasePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

} // namespace

TEST_F(ClipboardRepositoryTest, RecordsAndListsItemsWithTheirColumns) {
    const ClipboardContent picture{.png = ClipboardBytes{0x89, 'P', 'N', 'G'}};
    const auto pictureId =
        repository.add(picture, ClipboardPreview("3 × 4", ClipboardBytes{1, 2}), "org.example.paint", now);
    const auto textId = addText("hello", now.addingSeconds(1));

    // The text was added second but one second later, so it is listed first.
    const auto items = repository.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (ClipboardItem{.id = textId,
                                       .kind = ClipboardKind::text,
                                       .lastUsed = now.addingSeconds(1),
                                       .sourceApp = std::nullopt,
                                       .isPinned = false,
                                       .byteCount = 5,
                                       .preview = ClipboardPreview("hello")}));
    EXPECT_EQ(items[1], (ClipboardItem{.id = pictureId,
                                       .kind = ClipboardKind::image,
                                       .lastUsed = now,
                                       .sourceApp = "org.example.paint",
                                       .isPinned = false,
                                       .byteCount = 4,
                                       .preview = ClipboardPreview("3 × 4", ClipboardBytes{1, 2})}));
    EXPECT_EQ(repository.content(pictureId), picture);
    EXPECT_EQ(repository.content(textId), text("hello"));
    // An id without a row gives no value instead of an error, unlike a row that exists but does
    // not open.
    EXPECT_EQ(repository.content(textId + 100), std::nullopt);

    // The table holds the identity text and sealed blobs, never the copied text.
    const auto stored = database.dbQueue()->read([](SQLite::Database& db) {
        SQLite::Statement query(
            db, "SELECT kind, identity, preview, content FROM clipboard_items WHERE kind = 'text'");
        EXPECT_TRUE(query.executeStep());
        // The columns are copied into strings here because the statement ends with this function.
        return std::vector<std::string>{query.getColumn(0).getString(), query.getColumn(1).getString(),
                                        query.getColumn(2).getString(), query.getColumn(3).getString()};
    });
    EXPECT_EQ(stored[0], "text");
    // The identity column holds the keyed hash, which is how a later copy of the same text finds
    // this row.
    EXPECT_EQ(stored[1], repository.crypto.identityText(text("hello")));
    EXPECT_EQ(stored[2].find("hello"), std::string::npos);
    EXPECT_EQ(stored[3].find("hello"), std::string::npos);
}

TEST_F(ClipboardRepositoryTest, ACopyOfTheSameIdentityRefreshesOnlyTimeAndSource) {
    const ClipboardContent withRtf{.text = "same", .rtf = ClipboardBytes{'{', '}'}};
    const auto first = repository.add(withRtf, ClipboardPreview("same"), "org.example.first", now);
    addText("other", now.addingSeconds(5));

    // Plain "same" has the same identity as the copy with RTF, since formatting does not count.
    // The existing row is therefore kept, with its first content and preview, and only its time
    // and source change.
    const auto second = repository.add(text("same"), ClipboardPreview("different preview"),
                                       "org.example.second", now.addingSeconds(10));
    EXPECT_EQ(second, first);
    EXPECT_EQ(rowCount(), 2);
    auto items = repository.items();
    EXPECT_EQ(items[0].id, first);
    EXPECT_EQ(items[0].lastUsed, now.addingSeconds(10));
    EXPECT_EQ(items[0].sourceApp, "org.example.second");
    EXPECT_EQ(items[0].preview.text, "same");
    // Still 4 bytes of text and 2 of RTF from the first copy; the plain copy alone would count 4.
    EXPECT_EQ(items[0].byteCount, 6);
    EXPECT_EQ(repository.content(first), withRtf);

    // Copied again with no application in front: the source becomes absent.
    repository.add(text("same"), ClipboardPreview("same"), std::nullopt, now.addingSeconds(20));
    EXPECT_EQ(repository.items()[0].sourceApp, std::nullopt);
}

TEST_F(ClipboardRepositoryTest, PinnedItemsComeFirstAndStayPinnedWhenCopiedAgain) {
    const auto a = addText("a", now);
    const auto b = addText("b", now.addingSeconds(1));
    addText("c", now.addingSeconds(2));
    repository.setPinned(a, true);
    // The oldest item leads because it is pinned; the other two follow by time.
    EXPECT_EQ(previewTexts(), (std::vector<std::string>{"a", "c", "b"}));

    addText("a", now.addingSeconds(3));
    repository.markUsed(b, now.addingSeconds(4));
    EXPECT_EQ(previewTexts(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(repository.items()[0].isPinned);

    // Without the pin only the times decide: b at 4 seconds, a at 3 from its second copy, c at 2.
    repository.setPinned(a, false);
    EXPECT_EQ(previewTexts(), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(ClipboardRepositoryTest, OperationsOnMissingIdsChangeNothing) {
    const auto id = addText("keep", now);
    // The table has a single row, so the next id is certain to be missing.
    EXPECT_NO_THROW(repository.markUsed(id + 1, now.addingSeconds(9)));
    EXPECT_NO_THROW(repository.setPinned(id + 1, true));
    EXPECT_NO_THROW(repository.deleteItem(id + 1));
    EXPECT_EQ(repository.items().size(), 1u);
    EXPECT_EQ(repository.items()[0].lastUsed, now);

    repository.deleteItem(id);
    EXPECT_TRUE(repository.items().empty());
    EXPECT_EQ(repository.content(id), std::nullopt);
}

TEST_F(ClipboardRepositoryTest, PruningByCountKeepsTheNewestUnpinnedAndEveryPinnedRow) {
    // Each row is one second older than the one before it, so "today 0" is the newest and the
    // number in a text gives its rank.
    for (int i = 0; i < 600; ++i)
        addText("today " + std::to_string(i), now.addingSeconds(-i));
    for (int i = 0; i < 10; ++i) {
        // A year old, and so beyond the 30 days as well as behind all 600 newer rows: without the
        // pin either limit would delete them.
        const auto id = addText("last year " + std::to_string(i), now.addingSeconds(-365 * day - i));
        repository.setPinned(id, true);
    }
    repository.prune(500, 30, now);
    EXPECT_EQ(rowCount("pinned = 1"), 10);
    // The unpinned rows all lie within the last ten minutes, so the age limit spares them and the
    // count alone removes 100.
    EXPECT_EQ(rowCount("pinned = 0"), 500);
    // The oldest kept unpinned row is "today 499".
    EXPECT_EQ(rowCount("pinned = 0 AND last_used < " + std::to_string(now.secondsSince1970 - 499)), 0);
}

TEST_F(ClipboardRepositoryTest, PruningByAgeAndCountFollowsTheLimits) {
    struct Case {
        const char* name;
        std::int64_t maxItems;
        std::int64_t maxDays;
        std::vector<std::string> kept;
    };
    // The two limits treat zero differently. A negative count means no limit, while a count of 0
    // keeps no unpinned row; for days, both 0 and negative numbers switch the limit off.
    const std::vector<Case> cases{
        {"seven days: a row exactly at the cut-off stays", -1, 7, {"pinned old", "new", "exactly 7 days"}},
        {"no age limit with 0 days", -1, 0, {"pinned old", "new", "exactly 7 days", "7 days and 1 s"}},
        {"no age limit with negative days",
         -1,
         -3,
         {"pinned old", "new", "exactly 7 days", "7 days and 1 s"}},
        {"count 0 deletes every unpinned row", 0, 0, {"pinned old"}},
        {"count 1 keeps the newest", 1, 0, {"pinned old", "new"}},
        {"both limits", 1, 7, {"pinned old", "new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes pinned rows too, so each case starts from an empty table.
        repository.deleteAll();
        addText("new", now);
        // This row and the next lie on either side of the cut-off for 7 days: a row as old as the
        // limit stays, and one second more deletes it.
        addText("exactly 7 days", now.addingSeconds(-7 * day));
        addText("7 days and 1 s", now.addingSeconds(-7 * day - 1));
        repository.setPinned(addText("pinned old", now.addingSeconds(-1000 * day)), true);

        repository.prune(c.maxItems, c.maxDays, now);
        EXPECT_EQ(previewTexts(), c.kept);
    }
}

TEST_F(ClipboardRepositoryTest, RowsThatDoNotOpenAreLeftOutButStayUntilDeleted) {
    // Works on the same table with another key, like a row left over from before a key was
    // replaced.
    const ClipboardRepository foreign{database.dbQueue(), ClipboardCrypto(ClipboardCrypto::newKey())};
    const auto foreignId =
        foreign.add(text("from an old key"), ClipboardPreview("from an old key"), std::nullopt, now);
    const auto unknownKindId = addText("odd kind", now);
    // Kind names are case-sensitive, so "Text" names no kind and the row cannot be listed.
    exec("UPDATE clipboard_items SET kind = 'Text' WHERE id = " + std::to_string(unknownKindId));
    const auto damagedId = addText("damaged", now);
    // A single byte is too short to hold a nonce and a tag, so the preview cannot be opened.
    exec("UPDATE clipboard_items SET preview = X'00' WHERE id = " + std::to_string(damagedId));
    // One second older than the three unreadable rows, which matters for the pruning below.
    const auto goodId = addText("good", now.addingSeconds(-1));

    const auto items = repository.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, goodId);
    EXPECT_EQ(rowCount(), 4);
    // Asking for such a row by its id is an error, while the list passes over it. The caller can
    // so tell an unreadable item from a missing one.
    EXPECT_THROW(repository.content(foreignId), ClipboardError);

    // Rows left out still count for pruning.
    repository.prune(2, 0, now);
    // The two rows kept are among the three newest, none of which can be listed. The good row was
    // the oldest and is gone.
    EXPECT_EQ(rowCount(), 2);

    repository.deleteAll();
    EXPECT_EQ(rowCount(), 0);
    // Ids are never reused.
    EXPECT_GT(addText("after", now), goodId);
}

TEST_F(ClipboardRepositoryTest, AnItemThatCannotBeSealedWritesNothing) {
    // The second call has a sound content and a bad preview, so nothing may be written until both
    // are sealed.
    EXPECT_THROW(repository.add(text("bad \xFF"), ClipboardPreview("ok"), std::nullopt, now), ClipboardError);
    EXPECT_THROW(repository.add(text("ok"), ClipboardPreview("bad \xFF"), std::nullopt, now), ClipboardError);
    EXPECT_EQ(rowCount(), 0);
    // Other items are unharmed.
    addText("fine", now);
    EXPECT_EQ(previewTexts(), std::vector<std::string>{"fine"});
}

TEST_F(ClipboardRepositoryTest, AnItemTooLargeForTheDatabaseFailsAloneAndLosesNothing) {
    const auto kept = addText("kept", now);
    // The connection's largest value, lowered so that the test needs no gigabyte of content.
    database.dbQueue()->read(
        [](SQLite::Database& db) { sqlite3_limit(db.getHandle(), SQLITE_LIMIT_LENGTH, 4096); });

    // In Base64 the 8000 bytes grow to 10,668 characters, well above the lowered limit of 4096.
    // Sealing succeeds and the insert fails, hence a DatabaseError and not a ClipboardError.
    const ClipboardContent huge{.png = ClipboardBytes(8000, 0x42)};
    EXPECT_THROW(repository.add(huge, ClipboardPreview("8000 bytes"), std::nullopt, now.addingSeconds(1)),
                 DatabaseError);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(previewTexts(), std::vector<std::string>{"kept"});
    EXPECT_EQ(repository.content(kept), text("kept"));
    // The next item of a sound size is recorded as usual.
    addText("after", now.addingSeconds(2));
    EXPECT_EQ(previewTexts(), (std::vector<std::string>{"after", "kept"}));
}

TEST_F(ClipboardRepositoryTest, DeletedContentDoesNotLingerInTheFile) {
    // A fixed pattern is enough, because the file is searched for a piece of the sealed blob and
    // not for these letters, which are encrypted before they are stored.
    const std::string marker(600, 'Q');
    const auto id = repository.add(ClipboardContent{.png = ClipboardBytes(marker.begin(), marker.end())},
                                   ClipboardPreview("picture"), std::nullopt, now);
    addText("stays", now);
    const auto sealed = database.dbQueue()->read([id](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT content FROM clipboard_items WHERE id = ?");
        query.bind(1, static_cast<std::int64_t>(id));
        EXPECT_TRUE(query.executeStep());
        return query.getColumn(0).getString();
    });
    // 64 bytes from inside the ciphertext are as good as random, so finding them elsewhere in the
    // file by chance is out of the question.
    const std::string probe = sealed.substr(100, 64);
    // The piece must be in the file before the deletion, or its absence afterwards would prove
    // nothing.
    ASSERT_NE(fileBytes().find(probe), std::string::npos);

    repository.deleteItem(id);
    EXPECT_EQ(fileBytes().find(probe), std::string::npos);
    EXPECT_EQ(previewTexts(), std::vector<std::string>{"stays"});
}

TEST_F(ClipboardRepositoryTest, DeleteAllRebuildsTheFileSmaller) {
    // Each picture is filled with a different byte value, which gives 50 identities and so 50
    // rows. Equal pictures would only refresh one row.
    for (int i = 0; i < 50; ++i)
        repository.add(ClipboardContent{.png = ClipboardBytes(4096, static_cast<std::uint8_t>(i))},
                       ClipboardPreview("p"), std::nullopt, now.addingSeconds(i));
    const auto before = std::filesystem::file_size(directory.databasePath());
    repository.deleteAll();
    // SQLite by default keeps the pages of deleted rows in the file for later use, so plain
    // deletion would leave the size as it was. The drop to under a quarter shows that the file was
    // rebuilt.
    EXPECT_LT(std::filesystem::file_size(directory.databasePath()), before / 4);
    EXPECT_TRUE(repository.items().empty());
}

TEST_F(ClipboardRepositoryTest, DatabaseFailuresPassThrough) {
    addText("x", now);
    // Closed under the repository, so that reading and writing both fail in the database layer and
    // not in sealing or opening.
    database.dbQueue()->close();
    EXPECT_THROW(repository.items(), DatabaseError);
    EXPECT_THROW(addText("y", now), DatabaseError);
}

// A feature meets the repository's failures as values: the database's with SQLite's code, an item
// that cannot be sealed or opened with the item's own words; a programming error still throws.
TEST_F(ClipboardRepositoryTest, AttemptHandsBackTheDatabasesAndTheItemsFailuresAsValues) {
    const auto kept = addText("kept", now);
    // A call that succeeds hands back its result inside the outcome, which is tested before it is
    // read.
    const auto recorded = attemptClipboard(
        [&] { return repository.record(text("new"), ClipboardPreview("new"), std::nullopt, now); });
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(recorded->isNew);
    const auto opened = attemptClipboard([&] { return repository.content(kept); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, text("kept"));

    const ClipboardRepository foreign{database.dbQueue(), ClipboardCrypto(ClipboardCrypto::newKey())};
    const auto foreignId = foreign.add(text("old key"), ClipboardPreview("old key"), std::nullopt, now);
    // A second connection to the same file with the same crypto, so the write below can fail only
    // because the file was opened for reading.
    const ClipboardRepository onReadOnly{DatabaseQueue::openReadOnly(directory.databasePath()),
                                         repository.crypto};
    struct Case {
        const char* name;
        std::function<void()> call;
        ClipboardFailure kind;
        const char* text;
    };
    // A failure of the item carries the code 0, because SQLite had no part in it, while one from
    // the database carries SQLite's own code. Only a part of the message is compared, so the
    // wording around it may change.
    const Case cases[] = {
        {"a row sealed under another key", [&] { (void)repository.content(foreignId); },
         {ClipboardFailure::Source::item, 0}, "The clipboard item could not be opened"},
        {"content that is not valid text",
         [&] { repository.add(text("bad \xFF"), ClipboardPreview("ok"), std::nullopt, now); },
         {ClipboardFailure::Source::item, 0}, "The clipboard item could not be stored"},
        {"a write to a file opened for reading",
         [&] { onReadOnly.add(text("refused"), ClipboardPreview("refused"), std::nullopt, now); },
         {ClipboardFailure::Source::database, 8 /* SQLITE_READONLY */}, "readonly"},
    };
    for (const Case& c : cases) {
        // These calls return nothing, so the outcome says only whether they failed and how.
        const Done<ClipboardFailure> outcome = attemptClipboard(c.call);
        ASSERT_FALSE(outcome) << c.name;
        EXPECT_EQ(outcome.kind(), c.kind) << c.name;
        EXPECT_NE(outcome.text().find(c.text), std::string::npos) << c.name << ": " << outcome.text();
    }
    // The three rows are "kept", "new" and the one written with the other key.
    EXPECT_EQ(rowCount(), 3) << "no failed write left a row";

    // Only clipboard and database failures are turned into values. Catching everything would hide
    // mistakes in the calling code.
    EXPECT_THROW((void)attemptClipboard([]() -> int { throw std::logic_error("a bug"); }), std::logic_error);
}

// What a list kept in memory needs to follow the table: whether a copy made a row, whether a
// change found its row, and which rows pruning deleted.
TEST_F(ClipboardRepositoryTest, ChangesTellWhatTheyDidToTheRows) {
    const auto first = repository.record(text("one"), ClipboardPreview("one"), std::nullopt, now);
    EXPECT_TRUE(first.isNew);
    // The same text gives the same id and reports that no row was made, although the time and
    // source were changed.
    EXPECT_EQ(repository.record(text("one"), ClipboardPreview("one"), "org.example.Editor", now.addingSeconds(1)),
              (ClipboardRepository::Recorded{first.id, false}));

    EXPECT_TRUE(repository.markUsed(first.id, now.addingSeconds(2)));
    EXPECT_TRUE(repository.setPinned(first.id, true));
    EXPECT_FALSE(repository.markUsed(first.id + 1, now));
    EXPECT_FALSE(repository.setPinned(first.id + 1, true));
    EXPECT_FALSE(repository.deleteItem(first.id + 1));
    EXPECT_TRUE(repository.deleteItem(first.id));
    // The row went with the call before, so the second deletion finds nothing and says so.
    EXPECT_FALSE(repository.deleteItem(first.id));
}

TEST_F(ClipboardRepositoryTest, PruningReportsExactlyTheRowsItDeleted) {
    struct Case {
        const char* name;
        std::int64_t maxItems;
        std::int64_t maxDays;
    };
    // With both limits at 1 item and 7 days, "newer" and the pinned row stay and the other three
    // must be reported. The case that deletes nothing must report an empty list, not the rows it
    // looked at.
    const std::vector<Case> cases{
        {"by age", -1, 7}, {"by count", 2, 0}, {"both", 1, 7}, {"nothing", -1, 0}, {"every unpinned row", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        repository.deleteAll();
        addText("new", now);
        addText("newer", now.addingSeconds(1));
        addText("exactly 7 days", now.addingSeconds(-7 * day));
        addText("7 days and 1 s", now.addingSeconds(-7 * day - 1));
        repository.setPinned(addText("pinned old", now.addingSeconds(-1000 * day)), true);
        std::vector<std::int64_t> before;
        // The list shows only rows that can be opened. All rows here are sealed with this
        // repository's key, so it matches the table.
        for (const auto& item : repository.items())
            before.push_back(item.id);

        auto deleted = repository.pruneReportingDeleted(c.maxItems, c.maxDays, now);
        std::vector<std::int64_t> after;
        for (const auto& item : repository.items())
            after.push_back(item.id);
        std::vector<std::int64_t> gone;
        // set_difference needs both ranges sorted by the same order, while the list comes sorted
        // by pin and time.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
        // The order of the reported ids is left open, so they are sorted before the comparison. A
        // row reported twice would still fail it, because the difference holds each id once.
        std::sort(deleted.begin(), deleted.end());
        EXPECT_EQ(deleted, gone);
    }
}
