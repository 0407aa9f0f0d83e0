/*
 * Checks how the path of a large file is split into a name and a folder to show, and which folders
 * a scan starts from or passes over. The tables pair a path with its expected result, compared as
 * exact text. The preset and prefix lists are also read by position, so reordering either one
 * breaks these tests.
 */
#include "CorvellaCore/Cleanup/LargeFileEntry.h"
#include "CorvellaCore/Cleanup/ScanRoot.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(LargeFileEntryTest, NameAndFolder) {
    const struct {
        const char* path;
        // An empty home must leave the folder unchanged. Otherwise its text becomes "~" after the
        // name is cut off: "/home/ann/Videos/trip.mov" gives "/home/ann/Videos", then "~/Videos".
        const char* home;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/home/ann/Videos/trip.mov", "/home/ann", "trip.mov", "~/Videos"},
        {"/srv/data/big.iso", "/home/ann", "big.iso", "/srv/data"},
        {"/home/ann/Videos/", "/home/ann", "Videos", "~"},
        {"/", "/home/ann", "/", "/"},
        {"/top.bin", "/home/ann", "top.bin", "/"},
        {"/home/ann/x", "", "x", "/home/ann"},
        // A plain text replacement of every occurrence.
        {"/mnt/home/ann/home/ann/f", "/home/ann", "f", "/mnt~~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LargeFileEntry entry{c.path, 1, Date{}, 0};
        EXPECT_EQ(entry.name(), c.name);
        EXPECT_EQ(entry.folder(c.home), c.folder);
    }
}

TEST(ScanRootTest, PresetsFollowTheUserFolders) {
    const auto roots = ScanRoot::presets(ScanRoot::UserFolders{"/home/a", "/home/a/Tải về", "/home/a/Desktop",
                                                               "/data/docs", "/home/a/Videos"});
    const std::vector<ScanRoot> expected{
        {"Home", "/home/a"},
        {"Downloads", "/home/a/Tải về"},
        {"Desktop", "/home/a/Desktop"},
        {"Documents", "/data/docs"},
        {"Movies", "/home/a/Videos"},
        {"Library", "/home/a/Library"},
        {"Applications", "/Applications"},
    };
    EXPECT_EQ(roots, expected);
    // Given a home alone, presets derives the folders from it; entry 4, the Movies preset, ends in
    // "Videos".
    EXPECT_EQ(ScanRoot::presets("/home/b")[1].path, "/home/b/Downloads");
    EXPECT_EQ(ScanRoot::presets("/home/b")[4].path, "/home/b/Videos");
}

// A match need not end at a slash: "/Systemic" is excluded because it starts with "/System". It
// has to begin at the first character, so "/home/a/dev" is not excluded.
TEST(ScanRootTest, ExcludedPrefixesArePlainTextPrefixes) {
    const struct {
        const char* path;
        bool excluded;
    } cases[] = {
        {"/dev/null", true},         {"/devices", true},       {"/Systemic", true},   {"/proc/self/fd", true},
        {"/sys/class", true},        {"/run/user/1000", true}, {"/srv/data", false},  {"/home/a/dev", false},
        {"/private/var/db/x", true}, {"/private/var", false},  {"/.fseventsd", true}, {"/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ScanRoot::isExcluded(c.path), c.excluded);
    }
    EXPECT_EQ(ScanRoot::excludedPrefixes.front(), "/System");
    EXPECT_EQ(ScanRoot::excludedPrefixes[9], "/.DocumentRevisions-V100");
}

} // namespace
} // namespace corvella
