/*
 * Checks which tiles the window switcher shows, in what order, and how its cursor moves over them.
 * The list is made from window records, the active desktop, the ranked applications, the recently
 * used window ids and an optional set of shown desktops. Windows are filtered and sorted first,
 * then applications without a qualifying window follow as tiles of their own. The cursor knows
 * only the number of tiles, so it is tested apart from the list.
 */
#include "CorvellaCore/Switcher/SwitcherList.h"
#include "CorvellaCore/Switcher/SwitcherSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvella;

namespace {

constexpr std::uint64_t active = 1;
constexpr std::uint64_t other = 2;

// The defaults describe a window that qualifies, so a test spells out only what it varies. An
// empty title is replaced by "window <id>", so a window that really has no title must be built
// without this helper.
WindowRecord window(std::uint32_t id, std::int32_t pid, std::vector<std::uint64_t> spaces = {active},
                    WindowSize size = {800, 600}, std::string title = "") {
    return {id, pid, title.empty() ? "window " + std::to_string(id) : title, size, std::move(spaces)};
}

// The tiles as their ids, so a whole order reads in one assertion.
std::vector<std::string> ids(const std::vector<SwitcherItem>& items) {
    std::vector<std::string> result;
    for (const SwitcherItem& item : items)
        result.push_back(item.id());
    return result;
}

// The position in this list is the application's rank: A before B before C.
const std::vector<SwitcherList::App> abc{{100, "A"}, {200, "B"}, {300, "C"}};

} // namespace

TEST(SwitcherListTest, NothingGivesNoTiles) {
    EXPECT_TRUE(SwitcherList::make({}, active, {}, {}, std::nullopt).empty());
}

// Only window 4 passes: 60 by 40 is the smallest accepted size, with both limits included. Window
// 2 is on no desktop, window 3 belongs to an unlisted process, and a NaN side counts as too small.
TEST(SwitcherListTest, OnlyWindowsOfListedAppsOnADesktopAndLargeEnoughQualify) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<WindowRecord> windows{
        window(1, 100, {active}, {59.5, 300}),
        window(2, 100, {}),
        window(3, 999),
        window(4, 100, {active}, {60, 40}),
        window(5, 100, {active}, {nan, 300}),
        window(6, 100, {active}, {300, nan}),
        window(7, 100, {active}, {300, 39.99}),
    };
    EXPECT_EQ(ids(SwitcherList::make(windows, active, {{100, "A"}}, {}, std::nullopt)),
              (std::vector<std::string>{"w4"}));
}

TEST(SwitcherListTest, TilesFollowRecencyThenActiveDesktopThenAppRank) {
    // Window 4 of B on the active desktop, 9 of C elsewhere, 5 of A elsewhere, 6 of A on the active desktop.
    const std::vector<WindowRecord> windows{window(4, 200, {active}), window(9, 300, {other}),
                                            window(5, 100, {other}), window(6, 100, {active})};
    // Window 9 leads through recency although it is on another desktop. On the active desktop 4
    // stays before 6 as in the input, even though A outranks B, because rank is not used there.
    // Window 5 comes last.
    EXPECT_EQ(ids(SwitcherList::make(windows, active, abc, {9}, std::nullopt)),
              (std::vector<std::string>{"w9", "w4", "w6", "w5"}));

    const std::vector<WindowRecord> onActive{window(3, 100), window(5, 100), window(7, 100)};
    // Recency order 7, 3 overrides the input order, and 5, which is not in it, follows. B and C
    // have no windows and end the list as application tiles in rank order.
    EXPECT_EQ(ids(SwitcherList::make(onActive, active, abc, {7, 3}, std::nullopt)),
              (std::vector<std::string>{"w7", "w3", "w5", "a200", "a300"}));

    // Off the active desktop the application's rank decides; one application's windows keep list order.
    const std::vector<WindowRecord> offActive{window(1, 300, {other}), window(2, 100, {other}),
                                              window(3, 300, {other}), window(4, 100, {other})};
    EXPECT_EQ(ids(SwitcherList::make(offActive, active, abc, {}, std::nullopt)),
              (std::vector<std::string>{"w2", "w4", "w1", "w3", "a200"}));
}

TEST(SwitcherListTest, TitlesFallBackToTheAppNameAndLookupsKeepTheFirstEntry) {
    const std::vector<SwitcherList::App> apps{{100, "First"}, {200, "B"}, {100, "Second"}};
    const std::vector<WindowRecord> windows{{8, 100, "", {800, 600}, {other}}, window(9, 200, {active})};
    // Both lookups hold a duplicate. If the later entry won, window 9 would rank behind 8 and
    // process 100 would be named "Second".
    const auto items = SwitcherList::make(windows, active, apps, {9, 8, 9}, std::nullopt);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (SwitcherItem{SwitcherItem::Kind::window(9), 200, "window 9", true}));
    EXPECT_EQ(items[1], (SwitcherItem{SwitcherItem::Kind::window(8), 100, "First", false}));
}

TEST(SwitcherListTest, ShownDesktopsFilterWindowsButNotTheAppTiles) {
    // A has a window only on a desktop not shown: no tile at all. B has nothing that qualifies: an
    // app tile after the window tiles. C has a window on a shown desktop.
    const std::vector<WindowRecord> windows{window(1, 100, {other}), window(2, 200, {active}, {10, 10}),
                                            window(3, 300, {active, other})};
    // A gets no application tile because it does have a qualifying window, merely a hidden one.
    // The 10 by 10 window of B fails on size, so B counts as having none.
    EXPECT_EQ(ids(SwitcherList::make(windows, active, abc, {}, std::unordered_set<std::uint64_t>{active})),
              (std::vector<std::string>{"w3", "a200"}));
    // An empty set hides all windows, whereas nullopt means no filtering at all.
    EXPECT_EQ(ids(SwitcherList::make(windows, active, abc, {}, std::unordered_set<std::uint64_t>{})),
              (std::vector<std::string>{"a200"}));
    const auto items = SwitcherList::make({}, active, {{42, "Lone"}}, {}, std::nullopt);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (SwitcherItem{SwitcherItem::Kind::app(), 42, "Lone", false}));
}

// Starting on the second tile means that opening the switcher and confirming at once goes to the
// previous window. With zero or one tile there is no second, so the index stays at 0 and moving
// has no effect.
TEST(SwitcherSelectionTest, CursorStartsOnTheSecondTileAndWraps) {
    struct Case {
        int count;
        int start;
        int afterNext;
        int afterPrevious;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 0}, Case{2, 1, 0, 0}, Case{3, 1, 2, 0}}) {
        SwitcherSelection selection(c.count);
        EXPECT_EQ(selection.index, c.start) << c.count;
        // Each direction moves its own copy, so both steps are measured from the starting
        // position.
        SwitcherSelection forward = selection;
        forward.next();
        EXPECT_EQ(forward.index, c.afterNext) << c.count;
        SwitcherSelection backward = selection;
        backward.previous();
        EXPECT_EQ(backward.index, c.afterPrevious) << c.count;
    }
    SwitcherSelection three(3);
    three.next();
    three.next();
    EXPECT_EQ(three.index, 0);
    three.previous();
    EXPECT_EQ(three.index, 2);
    // An index outside 0 to 2 is ignored, not clamped or wrapped, so the cursor stays where the
    // last valid move put it.
    for (int outside : {-1, 3, 100})
        three.select(outside);
    EXPECT_EQ(three.index, 2);
    three.select(0);
    EXPECT_EQ(three.index, 0);
}
