/*
 * Checks how one file name and a listing of its folder become a volume set: the part to open
 * first, the parts present in order, and a flag. The listing is passed in as plain strings, so no
 * test needs files on disk. The first table covers the naming schemes, gaps in a set and an empty
 * listing. The second test covers listings where letter case is all that separates two sets.
 */
#include "CorvellaCore/Extract/ArchiveVolumes.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

// One lookup: the name asked for, the folder's listing, and the set that must come out.
struct ResolveCase {
    const char* name;
    std::vector<std::string> siblings;
    ArchiveVolumes expected;
};

TEST(ArchiveVolumesTest, ResolvesSetsFromTheFolderListing) {
    // Listings are partly out of order on purpose, as parts must come back by number: disk.7z.001,
    // .003, .002 gives 001, 002, 003. The first part is named even when it is absent, with the
    // digits' width kept, so Movie.part02.rar leads to Movie.part01.rar. The flag is true just for
    // the sets numbered like .001. Case is ignored where one set matches, so movie.PART3.RAR joins
    // Movie.
    const ResolveCase cases[] = {
        {"Movie.part2.rar",
         {"Movie.part1.rar", "Movie.part2.rar", "movie.PART3.RAR", "Other.part1.rar"},
         {"Movie.part1.rar", {"Movie.part1.rar", "Movie.part2.rar", "movie.PART3.RAR"}, false}},
        {"Movie.part02.rar",
         {"Movie.part02.rar", "Movie.part03.rar"},
         {"Movie.part01.rar", {"Movie.part02.rar", "Movie.part03.rar"}, false}},
        {"x.part3.rar", {"x.part3.rar"}, {"x.part1.rar", {"x.part3.rar"}, false}},
        {"a.part1.part2.rar",
         {"a.part1.part2.rar", "a.part1.part1.rar", "a.part1.rar"},
         {"a.part1.part1.rar", {"a.part1.part1.rar", "a.part1.part2.rar"}, false}},
        {"disk.7z.003",
         {"disk.7z.001", "disk.7z.003", "disk.7z.002"},
         {"disk.7z.001", {"disk.7z.001", "disk.7z.002", "disk.7z.003"}, true}},
        {"old.r01", {"OLD.RAR", "old.r00", "old.r01"}, {"OLD.RAR", {"OLD.RAR", "old.r00", "old.r01"}, false}},
        {"old.rar", {"old.r00", "old.rar", "notes.txt"}, {"old.rar", {"old.rar", "old.r00"}, false}},
        {"pack.zip", {"pack.zip", "other.z01"}, {"pack.zip", {"pack.zip"}, false}},
        {"pack.z01", {"pack.z01"}, {"pack.zip", {"pack.z01"}, false}},
        {"notes.txt", {"notes.txt"}, {"notes.txt", {"notes.txt"}, false}},
        // An unlistable folder: sets resolve to their computed first part with no parts.
        {"Movie.part2.rar", {}, {"Movie.part1.rar", {}, false}},
        {"disk.7z.002", {}, {"disk.7z.001", {}, true}},
        {"old.r01", {}, {"old.r01", {"old.r01"}, false}},
        {"pack.zip", {}, {"pack.zip", {"pack.zip"}, false}},
    };
    for (const ResolveCase& c : cases)
        EXPECT_EQ(ArchiveVolumes::resolve(c.name, c.siblings), c.expected) << c.name;
}

TEST(ArchiveVolumesTest, TwoSetsThatDifferOnlyInCaseStayApart) {
    // A case-sensitive folder can hold two different sets whose names differ only in letter case;
    // merging them would later send the other set's parts away with this one.
    const std::vector<std::string> siblings{"Movie.part1.rar", "movie.part1.rar", "Movie.part2.rar",
                                            "movie.part2.rar"};
    // Part 1 and part 2 are each listed in two spellings here, so the spelling of the name asked
    // for picks the set.
    EXPECT_EQ(ArchiveVolumes::resolve("movie.part2.rar", siblings),
              (ArchiveVolumes{"movie.part1.rar", {"movie.part1.rar", "movie.part2.rar"}, false}));
    EXPECT_EQ(ArchiveVolumes::resolve("Movie.part1.rar", siblings),
              (ArchiveVolumes{"Movie.part1.rar", {"Movie.part1.rar", "Movie.part2.rar"}, false}));
    // A stray A.001 without a second part must not displace a.001 or join its set, even though it
    // has the same number.
    const std::vector<std::string> split{"a.001", "A.001", "a.002"};
    EXPECT_EQ(ArchiveVolumes::resolve("a.002", split), (ArchiveVolumes{"a.001", {"a.001", "a.002"}, true}));
}

} // namespace
