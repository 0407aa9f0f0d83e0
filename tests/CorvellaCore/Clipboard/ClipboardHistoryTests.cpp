/*
 * Tests the clipboard list kept in memory, which is changed in place instead of being read again
 * from the database. Pinned items stand first, then the latest use, and among equal times the
 * higher id. A folded text for searching goes with each item and must move and disappear together
 * with it. The first tests check search, placing and narrowing on small lists; the last one
 * applies the same random changes to a repository and to the list and compares the two after each
 * step.
 */
#include "CorvellaCore/Clipboard/ClipboardHistory.h"
#include "CorvellaCore/Clipboard/ClipboardRepository.h"
#include "CorvellaCore/Clipboard/ClipboardSearch.h"
#include "CorvellaCore/Data/AppDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace corvella;

namespace {

const Date epoch = Date::fromSecondsSince1970(1'750'000'000);

// The time is given in seconds after the epoch above, which keeps the expected orders easy to work
// out. Fields not named here keep their defaults.
ClipboardItem item(std::int64_t id, std::string text, double at = 0, bool pinned = false) {
    return ClipboardItem{.id = id,
                         .lastUsed = epoch.addingSeconds(at),
                         .isPinned = pinned,
                         .preview = ClipboardPreview::stored(std::move(text), std::nullopt)};
}

// Reduces a list to its ids, so a comparison checks order and membership at once.
std::vector<std::int64_t> ids(const std::vector<ClipboardItem>& items) {
    std::vector<std::int64_t> out;
    for (const auto& i : items)
        out.push_back(i.id);
    return out;
}

} // namespace

// The search over the folded previews finds exactly what folding at every search found, for
// items held from the start and for items that came in one by one.
TEST(ClipboardHistoryTest, SearchAgreesWithFoldingAtEverySearch) {
    // Written in the order the history keeps, latest use first, because the first history below
    // takes the list as it is.
    const std::vector<ClipboardItem> items{
        item(4, "r\xC3\xA9sum\xC3\xA9 of the w\xC3\xB6rld", 40), // résumé of the wörld
        item(3, "WORLD resume\xCC\x81", 30),                      // combining acute
        item(2, "Stra\xC3\x9F"
                "e and \xC4\xB0stanbul",
             20), // Straße and İstanbul
        item(1, "plain resume", 10),
    };
    ClipboardHistory loaded(items);
    ClipboardHistory added;
    // Placed from oldest to newest, so each item goes in at the front and pushes the others back.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        EXPECT_TRUE(added.place(*it));
    // An assertion that stops the test, since the positions worked out below index this list and
    // mean nothing if the order differs.
    ASSERT_EQ(added.items(), items);

    // The queries vary case, accents, white space and word order. The bytes E2 80 83 are an em
    // space, so a separator outside ASCII is covered too, and "sum esu" consists of pieces from
    // inside words.
    for (const char* query : {"", "  Resume \t WORLD\n", "R\xC3\x89SUM\xC3\x89", "strasse", "w\xC3\xB6",
                              "istanbul", "sum esu", "xyz", "resume\xE2\x80\x83plain"}) {
        SCOPED_TRACE(query);
        // The plain filter folds all texts anew and serves as the reference. The test proves
        // agreement with it, not that the folding itself is right.
        const auto expected = ClipboardSearch::filter(items, query);
        EXPECT_EQ(loaded.filter(query), expected);
        EXPECT_EQ(added.filter(query), expected);
        std::vector<std::size_t> positions;
        // Matches are reported as positions in the list, not as ids. Each item has its own id, so
        // the search for an equal item finds the right one.
        for (const auto& found : expected)
            positions.push_back(static_cast<std::size_t>(
                std::find(items.begin(), items.end(), found) - items.begin()));
        EXPECT_EQ(added.matching(query), positions);
    }
}

TEST(ClipboardHistoryTest, PlacingPutsEachItemWhereTheListOrdersIt) {
    ClipboardHistory history({item(9, "pinned new", 50, true), item(8, "pinned old", 5, true), item(7, "a", 40),
                              item(6, "b", 30), item(5, "c", 30), item(4, "d", 10)});
    struct Case {
        const char* what;
        ClipboardItem placed;
        std::vector<std::int64_t> expected;
    };
    // The cases build on one another: each starts from the list the one before it left, so they
    // cannot be reordered or run alone. In the second, id 4 moves from second 10 to 35 and lands
    // between id 7 at 40 and id 6 at 30. In the last, ids 11 and 4 share second 35, and the higher
    // id goes first.
    const std::vector<Case> cases{
        {"a new copy goes first after the pinned items", item(10, "e", 60), {9, 8, 10, 7, 6, 5, 4}},
        {"a copy used again moves up to its time", item(4, "d", 35), {9, 8, 10, 7, 4, 6, 5}},
        {"a pinned item goes among the pinned by its time", item(6, "b", 30, true), {9, 6, 8, 10, 7, 4, 5}},
        {"an unpinned item leaves them", item(9, "pinned new", 50), {6, 8, 10, 9, 7, 4, 5}},
        {"among equal times the newer row stands first", item(11, "f", 35), {6, 8, 10, 9, 7, 11, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(history.place(c.placed));
        EXPECT_EQ(ids(history.items()), c.expected);
        // Stops here when the item is not listed, because the next line follows the pointer.
        ASSERT_TRUE(history.find(c.placed.id));
        EXPECT_EQ(*history.find(c.placed.id), c.placed);
    }
    EXPECT_FALSE(history.place(item(11, "f", 35))) << "an item already in place changes nothing";

    // The folded text moves with its item.
    EXPECT_EQ(ids(history.filter("PINNED")), (std::vector<std::int64_t>{8, 9}));
    // Several ids go in one call, and the unlisted 404 does not disturb the other two. The result
    // tells whether the list changed, so 404 alone gives false.
    EXPECT_TRUE(history.remove(std::vector<std::int64_t>{8, 4, 404}));
    EXPECT_FALSE(history.remove(404));
    EXPECT_EQ(ids(history.items()), (std::vector<std::int64_t>{6, 10, 9, 7, 11, 5}));
    EXPECT_EQ(ids(history.filter("pinned")), std::vector<std::int64_t>{9});
    EXPECT_EQ(history.find(8), nullptr);
    // One id, from the middle: the folded texts after it move up with their items.
    EXPECT_TRUE(history.remove(std::vector<std::int64_t>{10}));
    EXPECT_EQ(ids(history.items()), (std::vector<std::int64_t>{6, 9, 7, 11, 5}));
    // Item 11 stood behind the removed row. Had the folded texts not moved up with the items, "f"
    // would now find a neighbour.
    EXPECT_EQ(ids(history.filter("f")), std::vector<std::int64_t>{11});
    EXPECT_EQ(ids(history.filter("pinned")), std::vector<std::int64_t>{9});
}

// A query that narrows an earlier one finds among the earlier one's matches exactly what it finds
// in the whole history.
TEST(ClipboardHistoryTest, AQueryThatNarrowsAnotherMatchesAmongItsMatches) {
    std::vector<ClipboardItem> items;
    // A fixed seed gives the same run of numbers each time, so a failure can be repeated.
    std::mt19937 random(5);
    // The words overlap on purpose: "in" also occurs in "invoice", "inventory" and "tin", so
    // longer queries drop some matches and keep others.
    const std::vector<std::string> words{"invoice", "in", "inventory", "r\xC3\xA9sum\xC3\xA9", "note", "tin"};
    // The id doubles as the time and counts down, which puts the list in its required order from
    // the start.
    for (int id = 40; id > 0; --id)
        items.push_back(item(id, words[random() % words.size()] + " " + words[random() % words.size()], id));
    const ClipboardHistory history(items);
    // Each row is typed from left to right, and each query must narrow the one before it.
    const std::vector<std::vector<const char*>> typings{
        {"", "i", "in", "inv", "invo", "invoice", "invoice no", "invoice note"},
        {"t", "ti", "tin"},
        {"res", "RESUME", "resume in"},
    };
    for (const auto& typing : typings) {
        for (std::size_t step = 1; step < typing.size(); ++step) {
            SCOPED_TRACE(std::string(typing[step - 1]) + " then " + typing[step]);
            // This is the precondition for searching among earlier matches: if the new query could
            // match more than the old one, the candidates would lack some results.
            ASSERT_TRUE(ClipboardSearch::narrows(ClipboardSearch::foldedWords(typing[step - 1]),
                                                 ClipboardSearch::foldedWords(typing[step])));
            EXPECT_EQ(history.matchingAmong(typing[step], history.matching(typing[step - 1])),
                      history.matching(typing[step]));
        }
    }
    // Guards against an empty success: the comparisons above would also hold if nothing matched or
    // nothing was ever dropped.
    EXPECT_FALSE(history.matching("invoice").empty());
    EXPECT_LT(history.matching("invoice").size(), history.matching("in").size());
    EXPECT_EQ(history.matchingAmong("", {1, 3}), (std::vector<std::size_t>{1, 3}))
        << "a query without words keeps every candidate";
}


// The list changed in place stays the list the database gives, through a long run of copies
// (many of the same texts, some at the same second), uses, pins, deletions and pruning.
TEST(ClipboardHistoryTest, ChangedInPlaceItStaysTheListTheDatabaseGives) {
    const ClipboardRepository repository{AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue(),
                                         ClipboardCrypto(ClipboardCrypto::newKey())};
    ClipboardHistory history;
    std::mt19937 random(17);
    double seconds = 0;
    for (int step = 0; step < 400; ++step) {
        if (random() % 3 != 0)
            seconds += 1; // otherwise at the same second as the step before
        const Date at = epoch.addingSeconds(seconds);
        const auto& items = history.items();
        // Must run before the step changes the list, since it picks from the live items. The
        // fallback 999 names no row, because 400 steps can add at most 400.
        const auto someId = [&]() -> std::int64_t {
            return items.empty() ? 999 : items[random() % items.size()].id;
        };
        switch (random() % 8) {
        case 0: { // pin or unpin
            const std::int64_t id = someId();
            // With an empty list this is null, and the pin is then asked for an id that has no
            // row. The repository answers false, so the pointer is not followed below.
            const ClipboardItem* listed = history.find(id);
            const bool pinned = !(listed && listed->isPinned);
            if (repository.setPinned(id, pinned)) {
                // A changed copy is placed rather than the listed item edited, so that the list
                // can move it to its new position.
                ClipboardItem changed = *listed;
                changed.isPinned = pinned;
                history.place(changed);
            }
            break;
        }
        case 1: { // used again
            const std::int64_t id = someId();
            if (repository.markUsed(id, at)) {
                ClipboardItem changed = *history.find(id);
                changed.lastUsed = at;
                history.place(changed);
            }
            break;
        }
        case 2: // deleted
            if (const std::int64_t id = someId(); repository.deleteItem(id))
                history.remove(id);
            break;
        default: { // copied, then pruned
            // Only 40 different texts against a limit of 12 unpinned rows: a copy may be new,
            // still listed, or back again after pruning removed it.
            const std::string text = "text " + std::to_string(random() % 40);
            const ClipboardContent content{.text = text};
            const ClipboardPreview preview(text);
            const auto recorded = repository.record(content, preview, std::nullopt, at);
            const ClipboardItem* known = history.find(recorded.id);
            // The list and the table must agree on whether the text was known before either answer
            // is used.
            ASSERT_EQ(known == nullptr, recorded.isNew);
            // A known item keeps its pin and preview and changes only its time. A new one is put
            // together here with the values the repository will list for its row.
            ClipboardItem copied = known ? *known
                                         : ClipboardItem{.id = recorded.id,
                                                         .kind = content.kind(),
                                                         .byteCount = content.byteCount(),
                                                         .preview = preview};
            copied.lastUsed = at;
            // Placed before the pruned ids are taken out. The other way round, a copy that pruning
            // removed at once would be put back.
            history.place(copied);
            history.remove(repository.pruneReportingDeleted(12, 0, at));
            break;
        }
        }
        // Compared after each step and stopped at the first difference, since all later steps
        // would build on a wrong list.
        ASSERT_EQ(history.items(), repository.items()) << "after step " << step;
    }
}
