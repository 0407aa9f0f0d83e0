/*
 * Checks the logic behind a table of processes and applications: filtering by name, ordering by a
 * chosen column, changing the order on a header click, and deciding whether a row may be
 * signalled. filteredSorted() takes both kinds of row together with a ProcessSort, and clicked()
 * produces the next ProcessSort from the current one. The tests compare ids only, since those show
 * both which rows remain and their order.
 */
#include "CorvellaCore/System/ProcessTable.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

std::vector<std::int32_t> pids(const std::vector<ProcessUsage>& rows) {
    std::vector<std::int32_t> ids;
    for (const ProcessUsage& row : rows)
        ids.push_back(row.pid);
    return ids;
}

std::vector<std::int32_t> ids(const std::vector<AppUsage>& rows) {
    std::vector<std::int32_t> list;
    for (const AppUsage& row : rows)
        list.push_back(row.id);
    return list;
}

// The figures contain ties on purpose: 300 and 45 share 2.0 for the processor, 12 and 7 share 300
// for memory.
const std::vector<ProcessUsage> processes{
    {300, "bash", 2.0, 10}, {12, "Xorg", 8.0, 300}, {45, "python3", 2.0, 90}, {7, "my tool", 0.5, 300}};

TEST(ProcessTableTests, SortTable) {
    struct Case {
        ProcessSort sort;
        std::vector<std::int32_t> order;
    };
    // Ascending order keeps tied rows as listed, so 300 comes before 45. Names compare without
    // regard to case: bash, my tool, python3, Xorg, where plain byte order would put Xorg first.
    const std::vector<Case> cases{
        {{ProcessSortKey::cpu, true}, {7, 300, 45, 12}},
        // Descending is the exact reverse, so equal figures come in reverse model order.
        {{ProcessSortKey::cpu, false}, {12, 45, 300, 7}},
        {{ProcessSortKey::memory, true}, {300, 45, 12, 7}},
        {{ProcessSortKey::memory, false}, {7, 12, 45, 300}},
        {{ProcessSortKey::status, true}, {7, 12, 45, 300}},
        {{ProcessSortKey::name, true}, {300, 7, 45, 12}},
        {{ProcessSortKey::name, false}, {12, 45, 7, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pids(ProcessTable::filteredSorted(processes, "", c.sort)), c.order)
            << static_cast<int>(c.sort.key) << " " << c.sort.ascending;
}

TEST(ProcessTableTests, ApplicationsSortByStateText) {
    std::vector<AppUsage> apps(3);
    apps[0] = {1, "Hidden One", "", 1, 1, 1, AppRunState::hidden, std::nullopt};
    apps[1] = {2, "Active One", "", 1, 1, 1, AppRunState::active, std::nullopt};
    apps[2] = {3, "Background One", "", 1, 1, 1, AppRunState::background, std::nullopt};
    // The states sort as words, Active, Background, Hidden, which gives 2, 3, 1.
    EXPECT_EQ(ids(ProcessTable::filteredSorted(apps, "", {ProcessSortKey::status, true})),
              (std::vector<std::int32_t>{2, 3, 1}));
    EXPECT_EQ(ids(ProcessTable::filteredSorted(apps, "one", {ProcessSortKey::name, false})),
              (std::vector<std::int32_t>{1, 3, 2}));
}

TEST(ProcessTableTests, HeaderClicksFlipOrStartDescending) {
    // clicked() returns a new value, so the result has to be assigned. A click on the current
    // column flips the direction; a click on another starts descending, even after an ascending
    // sort.
    ProcessSort sort;
    sort = sort.clicked(ProcessSortKey::memory);
    EXPECT_EQ(sort, (ProcessSort{ProcessSortKey::memory, false}));
    sort = sort.clicked(ProcessSortKey::memory);
    EXPECT_EQ(sort, (ProcessSort{ProcessSortKey::memory, true}));
    sort = sort.clicked(ProcessSortKey::name);
    EXPECT_EQ(sort, (ProcessSort{ProcessSortKey::name, false}));
}

TEST(ProcessTableTests, FilterSearchesNamesOnlyAsTyped) {
    EXPECT_EQ(pids(ProcessTable::filteredSorted(processes, "XOR", {ProcessSortKey::cpu, true})),
              (std::vector<std::int32_t>{12}));
    // Digits of a pid never match; "3" is in "python3" only.
    EXPECT_EQ(pids(ProcessTable::filteredSorted(processes, "3", {ProcessSortKey::cpu, true})),
              (std::vector<std::int32_t>{45}));
    // The filter is not trimmed: one space finds the name my tool, and two spaces find nothing.
    EXPECT_EQ(pids(ProcessTable::filteredSorted(processes, " ", {ProcessSortKey::cpu, true})),
              (std::vector<std::int32_t>{7}));
    EXPECT_TRUE(ProcessTable::filteredSorted(processes, "  ", {ProcessSortKey::cpu, true}).empty());
    // Case is ignored beyond ASCII too, and part of a name is enough.
    EXPECT_TRUE(ProcessTable::nameMatches("Éditeur", "éDIT"));
}

// Ids 0 and 1 and the caller's own id are refused whatever the name. The name loginwindow is
// refused in exactly this spelling, so LoginWindow under the same id is allowed.
TEST(ProcessTableTests, SignalEntriesAreOffForProtectedProcesses) {
    const std::int32_t own = 4242;
    EXPECT_FALSE(ProcessTable::canSignal(0, "kernel", own));
    EXPECT_FALSE(ProcessTable::canSignal(1, "init", own));
    EXPECT_FALSE(ProcessTable::canSignal(own, "corvella", own));
    EXPECT_FALSE(ProcessTable::canSignal(500, "loginwindow", own));
    EXPECT_TRUE(ProcessTable::canSignal(500, "LoginWindow", own));
    EXPECT_TRUE(ProcessTable::canSignal(2, "kthreadd", own));
}

} // namespace
} // namespace corvella
