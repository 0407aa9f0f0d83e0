/*
 * Checks that listing, measuring, trashing, emptying and removing on Linux stay within the folder
 * they were given: no link is followed and no mount is crossed on the way down. One fixture gives
 * each test a temporary data folder, the other a whole home folder with its Trash, and both set
 * the environment before the file tree object is made. Tests of links and mounts run once with
 * openat2 and once with the stepwise walk, since both must refuse alike. Those that need mounts
 * run in a mount namespace of their own and are skipped where none is available. Folders outside
 * are compared before and after to show that nothing there changed.
 */
#include "Host/Linux/Files/LinuxFileTree.h"

#include "Host/Linux/Files/SafeWalk.h"

#include "tests/support/FileModes.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <system_error>

namespace corvella::host {
namespace {

namespace fs = std::filesystem;

// Gives the space a file takes on disk, not its length: `st_blocks` counts units of 512 bytes
// whatever the block size, so 8 blocks are 4096 bytes. `lstat` measures a link itself rather than
// its target.
std::int64_t blocksOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

// Removes the child `name` of `folder` through the folder opened as the cleaner opens it.
Done<std::error_code> removeFrom(FileTree& files, const fs::path& folder, const std::string& name) {
    // Opening can already fail, for instance when a link lies on the way; that error is handed on
    // and nothing is removed.
    const auto opened = files.openFolder(folder, FileTree::Reach::item);
    if (!opened)
        return opened.failure();
    // `opened` holds the folder until the removal is done, and the child is named relative to it,
    // not by a full path.
    return (*opened)->removePermanently(name);
}

// Empties the Trash at `trash` through the folder opened as the cleaner opens it.
// How many items could not be removed.
Expected<int, std::error_code> emptyTrashAt(FileTree& files, const fs::path& trash) {
    const auto opened = files.openFolder(trash, FileTree::Reach::location);
    // Not being able to open the Trash is an error, while items that resist removal are only
    // counted in the value. An outcome of 1 is therefore still a successful call.
    if (!opened)
        return opened.failure();
    return (*opened)->emptyAsTrash([] { return true; });
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // Inserting an empty buffer only sets the fail bit of `text`, so an empty or unopened file
    // gives an empty string.
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh data folder. The Trash in it is not made beforehand, so the first move
// has to create it.
class LinuxFileTreeTest : public ::testing::Test {
protected:
    // The size serves as a mark: content is all the same letter, so tests tell files apart after a
    // move by their length.
    fs::path make(const std::string& relative, std::size_t bytes = 10) {
        return temp.write(relative, std::string(bytes, 'x'));
    }
    fs::path trash() const { return temp.path() / "data" / "Trash"; }

    // The order of these members matters: the variable's value is built from `temp`, and `files`
    // must be made after the variable is set.
    test::TemporaryDirectory temp;
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "data").string()};
    LinuxFileTree files;
};

TEST_F(LinuxFileTreeTest, AllocatedSizeCountsRegularFilesOnlyAndFollowsNoLink) {
    // One MiB that the tree reaches only through links, so following either of them would make the
    // sum far too large.
    const fs::path big = make("outside/big.bin", 1 << 20);
    const fs::path hidden = make("tree/.hidden", 5000);
    const fs::path inside = make("tree/X.app/Contents/bin", 70000);
    fs::create_directories(temp.path() / "tree/empty");
    fs::create_symlink(big, temp.path() / "tree/link-to-big");
    fs::create_directory_symlink(temp.path() / "outside", temp.path() / "tree/link-to-outside");
    fs::create_directories(temp.path() / "only-link");
    fs::create_symlink(big, temp.path() / "only-link/big");

    // Only the two regular files count; the blocks that folders take themselves do not. The sum is
    // of allocated blocks because 5000 bytes take 8192 on a file system with blocks of 4096.
    EXPECT_EQ(files.allocatedSize(temp.path() / "tree"), blocksOf(hidden) + blocksOf(inside));
    // A path that is missing or is a link measures 0 rather than failing, so a caller cannot tell
    // these from an empty folder by the size.
    const struct {
        const char* label;
        fs::path path;
        std::int64_t bytes;
    } cases[] = {
        {"missing", temp.path() / "nothing", 0},
        {"a folder holding a link to a big file", temp.path() / "only-link", 0},
        {"a link to a folder", temp.path() / "tree/link-to-outside", 0},
        {"a plain file", big, blocksOf(big)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(files.allocatedSize(c.path), c.bytes);
    }
    // Guards the test itself: if the big file took little space on disk, a followed link might not
    // show in the sums above.
    EXPECT_GE(blocksOf(big), 1 << 20);
}

TEST_F(LinuxFileTreeTest, ListsHiddenChildrenAndRefusesALinkedFolder) {
    make("folder/.hidden");
    make("folder/shown");
    fs::create_directory_symlink(temp.path() / "folder", temp.path() / "linked");
    auto listed = files.listNames(temp.path() / "folder");
    ASSERT_TRUE(listed) << listed.text();
    std::vector<std::string> names = *listed;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "shown"}));
    // The same folder was listed under its own name just before, so it is the link alone that is
    // refused.
    EXPECT_FALSE(files.listNames(temp.path() / "linked"));
    EXPECT_FALSE(files.listNames(temp.path() / "missing"));
    EXPECT_TRUE(files.isSymbolicLink(temp.path() / "linked"));
    EXPECT_FALSE(files.isSymbolicLink(temp.path() / "folder"));
    EXPECT_FALSE(files.isSymbolicLink(temp.path() / "missing"));
    // Unlike listing, resolving follows links. Both sides are resolved because the temporary
    // folder may itself lie below a link.
    EXPECT_EQ(files.resolved(temp.path() / "linked"), files.resolved(temp.path() / "folder"));
}

// A listing that fails says why, in its kind and in its text for the log, and tells a folder that
// is not there from one that cannot be listed.
TEST_F(LinuxFileTreeTest, AListingSaysListedAbsentOrFailedWithTheReason) {
    make("folder/.hidden");
    make("folder/shown");
    make("file");
    fs::create_directories(temp.path() / "empty");
    fs::create_directory_symlink(temp.path() / "folder", temp.path() / "linked");
    enum class Outcome { listed, absent, failed };
    struct Case {
        std::string relative;
        Outcome outcome;
        std::errc error;
        std::vector<std::string> names;
    };
    // A plain file in the folder's place counts as absent, just like nothing at all, whereas a
    // link is a failure, so a linked folder is not mistaken for one that is gone. In "linked/sub"
    // the last name does not exist either, but the link is met first and decides the error.
    const std::vector<Case> cases{
        {"folder", Outcome::listed, {}, {".hidden", "shown"}},
        {"empty", Outcome::listed, {}, {}},
        {"missing", Outcome::absent, std::errc::no_such_file_or_directory, {}},
        {"missing/below", Outcome::absent, std::errc::no_such_file_or_directory, {}},
        {"file", Outcome::absent, std::errc::not_a_directory, {}},
        {"file/below", Outcome::absent, std::errc::not_a_directory, {}},
        {"linked", Outcome::failed, std::errc::too_many_symbolic_link_levels, {}},
        {"linked/sub", Outcome::failed, std::errc::too_many_symbolic_link_levels, {}},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.relative);
        const fs::path folder = temp.path() / expected.relative;
        const auto listing = files.listNames(folder);
        if (expected.outcome == Outcome::listed) {
            ASSERT_TRUE(listing) << listing.text();
            std::vector<std::string> names = *listing;
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, expected.names);
            // The `error` of a listed case is never looked at, which is why the table leaves it
            // empty.
            continue;
        }
        ASSERT_FALSE(listing);
        const std::error_code error = std::make_error_code(expected.error);
        EXPECT_EQ(listing.kind(), error);
        EXPECT_EQ(isAbsent(listing.kind()), expected.outcome == Outcome::absent);
        // The text names the folder that was asked for, even when the trouble lies further up, as
        // with "missing/below".
        EXPECT_EQ(listing.text(), "list " + folder.string() + ": " + error.message());
    }
}

TEST_F(LinuxFileTreeTest, MovesToTheFreedesktopTrashWithItsRecord) {
    // A line break and a byte that is not valid UTF-8: both are allowed in a Linux file name but
    // would spoil a record written as it stands.
    const std::string odd = std::string("new\nline \xff.txt");
    make("from/report.tar.gz", 3);
    make("from/" + odd, 4);
    ASSERT_TRUE(files.moveToTrash(temp.path() / "from", "report.tar.gz"));
    // The same name again with another size, so that the first item in the Trash must keep its 3
    // bytes and the second needs a new name.
    make("from/report.tar.gz", 5);
    ASSERT_TRUE(files.moveToTrash(temp.path() / "from", "report.tar.gz"));
    ASSERT_TRUE(files.moveToTrash(temp.path() / "from", odd));

    EXPECT_TRUE(fs::is_empty(temp.path() / "from"));
    EXPECT_EQ(fs::file_size(trash() / "files/report.tar.gz"), 3u);
    // The number goes before the whole "tar.gz" ending, not before the last dot, so the type of
    // the file stays readable.
    EXPECT_EQ(fs::file_size(trash() / "files/report 2.tar.gz"), 5u);
    EXPECT_EQ(fs::file_size(trash() / "files" / odd), 4u);
    // The record is called after the name in the Trash, "report 2.tar.gz", while its path keeps
    // the original name to restore to.
    const std::string record = readAll(trash() / "info/report 2.tar.gz.trashinfo");
    EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=" + (temp.path() / "from").string() +
                                   "/report.tar.gz\nDeletionDate="))
        << record;
    // Bytes outside plain text are percent-encoded: the line break becomes %0A, the space %20 and
    // the byte 0xFF %FF. Without that the break would split the Path line in two.
    EXPECT_NE(readAll(trash() / "info" / (odd + ".trashinfo")).find("/new%0Aline%20%FF.txt\n"),
              std::string::npos);

    EXPECT_FALSE(files.moveToTrash(temp.path() / "from", "gone"));
    // A failed move must not leave a record for a file that never arrived.
    EXPECT_FALSE(fs::exists(trash() / "info/gone.trashinfo"));
}

TEST_F(LinuxFileTreeTest, NeverMovesThroughALinkedFolder) {
    make("real/keep");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "linked");
    // The file itself is plain and exists; only the folder leading to it is a link, and that is
    // enough to refuse both calls.
    EXPECT_FALSE(files.moveToTrash(temp.path() / "linked", "keep"));
    EXPECT_FALSE(removeFrom(files, temp.path() / "linked", "keep"));
    EXPECT_TRUE(fs::exists(temp.path() / "real/keep"));
}

TEST_F(LinuxFileTreeTest, RemovesATreeButNotWhatItsLinksPointAt) {
    const fs::path outside = make("outside/precious", 100);
    make("doomed/a/b/c/file");
    make("doomed/.hidden");
    // Links to a folder and to a file at different depths: each must go as an entry of the tree,
    // without its target being opened.
    fs::create_directory_symlink(temp.path() / "outside", temp.path() / "doomed/a/to-outside");
    fs::create_symlink(outside, temp.path() / "doomed/a/b/to-file");
    EXPECT_TRUE(removeFrom(files, temp.path(), "doomed"));
    EXPECT_FALSE(fs::exists(temp.path() / "doomed"));
    EXPECT_EQ(readAll(outside), std::string(100, 'x'));
    // Already gone counts as removed; a name that leaves the folder is refused.
    EXPECT_TRUE(removeFrom(files, temp.path(), "doomed"));
    // The name has to be a child of the opened folder; ".." would aim at the whole temporary
    // directory.
    EXPECT_FALSE(removeFrom(files, temp.path() / "outside", ".."));
    EXPECT_TRUE(fs::exists(outside));
}

// Why a call failed; none when it did not.
template <typename Call> std::error_code errorOf(const Call& call) {
    // The operation runs here, once for each use of the helper. Passing the same call to
    // `messageOf` as well carries it out a second time.
    const auto result = call();
    return result ? std::error_code() : result.kind();
}

// The text of a call's failure; empty when it did not fail.
template <typename Call> std::string messageOf(const Call& call) {
    const auto result = call();
    return result ? std::string() : result.text();
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of the statement, so the text is written and
    // the file closed before anyone reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Every path below a folder with what it holds (files) or points at (links), links not followed.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // A map keeps the paths sorted, so two snapshots compare equal whatever order the folders are
    // read in.
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string key = fs::relative(it->path(), root).string();
        // Links are asked for first because `is_regular_file` follows them, and a link to a file
        // would otherwise be recorded by its target's content.
        if (it->is_symlink())
            seen[key] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            seen[key] = readAll(it->path());
        else
            seen[key] = "/";
    }
    return seen;
}

// Walks as on a kernel without openat2 for as long as it lives, or as this one does.
class WalkMode {
public:
    // The switch is static and so holds for every walk in the process. The destructor sets it to
    // true rather than to its former value, so two of these must not overlap.
    explicit WalkMode(bool openat2) { SafeWalk::setUsesOpenat2(openat2); }
    ~WalkMode() { SafeWalk::setUsesOpenat2(true); }
    // Copying is ruled out because the end of a copy would switch the mode back while the original
    // still needs it.
    WalkMode(const WalkMode&) = delete;
    WalkMode& operator=(const WalkMode&) = delete;
};

constexpr bool walkModes[] = {true, false}; // with openat2, then one step at a time

// A home folder of the test's own, with the freedesktop Trash in its data folder.
class LinuxFileTreeHomeTest : public ::testing::Test {
protected:
    fs::path home() const { return temp.path() / "home"; }
    fs::path trash() const { return home() / ".local/share/Trash"; }
    std::string uid() const { return std::to_string(::getuid()); }

    test::TemporaryDirectory temp;
    // As in the fixture above, both variables are set from `temp` and before `files` is made; the
    // order of the members must stay so.
    test::ScopedEnvironment homeVariable{"HOME", (temp.path() / "home").string()};
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "home/.local/share").string()};
    // The tests compare permission bits, and a folder made with 0777 has 0755 only under a umask
    // of 022.
    test::ScopedUmask umask;
    LinuxFileTree files;
};

TEST_F(LinuxFileTreeHomeTest, ALinkAnywhereOnTheWayToAFolderRefusesEveryChange) {
    // In the first three cases the link sits above the folder worked on; in the last it is the
    // folder itself. A check of the final component alone would catch only the last.
    const struct {
        const char* linked; // below the home folder, a link to a folder elsewhere
        const char* folder; // the folder worked on, below the home folder
    } cases[] = {
        {".npm", ".npm/_cacache"},
        {".cache", ".cache/yarn"},
        {".local/share/pnpm", ".local/share/pnpm/store"},
        {".gradle/caches", ".gradle/caches"},
    };
    for (const auto& c : cases) {
        const fs::path outside = temp.path() / "elsewhere" / c.linked;
        // The rest of the path after the link: "_cacache" for the first case, "." for the last, so
        // that the items lie exactly where the linked path leads.
        const fs::path below = fs::relative(home() / c.folder, home() / c.linked);
        writeFile(outside / below / "item", "precious");
        writeFile(outside / below / "dir/inner", "precious too");
        fs::create_directories((home() / c.linked).parent_path());
        fs::create_directory_symlink(outside, home() / c.linked);
    }
    // Taken once before all calls and compared after both walk modes, so a change made by either
    // of them shows.
    const auto before = snapshot(temp.path() / "elsewhere");
    const std::error_code loop = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    for (const bool openat2 : walkModes) {
        // Lives until the end of the loop's body, so all cases below run in this mode.
        const WalkMode mode(openat2);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.linked) + (openat2 ? " (openat2)" : " (step by step)"));
            const fs::path folder = home() / c.folder;
            EXPECT_EQ(errorOf([&] { return files.listNames(folder); }), loop);
            EXPECT_EQ(errorOf([&] { return files.checkLocation(folder); }), loop);
            EXPECT_EQ(errorOf([&] { return files.checkLocation(folder / "item"); }), loop);
            EXPECT_EQ(errorOf([&] { return files.moveToTrash(folder, "item"); }), loop);
            EXPECT_EQ(errorOf([&] { return removeFrom(files, folder, "dir"); }), loop);
            EXPECT_EQ(errorOf([&] { return emptyTrashAt(files, folder); }), loop);
            // A size has no way to report an error, so a path reached through a link counts as 0.
            EXPECT_EQ(files.allocatedSize(folder), 0);
            EXPECT_EQ(files.allocatedSize(folder / "item"), 0);
        }
    }
    EXPECT_EQ(snapshot(temp.path() / "elsewhere"), before);
    EXPECT_FALSE(fs::exists(trash() / "files/item"));
}

TEST_F(LinuxFileTreeHomeTest, ALinkedTrashReceivesNothingAndKeepsItsRights) {
    // The link is either the Trash itself or the data folder above it; in both cases the usual
    // Trash path leads to `outsideTrash`.
    const struct {
        const char* linked;
        fs::path outsideTrash;
    } cases[] = {
        {".local/share/Trash", temp.path() / "elsewhere/Trash"},
        {".local/share", temp.path() / "elsewhere-data/Trash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linked);
        // The outside Trash is complete, so a move that followed the link would find all it needs
        // and succeed.
        fs::create_directories(c.outsideTrash / "files");
        fs::create_directories(c.outsideTrash / "info");
        // The link must lead to what stands in its place: the parent of the outside Trash when the
        // whole data folder is linked, otherwise the Trash. Building a `std::string` makes this a
        // comparison of text, not of pointers.
        const fs::path outside =
            c.linked == std::string(".local/share") ? c.outsideTrash.parent_path() : c.outsideTrash;
        fs::create_directories((home() / c.linked).parent_path());
        fs::create_directory_symlink(outside, home() / c.linked);
        writeFile(home() / "doc.txt", "mine");

        EXPECT_NE(errorOf([&] { return files.moveToTrash(home(), "doc.txt"); }), std::error_code());
        EXPECT_TRUE(fs::exists(home() / "doc.txt"));
        EXPECT_TRUE(fs::is_empty(c.outsideTrash / "files"));
        EXPECT_TRUE(fs::is_empty(c.outsideTrash / "info"));
        // A Trash prepared for use is made private, so rights other than 0755 would show that the
        // code had reached through the link.
        for (const fs::path& folder : {c.outsideTrash, c.outsideTrash / "files", c.outsideTrash / "info"})
            EXPECT_EQ(test::permissionsOf(folder), 0755) << folder;
        // Clears the way for the next case. `remove_all` deletes a link without entering it, so
        // the outside folders survive.
        fs::remove_all(home() / ".local");
    }
}

TEST_F(LinuxFileTreeHomeTest, ABindMountInsideTheTrashIsNeverEntered) {
    // Mounts made in here are seen only within the namespace, so they neither need to be undone
    // nor disturb the rest of the machine.
    const auto run = test::runInOwnMountNamespace([&] {
        const fs::path precious = temp.path() / "x/dir";
        writeFile(precious / "keep", "precious");
        writeFile(precious / "sub/deeper", "precious too");
        // The folder is bound from the same file system, so its device number equals that of the
        // Trash. Comparing device numbers alone would not notice this mount.
        test::bindMount(precious, trash() / "files/m");
        const auto before = snapshot(precious);
        const std::error_code crossing = std::make_error_code(std::errc::cross_device_link);
        for (const bool openat2 : walkModes) {
            SCOPED_TRACE(openat2 ? "openat2" : "step by step");
            const WalkMode mode(openat2);
            // Written anew before each removal, because the calls of the previous round or step
            // have already deleted it.
            writeFile(trash() / "files/plain/file", "trashed");
            EXPECT_EQ(errorOf([&] { return removeFrom(files, trash() / "files", "m"); }), crossing);
            // Removal from above the mount still fails in the end, but goes on past the obstacle
            // and deletes what it can.
            EXPECT_EQ(errorOf([&] { return removeFrom(files, trash(), "files"); }), crossing);
            EXPECT_FALSE(fs::exists(trash() / "files/plain")) << "the rest is removed";
            writeFile(trash() / "files/plain/file", "trashed");
            // Only the mount point `m` could not go, which makes 1; `plain` was removed and is not
            // counted.
            EXPECT_EQ(emptyTrashAt(files, trash()), 1);
            EXPECT_FALSE(fs::exists(trash() / "files/plain"));
            // By now the Trash holds nothing but folders and the mount, so any size above 0 would
            // come from across it.
            EXPECT_EQ(files.allocatedSize(trash()), 0) << "what lies across the mount is not counted";
            EXPECT_EQ(snapshot(precious), before);
        }
    });
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
}

TEST_F(LinuxFileTreeHomeTest, AFileSystemMountedOnTheWayToALocationRefusesIt) {
    const auto run = test::runInOwnMountNamespace([&] {
        test::mountTmpfs(home() / ".cache");
        writeFile(home() / ".cache/yarn/pkg", "cached");
        // The control case: a folder beside the mount passes the same check, so the refusals come
        // from the mount and not from the home folder.
        fs::create_directories(home() / "plain");
        const std::error_code crossing = std::make_error_code(std::errc::cross_device_link);
        for (const bool openat2 : walkModes) {
            SCOPED_TRACE(openat2 ? "openat2" : "step by step");
            const WalkMode mode(openat2);
            // The mount point itself is refused as well, not only what lies below it.
            EXPECT_EQ(errorOf([&] { return files.checkLocation(home() / ".cache"); }), crossing);
            EXPECT_EQ(errorOf([&] { return files.checkLocation(home() / ".cache/yarn"); }), crossing);
            EXPECT_EQ(errorOf([&] { return files.checkLocation(home() / "plain"); }), std::error_code());
            // One item on it is reached from the top of its own file system.
            EXPECT_EQ(files.listNames(home() / ".cache/yarn"), std::vector<std::string>{"pkg"});
        }
    });
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
}

TEST_F(LinuxFileTreeHomeTest, MovesWhatLiesOnAnotherFileSystemToThatVolumesTrash) {
    const auto run = test::runInOwnMountNamespace([&] {
        struct Case {
            const char* label;
            fs::path top;                                 // a tmpfs
            std::function<void(const fs::path&)> prepare; // of the top folder
            std::string trashFolder;                      // where the item must go, below the top folder
        };
        // The target of the linked `.Trash` case; it has to be empty still when all cases are
        // done.
        const fs::path away = temp.path() / "away";
        fs::create_directories(away);
        // A shared `.Trash` is used only when it is a real folder with the sticky bit, which keeps
        // users from deleting each other's items. Otherwise the item goes to a folder of the
        // user's own beside it.
        const std::vector<Case> cases{
            {"a volume mounted inside the home folder", home() / "Videos", [](const fs::path&) {},
             ".Trash-" + uid()},
            {"a volume with a shared, sticky .Trash", temp.path() / "volume-sticky",
             [](const fs::path& top) {
                 fs::create_directory(top / ".Trash");
                 // Set in a second step because the umask trims the rights of a new folder, while
                 // changing them afterwards takes the value whole.
                 fs::permissions(top / ".Trash", fs::perms(01777));
             },
             ".Trash/" + uid()},
            {"a shared .Trash without the sticky bit is not used", temp.path() / "volume-open",
             [](const fs::path& top) {
                 fs::create_directory(top / ".Trash");
                 fs::permissions(top / ".Trash", fs::perms(0777));
             },
             ".Trash-" + uid()},
            {"a shared .Trash that is a link is not used", temp.path() / "volume-linked",
             [&](const fs::path& top) { fs::create_directory_symlink(away, top / ".Trash"); },
             ".Trash-" + uid()},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            // Mounted before anything is prepared; whatever was written earlier would be hidden
            // beneath the new file system.
            test::mountTmpfs(c.top);
            c.prepare(c.top);
            writeFile(c.top / "camera-clip.mp4", "clip");
            writeFile(c.top / "sub/inner clip.mp4", "inner");

            // Comparing the message with an empty string makes a failed move print its reason.
            EXPECT_EQ(messageOf([&] { return files.moveToTrash(c.top, "camera-clip.mp4"); }), "");
            EXPECT_EQ(messageOf([&] { return files.moveToTrash(c.top / "sub", "inner clip.mp4"); }), "");
            const fs::path volumeTrash = c.top / c.trashFolder;
            EXPECT_EQ(readAll(volumeTrash / "files/camera-clip.mp4"), "clip");
            EXPECT_EQ(readAll(volumeTrash / "files/inner clip.mp4"), "inner");
            // The folder for this user's items is private, even inside a `.Trash` open to
            // everyone.
            EXPECT_EQ(test::permissionsOf(volumeTrash), 0700);
            // On a volume the path is relative to its top folder, so the record still holds when
            // the volume is mounted elsewhere. The second item, from a subfolder, gives
            // "sub/inner%20clip.mp4". In the home Trash the path is absolute.
            EXPECT_TRUE(readAll(volumeTrash / "info/camera-clip.mp4.trashinfo")
                            .starts_with("[Trash Info]\nPath=camera-clip.mp4\nDeletionDate="));
            EXPECT_TRUE(readAll(volumeTrash / "info/inner clip.mp4.trashinfo")
                            .starts_with("[Trash Info]\nPath=sub/inner%20clip.mp4\nDeletionDate="));
            EXPECT_FALSE(fs::exists(c.top / "camera-clip.mp4"));
            EXPECT_FALSE(fs::exists(trash() / "files/camera-clip.mp4"));
        }
        EXPECT_TRUE(fs::is_empty(away));
    });
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
}

TEST_F(LinuxFileTreeHomeTest, WhereNoVolumeTrashCanBeMadeTheErrorSaysWhy) {
    const auto run = test::runInOwnMountNamespace([&] {
        const fs::path away = temp.path() / "away";
        fs::create_directories(away);
        // Neither volume has a shared `.Trash`, so with the user's own name taken by a file or a
        // link there is no other place to go.
        const struct {
            const char* label;
            std::function<void(const fs::path&)> prepare;
        } cases[] = {
            {"the user's trash folder is a file",
             [&](const fs::path& top) { writeFile(top / (".Trash-" + uid()), ""); }},
            {"the user's trash folder is a link",
             [&](const fs::path& top) { fs::create_directory_symlink(away, top / (".Trash-" + uid())); }},
        };
        int index = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            // Each case gets a mount point of its own, "volume-1" and "volume-2", so nothing
            // prepared for one is left for the other.
            const fs::path top = temp.path() / ("volume-" + std::to_string(++index));
            test::mountTmpfs(top);
            c.prepare(top);
            writeFile(top / "camera-clip.mp4", "clip");
            EXPECT_EQ(errorOf([&] { return files.moveToTrash(top, "camera-clip.mp4"); }),
                      TrashRefusal::noTrashOnVolume);
            // Tries the same move once more to get its text, which works because the refusal left
            // the file where it was.
            const std::string message = messageOf([&] { return files.moveToTrash(top, "camera-clip.mp4"); });
            // The message has to name the volume and the folder that could not be used, so that
            // the user knows what to put right.
            EXPECT_NE(message.find(top.string()), std::string::npos) << message;
            EXPECT_NE(message.find(".Trash-" + uid()), std::string::npos) << message;
            EXPECT_TRUE(fs::exists(top / "camera-clip.mp4"));
        }
        EXPECT_TRUE(fs::is_empty(away));
    });
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
}

TEST_F(LinuxFileTreeHomeTest, ARecordWithoutItsFileGoesWhenTheTrashIsNextTouched) {
    // A move killed between writing the record and moving the file leaves the record alone.
    writeFile(trash() / "info/killed.trashinfo",
              "[Trash Info]\nPath=/x/killed\nDeletionDate=2024-01-01T00:00:00\n");
    // Backdated, because a record is taken for abandoned only when it is old as well as without
    // its file.
    fs::last_write_time(trash() / "info/killed.trashinfo",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    // One just written may be another program's move under way.
    writeFile(trash() / "info/under-way.trashinfo", "[Trash Info]\nPath=/x/under-way\n");
    // Just as old as the killed one, but its file exists; age alone must not cost a trashed item
    // its record.
    writeFile(trash() / "info/kept.trashinfo", "[Trash Info]\nPath=/x/kept\n");
    fs::last_write_time(trash() / "info/kept.trashinfo",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    writeFile(trash() / "files/kept", "kept");
    writeFile(home() / "doc.txt", "mine");

    // A move of an unrelated file is what sets off the clearing; nothing here asks for it
    // directly.
    ASSERT_TRUE(files.moveToTrash(home(), "doc.txt"));
    EXPECT_FALSE(fs::exists(trash() / "info/killed.trashinfo"));
    EXPECT_TRUE(fs::exists(trash() / "info/under-way.trashinfo"));
    EXPECT_TRUE(fs::exists(trash() / "info/kept.trashinfo"));
    EXPECT_TRUE(fs::exists(trash() / "info/doc.txt.trashinfo"));
    EXPECT_EQ(readAll(trash() / "files/doc.txt"), "mine");
}

TEST_F(LinuxFileTreeHomeTest, NothingInsideATrashGoesToTheTrashAgain) {
    writeFile(trash() / "files/big.iso", "big");
    writeFile(trash() / "info/big.iso.trashinfo", "[Trash Info]\nPath=/x/big.iso\n");
    // A plain folder and not a mount, so these Trash folders have to be recognised by their names
    // alone.
    const fs::path volume = temp.path() / "disk";
    writeFile(volume / (".Trash-" + uid()) / "files/a.iso", "a");
    writeFile(volume / ".Trash" / uid() / "files/b.iso", "b");
    const struct {
        fs::path folder;
        const char* name;
    } cases[] = {
        {trash() / "files", "big.iso"},
        {volume / (".Trash-" + uid()) / "files", "a.iso"},
        {volume / ".Trash" / uid() / "files", "b.iso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { return files.moveToTrash(c.folder, c.name); }), TrashRefusal::alreadyInTrash);
        EXPECT_TRUE(fs::exists(c.folder / c.name));
    }
    // The one record is that of big.iso from the setup; a refused move must not have begun a
    // second.
    EXPECT_EQ(std::distance(fs::directory_iterator(trash() / "info"), fs::directory_iterator()), 1)
        << "no second record";
}

TEST_F(LinuxFileTreeHomeTest, TellsWhatLiesInsideATrash) {
    writeFile(trash() / "files/a.iso", "a");
    // A second way to the home Trash through a linked data folder, which comparing path texts
    // would miss.
    fs::create_directory_symlink(home() / ".local/share", temp.path() / "alias");
    const std::string own = uid();
    // Most of these paths do not exist, so the answer must not depend on finding them. The false
    // cases mark the borders: "Trash.old" only begins like the Trash, "Trash" right in the home
    // folder is an ordinary name, ".Trash-me" carries no user number, and a relative path is not
    // judged by its name.
    const struct {
        fs::path path;
        bool inside;
    } cases[] = {
        {trash(), true},
        {trash() / "files/a.iso", true},
        {trash() / "info/a.iso.trashinfo", true},
        {home() / ".local/share/./Trash/files/../files/a.iso", true},
        {temp.path() / "alias/Trash/files/a.iso", true}, // the home Trash by another way
        {temp.path() / ("disk/.Trash-" + own), true},
        {temp.path() / ("disk/.Trash-" + own) / "files/x", true},
        {temp.path() / "disk/.Trash" / own / "files/x", true},
        {home() / ".local/share/Trash.old/x", false},
        {home() / "Trash/x", false},
        {home() / ".Trash-me/x", false},
        {home() / "Videos/clip.mp4", false},
        {"relative/.Trash-1000/x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.isInsideTrash(c.path), c.inside) << c.path;
}

TEST_F(LinuxFileTreeHomeTest, EmptiesTheTrashWithItsStrayRecordsButNotAMoveUnderWay) {
    writeFile(trash() / "files/old.txt", "old");
    writeFile(trash() / "files/folder/inner", "inner");
    writeFile(trash() / "info/old.txt.trashinfo", "record");
    writeFile(trash() / "info/folder.trashinfo", "record");
    writeFile(trash() / "expunged/half-gone/x", "x");
    writeFile(trash() / "info/killed.trashinfo", "record");
    // An hour without its file is long enough to count as abandoned, while the record written just
    // below is spared.
    fs::last_write_time(trash() / "info/killed.trashinfo",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    writeFile(trash() / "info/under-way.trashinfo", "record");
    // Zero means that no item resisted. The folder "expunged" is emptied along with the rest,
    // though its content has no records.
    EXPECT_EQ(emptyTrashAt(files, trash()), 0);
    EXPECT_TRUE(fs::is_empty(trash() / "files"));
    EXPECT_TRUE(fs::is_empty(trash() / "expunged"));
    // Records of removed items and the abandoned one are gone; the single one left belongs to the
    // move under way.
    EXPECT_EQ(std::distance(fs::directory_iterator(trash() / "info"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(trash() / "info/under-way.trashinfo"));

    // A Trash that is not there is reported as an error and not as 0, so it cannot pass for one
    // that was emptied.
    EXPECT_EQ(errorOf([&] { return emptyTrashAt(files, home() / "missing"); }),
              std::make_error_code(std::errc::no_such_file_or_directory));
}

} // namespace
} // namespace corvella::host
