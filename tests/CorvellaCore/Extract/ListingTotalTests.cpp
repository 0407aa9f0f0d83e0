#include "CorvellaCore/Extract/ListingTotal.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace corvella;

namespace {

std::optional<std::uint64_t> totalOf(const std::string& listing) {
    ListingTotal total;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        total.addLine(line);
    return total.total();
}

TEST(ListingTotalTest, AddsTheEntriesSizesOnly) {
    const std::string head = "Listing archive: a.zip\n\n--\nPath = a.zip\nType = zip\nPhysical Size = 303\n"
                             "Size = 999\n\n";
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        // The archive's own sizes before the dashes never count.
        {head + "----------\nPath = a/b.txt\nFolder = -\nSize = 5\nPacked Size = 5\n\n"
                "Path = c.txt\nSize = 100\r\nPacked Size = 100\n",
         105},
        // A folder without a size counts as nothing; an archive of folders only holds 0 bytes.
        {head + "----------\nPath = d\nFolder = +\nSize = \n", 0},
        // No entries section: nothing is known.
        {head, std::nullopt},
        {"", std::nullopt},
        // A size that is no number makes the total unknown.
        {head + "----------\nPath = x\nSize = 12 KB\n", std::nullopt},
        {head + "----------\nPath = x\nSize = -1\n", std::nullopt},
        // Sizes that overflow stay at the largest value rather than wrapping round to a small one.
        {head + "----------\nSize = 18446744073709551615\nSize = 2\n", UINT64_MAX},
    };
    for (const auto& [listing, expected] : cases)
        EXPECT_EQ(totalOf(listing), expected) << listing;
}

// Each entry's block begins with its path; the archive's own block before the dashes is none.
TEST(ListingTotalTest, CountsTheEntriesFoldersAndEmptyFilesAmongThem) {
    ListingTotal total;
    std::istringstream lines("Path = a.7z\nType = 7z\n\n----------\nPath = d\nFolder = +\nSize = \n\n"
                             "Path = d/empty\nSize = 0\n\nPath = d/e.txt\r\nSize = 5\n");
    for (std::string line; std::getline(lines, line);)
        total.addLine(line);
    EXPECT_EQ(total.entries(), 3u);
    EXPECT_EQ(total.total(), 5u);
}

// An archive that holds only what the extraction leaves out lists nothing to place, so a run that
// placed nothing from it is no failure.
TEST(ListingTotalTest, LeavesOutWhatTheExtractionLeavesOut) {
    const std::pair<std::string, std::uint64_t> cases[] = {
        {"Path = .DS_Store\nPath = __MACOSX\nPath = __MACOSX/._a.txt\nPath = d/.DS_Store\n", 0},
        {"Path = __MACOSX/d/x\nPath = d/.DS_Store/x\nPath = a.txt\nPath = .DS_Store.txt\nPath = x__MACOSX\n",
         3},
    };
    for (const auto& [entries, expected] : cases) {
        ListingTotal total;
        std::istringstream lines("Path = a.zip\n----------\n" + entries);
        for (std::string line; std::getline(lines, line);)
            total.addLine(line);
        EXPECT_EQ(total.entries(), expected) << entries;
    }
}

} // namespace
