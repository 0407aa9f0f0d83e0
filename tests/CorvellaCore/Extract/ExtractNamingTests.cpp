/*
 * Checks the decisions made from file names alone: whether a name looks like an archive, whether a
 * tar lies inside, what folder to extract into, which free path to use, and which names are
 * staging folders. The tests are tables of names with their answers, and nothing touches the disk.
 * Even the check for taken paths is a function handed in by the caller. Many names sit just
 * outside a rule, to fix where it ends.
 */
#include "CorvellaCore/Extract/ExtractNaming.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvella;

namespace {

TEST(ExtractNamingTest, LooksLikeArchive) {
    for (const char* name : {"Photos.LHA", "report.7z.001", "data.r05", "x.Z01", "Backup.TGZ", "a.tar.zst",
                             "set.part3.rar", "disc.iso", "pack.zip"})
        EXPECT_TRUE(ExtractNaming::looksLikeArchive(name)) << name;
    // A suffix needs a name before it, so ".zip" and "zip" fail. Volume numbers need their full
    // width: "data.r5" is one digit short of "data.r05", and "report.7z.01" one short of
    // "report.7z.001".
    for (const char* name : {"song.mp3", ".zip", "notes.txt", "zip", "data.r5", "report.7z.01"})
        EXPECT_FALSE(ExtractNaming::looksLikeArchive(name)) << name;
}

TEST(ExtractNamingTest, HoldsTar) {
    // The expected answer is worked out from the name: true for each but "data.tar.gz.001", which
    // is a part of a split file.
    for (const char* name : {"a.tar.gz", "A.TGZ", "b.tar.bz2", "b.tbz2", "b.tbz", "c.tar.xz", "c.txz",
                             "d.tar.zst", "d.tzst", "data.tar.gz.001"})
        EXPECT_EQ(ExtractNaming::holdsTar(name), std::string(name) != "data.tar.gz.001") << name;
    // A compressed file that is no tar and a tar that is not compressed both give false.
    EXPECT_FALSE(ExtractNaming::holdsTar("notes.txt.gz"));
    EXPECT_FALSE(ExtractNaming::holdsTar("a.tar"));
}

TEST(ExtractNamingTest, FolderNames) {
    // Only the last volume suffix is cut, so "a.part1.part2.rar" gives "a.part1". Where cutting
    // would leave just dots, the full name is kept: "...zip" without ".zip" would be "..", the
    // parent folder.
    const std::pair<const char*, const char*> cases[] = {
        {"Set.part1.rar", "Set"},
        {"Pics.tgz", "Pics"},
        {"Pics.7z.001", "Pics"},
        {".zip", ".zip"},
        {"Backup.TAR.GZ", "Backup"},
        {"photos.zip.001", "photos"},
        {"Archive.old.zip", "Archive.old"},
        {"README", "README"},
        {"a.part1.part2.rar", "a.part1"},
        // Names that would otherwise give the destination itself or its parent.
        {"...zip", "...zip"},
        {"..zip", "..zip"},
        {"..part1.rar", "..part1.rar"},
        {"..tar.gz", "..tar.gz"},
        {"...001", "...001"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ExtractNaming::folderName(name), expected) << name;
}

TEST(ExtractNamingTest, UniquePathNeverReplacesAnything) {
    const std::set<std::string> taken{"/d/a.zip",       "/d/a 2.zip", "/d/notes.txt",
                                      "/d/Archive.old", "/d/README",  "/d/x.tar.gz"};
    // Stands in for the disk, answering from the fixed set above.
    const auto exists = [&](const std::string& path) { return taken.contains(path); };
    EXPECT_EQ(ExtractNaming::uniquePath("/d/free.txt", false, exists), "/d/free.txt");
    // "a.zip" and "a 2.zip" are both taken, so the number goes on to 3.
    EXPECT_EQ(ExtractNaming::uniquePath("/d/a.zip", false, exists), "/d/a 3.zip");
    EXPECT_EQ(ExtractNaming::uniquePath("/d/notes.txt", false, exists), "/d/notes 2.txt");
    // With `true` the number goes after the whole name, as ".old" is not treated as an extension.
    // With `false` it goes before the last dot, which gives "x.tar 2.gz" below.
    EXPECT_EQ(ExtractNaming::uniquePath("/d/Archive.old", true, exists), "/d/Archive.old 2");
    EXPECT_EQ(ExtractNaming::uniquePath("/d/README", false, exists), "/d/README 2");
    EXPECT_EQ(ExtractNaming::uniquePath("/d/x.tar.gz", false, exists), "/d/x.tar 2.gz");
}

} // namespace

namespace {

TEST(ExtractNamingTest, StagingNames) {
    // The accepted form is ".Corvella-" and upper-case hex digits in groups of 8, 4, 4, 4 and 12.
    // Two of the refused names have the right length but a misplaced dash or no leading dot, so
    // checking the length alone would not do.
    EXPECT_TRUE(ExtractNaming::isStagingName(".Corvella-0A1B2C3D-4E5F-6789-ABCD-EF0123456789"));
    for (const char* name : {".Corvella-0a1b2c3d-4e5f-6789-abcd-ef0123456789", // not our upper case
                             ".Corvella-0A1B2C3D-4E5F-6789-ABCD-EF012345678",  // short
                             ".Corvella-0A1B2C3D-4E5F-6789-ABCD-EF0123456789x", ".Corvella-0A1B2C3D4E5F-6789-ABCD-EF0123456789-",
                             "Corvella-0A1B2C3D-4E5F-6789-ABCD-EF0123456789x", ".Corvella-", ".Corvella-notes"})
        EXPECT_FALSE(ExtractNaming::isStagingName(name)) << name;
}

} // namespace
