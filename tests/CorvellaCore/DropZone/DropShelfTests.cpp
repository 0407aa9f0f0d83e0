/*
 * Tests the shelf of dropped items, an ordered list without duplicates and with a size limit. Item
 * equality comes first because adding, removing and replacing all depend on it to find what is
 * already held. Order is part of each expectation, since overflow takes items from the front.
 */
#include "CorvellaCore/DropZone/DropShelf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>

using namespace corvella;

namespace {

ShelfItem f(const std::string& path) {
    return ShelfItem::file(path);
}

// The upper bound is excluded: files(49, 52) gives /f49, /f50 and /f51.
std::vector<ShelfItem> files(int from, int to) {
    std::vector<ShelfItem> result;
    for (int i = from; i < to; ++i)
        result.push_back(f("/f" + std::to_string(i)));
    return result;
}

TEST(ShelfItemTest, EqualityFollowsKindAndCanonicalText) {
    const std::string composedName = "/tmp/caf\xC3\xA9";    // é precomposed
    const std::string decomposedName = "/tmp/cafe\xCC\x81"; // e + combining acute
    EXPECT_EQ(f(composedName), f(decomposedName));
    // Equal items must hash equally, or an unordered_set could keep both spellings of one name.
    EXPECT_EQ(ShelfItemHash{}(f(composedName)), ShelfItemHash{}(f(decomposedName)));
    EXPECT_NE(f("/a"), ShelfItem::plainText("/a"));
    EXPECT_NE(ShelfItem::link("/a"), ShelfItem::plainText("/a"));
    std::unordered_set<ShelfItem, ShelfItemHash> set{f(composedName), f(decomposedName), ShelfItem::plainText("/a"),
                                                     f("/a")};
    // Four items go in and three remain: the two spellings merge, while the file and the text "/a"
    // stay apart.
    EXPECT_EQ(set.size(), 3u);
}

TEST(DropShelfTest, AddSkipsDuplicatesWithoutMovingThem) {
    DropShelf shelf({f("/a"), f("/b")});
    // add returns the items pushed out by overflow, not the ones it skipped, so a duplicate gives
    // an empty result.
    EXPECT_TRUE(shelf.add({f("/a")}).empty());
    EXPECT_EQ(shelf.items(), (std::vector{f("/a"), f("/b")}));

    // A duplicate within one call is added once; a file and a text of the same characters both stay.
    shelf.add({f("/c"), ShelfItem::plainText("/c"), f("/c"), f("/b")});
    EXPECT_EQ(shelf.items(), (std::vector{f("/a"), f("/b"), f("/c"), ShelfItem::plainText("/c")}));
}

// 49 items plus 3 make 52, two over the limit of 50, so /f0 and /f1 fall off and are returned. The
// constructor applies the same limit, keeping the last 50 of 60.
TEST(DropShelfTest, OverflowFallsOffOldestFirst) {
    DropShelf shelf(files(0, 49));
    const auto fallen = shelf.add(files(49, 52));
    EXPECT_EQ(fallen, (std::vector{f("/f0"), f("/f1")}));
    EXPECT_EQ(shelf.size(), DropShelf::limit);
    EXPECT_EQ(shelf.items().front(), f("/f2"));
    EXPECT_EQ(shelf.items().back(), f("/f51"));

    const DropShelf sixty(files(0, 60));
    EXPECT_EQ(sixty.items(), files(10, 60));
}

// A replacement takes the old item's position unless it is already on the shelf. In that case the
// old item is just removed: replacing /a by /c leaves /b, /c, and replacing /b by itself drops /b.
// Removal also compares the kind, so the text "/a" does not remove the file "/a".
TEST(DropShelfTest, RemoveAndReplace) {
    struct Case {
        const char* name;
        std::vector<ShelfItem> start;
        std::function<void(DropShelf&)> change;
        std::vector<ShelfItem> expected;
    };
    const std::vector<ShelfItem> abc{f("/a"), f("/b"), f("/c")};
    const Case cases[] = {
        {"remove one", abc, [](DropShelf& s) { s.remove({f("/b")}); }, {f("/a"), f("/c")}},
        {"remove missing", abc, [](DropShelf& s) { s.remove({f("/x"), ShelfItem::plainText("/a")}); }, abc},
        {"remove nothing", abc, [](DropShelf& s) { s.remove({}); }, abc},
        {"remove several", abc, [](DropShelf& s) { s.remove({f("/c"), f("/a")}); }, {f("/b")}},
        {"replace in place", abc, [](DropShelf& s) { s.replace(f("/b"), f("/x")); }, {f("/a"), f("/x"), f("/c")}},
        {"replace missing", abc, [](DropShelf& s) { s.replace(f("/x"), f("/y")); }, abc},
        {"replace by held item", abc, [](DropShelf& s) { s.replace(f("/a"), f("/c")); }, {f("/b"), f("/c")}},
        {"replace by itself", abc, [](DropShelf& s) { s.replace(f("/b"), f("/b")); }, {f("/a"), f("/c")}},
    };
    for (const Case& c : cases) {
        // Each row starts from its own shelf, so one change cannot affect the next.
        DropShelf shelf(c.start);
        c.change(shelf);
        EXPECT_EQ(shelf.items(), c.expected) << c.name;
    }
}

} // namespace
