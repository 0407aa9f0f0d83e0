/*
 * Runs the Linux file operations and the user folder lookup against real files, links and a FIFO.
 * Each test builds its own tree in a temporary directory, makes its calls, then looks at the tree
 * again through std::filesystem and plain streams, so the outcome is judged apart from the code
 * that produced it. Refusals matter as much as successes: after a call fails, the tests check both
 * the reason it gives and that the entries it might have harmed are as they were. Small helpers
 * turn a result into its error code or a listing into a sorted vector, so that one comparison
 * covers the whole answer.
 */
#include "Host/Linux/Files/LinuxFileOperations.h"
#include "Host/Linux/Files/LinuxPaths.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace corvella;

namespace {

namespace fs = std::filesystem;
using Kind = host::FolderEntry::Kind;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a comparison with expected text fails as well.
std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The entries a listing handed over; `error` says why it ended early, cleared when it did not.
std::vector<host::FolderEntry> entriesOf(const host::FileOperations& files, const fs::path& folder,
                                         std::error_code& error) {
    std::vector<host::FolderEntry> entries;
    // Entries arrive one at a time through the callback, so those handed over before a failure are
    // still returned next to the error.
    const auto listed = files.listFolder(
        folder, [&entries](host::FolderEntry&& entry) { entries.push_back(std::move(entry)); });
    error = listed ? std::error_code() : listed.kind();
    return entries;
}

// Why a call failed; none when it did not.
template <typename Result> std::error_code errorOf(const Result& result) {
    return result ? std::error_code() : result.kind();
}

// A folder is read in whatever order the file system gives, so listings are compared by name.
// Names in one folder are unique, which leaves no ties.
std::vector<host::FolderEntry> sorted(std::vector<host::FolderEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const host::FolderEntry& a, const host::FolderEntry& b) { return a.name < b.name; });
    return entries;
}

TEST(LinuxFileOperationsTest, AListingGivesEachEntryItsOwnKindAndSaysWhyItCouldNotBeMade) {
    test::TemporaryDirectory folder;
    folder.write("list/file.txt", "x");
    fs::create_directory(folder.file("list/sub"));
    // The target is a real folder, so a listing that followed links would report a directory here.
    fs::create_directory_symlink(folder.file("list/sub"), folder.file("list/to-sub"));
    // The target is never made, so the kind has to come from the link itself.
    fs::create_symlink(folder.file("nowhere"), folder.file("list/dangling"));
    // A FIFO is neither a regular file, a folder nor a link, which makes it the case for
    // `Kind::other`.
    ASSERT_TRUE(test::makeFifo(folder.file("list/pipe")));
    host::LinuxFileOperations files;

    // Starts as an error, so that finding it clear below proves the listing reset it.
    std::error_code error = std::make_error_code(std::errc::io_error);
    EXPECT_EQ(sorted(entriesOf(files, folder.file("list"), error)),
              (std::vector<host::FolderEntry>{{"dangling", Kind::symbolicLink},
                                              {"file.txt", Kind::regular},
                                              {"pipe", Kind::other},
                                              {"sub", Kind::directory},
                                              {"to-sub", Kind::symbolicLink}}));
    EXPECT_FALSE(error) << "a listing that went well clears the error";

    // A link to a folder is listed as that folder, as the path was handed over.
    EXPECT_EQ(entriesOf(files, folder.file("list/to-sub"), error), std::vector<host::FolderEntry>{});
    EXPECT_FALSE(error);
    // A missing folder and a plain file both give no entries; only the error tells them apart, and
    // from a folder that is really empty.
    EXPECT_TRUE(entriesOf(files, folder.file("missing"), error).empty());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(entriesOf(files, folder.file("list/file.txt"), error).empty());
    EXPECT_EQ(error, std::errc::not_a_directory);

    // The link's text is returned though nothing exists there, and an entry that is no link gives
    // no target.
    EXPECT_EQ(files.linkTarget(folder.file("list/dangling")), folder.file("nowhere"));
    EXPECT_EQ(files.linkTarget(folder.file("list/file.txt")), std::nullopt);
}

// A new file takes a name only where nothing is, and what is written never goes through a link.
TEST(LinuxFileOperationsTest, NewFilesNeverTakeAnEntrysPlaceAndWritesNeverGoThroughALink) {
    test::TemporaryDirectory folder;
    // Both the refused write and the later replacement of link.txt could reach this file, so its
    // text is checked after each.
    const fs::path victim = folder.write("victim.txt", "keep");
    fs::create_symlink(victim, folder.file("link.txt"));
    fs::create_symlink(folder.file("nowhere"), folder.file("dangling.txt"));
    host::LinuxFileOperations files;

    // A name already taken is an ordinary answer, `exists`, and the call fails only when it could
    // not try, as with the missing folder below.
    EXPECT_EQ(files.createFile(folder.file("new.webp")), host::FileCreation::created);
    EXPECT_EQ(fs::file_size(folder.file("new.webp")), 0u);
    EXPECT_EQ(files.createFile(folder.file("new.webp")), host::FileCreation::exists);
    // A dangling link holds the name too, although a check that follows links would find nothing
    // there.
    EXPECT_EQ(files.createFile(folder.file("dangling.txt")), host::FileCreation::exists);
    EXPECT_FALSE(fs::exists(folder.file("nowhere"))) << "a link is never followed to create";
    const auto noFolder = files.createFile(folder.file("missing/new.webp"));
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.kind(), std::errc::no_such_file_or_directory);

    EXPECT_TRUE(files.overwriteFile(folder.file("new.webp"), "picture bytes"));
    EXPECT_EQ(read(folder.file("new.webp")), "picture bytes");
    // The shorter text shows that the old content is cut off: writing 4 bytes over 13 without
    // truncating would leave "lessure bytes".
    EXPECT_TRUE(files.overwriteFile(folder.file("new.webp"), "less"));
    EXPECT_EQ(read(folder.file("new.webp")), "less");
    // Refusing a link in the last place shows as ELOOP, so the caller can tell it from a missing
    // file.
    EXPECT_EQ(errorOf(files.overwriteFile(folder.file("link.txt"), "written through")),
              std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(errorOf(files.overwriteFile(folder.file("gone.txt"), "x")), std::errc::no_such_file_or_directory)
        << "only an existing file is written";
    EXPECT_FALSE(fs::exists(folder.file("gone.txt")));
    EXPECT_EQ(read(victim), "keep");

    // A whole replacement makes the folders above, and leaves nothing of its own beside the file.
    const fs::path entry = folder.file("data/applications/entry.desktop");
    EXPECT_TRUE(files.replaceFile(entry, "first"));
    // The second call meets both the folders and the file of the first, so it covers replacing
    // where the first covered creating.
    EXPECT_TRUE(files.replaceFile(entry, "second, longer"));
    EXPECT_EQ(read(entry), "second, longer");
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);
    // A link in the file's place is replaced itself; what it led to stays as it was.
    EXPECT_TRUE(files.replaceFile(folder.file("link.txt"), "new"));
    // `is_symlink` looks at the entry itself, so false means a file now stands where the link was.
    EXPECT_FALSE(fs::is_symlink(folder.file("link.txt")));
    EXPECT_EQ(read(victim), "keep");
    EXPECT_EQ(errorOf(files.replaceFile(victim / "below.desktop", "x")), std::errc::not_a_directory)
        << "a file stands where a folder would be";

    // Only the last folder of the path is made. One that exists already is an error, not a
    // success, so the caller knows whether the folder is its own.
    EXPECT_TRUE(files.makeFolder(folder.file("staging")));
    const auto taken = files.makeFolder(folder.file("staging"));
    ASSERT_FALSE(taken) << "something is in its place already";
    EXPECT_EQ(taken.kind(), std::errc::file_exists);
    EXPECT_EQ(errorOf(files.makeFolder(folder.file("missing/staging"))), std::errc::no_such_file_or_directory);
}

// A move never takes the place of what is there, and says so; the failure names both paths.
TEST(LinuxFileOperationsTest, AMoveNeverReplacesWhatIsThere) {
    test::TemporaryDirectory folder;
    const fs::path from = folder.write("staging/clip.mp4", "new");
    const fs::path taken = folder.write("clip.mp4", "old");
    fs::create_symlink(folder.file("nowhere"), folder.file("dangling.mp4"));
    host::LinuxFileOperations files;

    // The second destination is a dangling link: a check for existence that follows links would
    // call the name free.
    for (const fs::path& to : {taken, folder.file("dangling.mp4")}) {
        SCOPED_TRACE(to);
        const auto refused = files.moveWithoutReplacing(from, to);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.kind(), std::errc::file_exists);
        // The whole text is compared, so the wording "rename FROM to TO: reason" is fixed here and
        // changes only together with this line.
        EXPECT_EQ(refused.text(), "rename " + from.string() + " to " + to.string() + ": " +
                                      std::make_error_code(std::errc::file_exists).message());
    }
    EXPECT_EQ(read(taken), "old");
    EXPECT_EQ(read(from), "new");

    // The refusals left the source in place, so it can still be moved once; the next move finds it
    // gone.
    EXPECT_TRUE(files.moveWithoutReplacing(from, folder.file("clip 2.mp4")));
    EXPECT_EQ(read(folder.file("clip 2.mp4")), "new");
    EXPECT_EQ(errorOf(files.moveWithoutReplacing(from, folder.file("clip 3.mp4"))),
              std::errc::no_such_file_or_directory);
}

TEST(LinuxFileOperationsTest, RemovalsTakeLinksThemselvesAndNeverWhatTheyLeadTo) {
    test::TemporaryDirectory folder;
    const fs::path outside = folder.write("outside/precious.txt", "keep");
    folder.write("tree/a/b.txt", "b");
    // A recursive removal that went through this link would delete precious.txt outside the tree.
    fs::create_directory_symlink(outside.parent_path(), folder.file("tree/a/to-outside"));
    fs::create_symlink(outside, folder.file("link.txt"));
    folder.write("full/one.txt", "1");
    host::LinuxFileOperations files;

    // Both true and false are successful answers, for removed and for nothing there; an error, as
    // for the full folder below, is kept apart from them.
    EXPECT_EQ(files.remove(folder.file("link.txt")), true);
    EXPECT_EQ(files.remove(folder.file("link.txt")), false) << "nothing is there any more";
    const auto full = files.remove(folder.file("full"));
    ASSERT_FALSE(full) << "a folder goes only when it is empty";
    EXPECT_EQ(full.kind(), std::errc::directory_not_empty);

    EXPECT_TRUE(files.removeAll(folder.file("tree")));
    // `symlink_status` does not follow links, so even a dangling link left under this name would
    // be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.file("tree"))));
    EXPECT_EQ(read(outside), "keep");
    EXPECT_TRUE(files.removeAll(folder.file("tree"))) << "nothing there counts as removed";

    // An empty file beneath a folder is told only through real folders.
    folder.write("root/in/empty", "");
    folder.write("root/in/full", "x");
    fs::create_directory_symlink(folder.file("root/in"), folder.file("root/linked"));
    EXPECT_TRUE(files.isEmptyFileBeneath(folder.file("root"), "in/empty"));
    EXPECT_FALSE(files.isEmptyFileBeneath(folder.file("root"), "in/full"));
    // This leads to the same empty file as "in/empty", so only the link on the way makes the
    // answer false. The next path reaches it too, but by stepping out of the root with "..".
    EXPECT_FALSE(files.isEmptyFileBeneath(folder.file("root"), "linked/empty"));
    EXPECT_FALSE(files.isEmptyFileBeneath(folder.file("root"), "../root/in/empty"));
    EXPECT_TRUE(fs::exists(folder.file("root/in/empty")));
}

TEST(LinuxPathsTest, UserFoldersAreTheOnesTheDesktopNames) {
    test::TemporaryDirectory folder;
    const fs::path home = folder.file("home");
    const fs::path config = folder.file("config");
    fs::create_directories(home);
    // `$HOME` in the settings file below expands to this value, so the test does not depend on the
    // home folder of whoever runs it.
    test::ScopedEnvironment homeVariable("HOME", home.c_str());
    test::ScopedEnvironment configHome("XDG_CONFIG_HOME", config.c_str());
    // Documents is left out on purpose for the fallback check; the other two names differ from the
    // usual ones, so a fallback cannot pass for them.
    folder.write("config/user-dirs.dirs",
                 "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\nXDG_VIDEOS_DIR=\"$HOME/Films\"\n");
    // Made only after the variables and the settings file are in place, so it sees them whenever
    // it reads them.
    host::LinuxPaths paths;
    EXPECT_EQ(paths.userFolder(host::UserFolder::downloads), home / "Fetched");
    EXPECT_EQ(paths.userFolder(host::UserFolder::videos), home / "Films");
    // A folder the desktop does not name is the usual one in the home folder.
    EXPECT_EQ(paths.userFolder(host::UserFolder::documents), home / "Documents");
}

} // namespace
