#include "Host/Linux/LinuxFileTree.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace corvella::host {
namespace {

namespace fs = std::filesystem;

std::int64_t blocksOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LinuxFileTreeTest : public ::testing::Test {
protected:
    fs::path make(const std::string& relative, std::size_t bytes = 10) {
        return temp.write(relative, std::string(bytes, 'x'));
    }
    fs::path trash() const { return temp.path() / "data" / "Trash"; }

    test::TemporaryDirectory temp;
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "data").string()};
    LinuxFileTree files;
};

TEST_F(LinuxFileTreeTest, AllocatedSizeCountsRegularFilesOnlyAndFollowsNoLink) {
    const fs::path big = make("outside/big.bin", 1 << 20);
    const fs::path hidden = make("tree/.hidden", 5000);
    const fs::path inside = make("tree/X.app/Contents/bin", 70000);
    fs::create_directories(temp.path() / "tree/empty");
    fs::create_symlink(big, temp.path() / "tree/link-to-big");
    fs::create_directory_symlink(temp.path() / "outside", temp.path() / "tree/link-to-outside");
    fs::create_directories(temp.path() / "only-link");
    fs::create_symlink(big, temp.path() / "only-link/big");

    EXPECT_EQ(files.allocatedSize(temp.path() / "tree"), blocksOf(hidden) + blocksOf(inside));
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
    EXPECT_GE(blocksOf(big), 1 << 20);
}

TEST_F(LinuxFileTreeTest, ListsHiddenChildrenAndRefusesALinkedFolder) {
    make("folder/.hidden");
    make("folder/shown");
    fs::create_directory_symlink(temp.path() / "folder", temp.path() / "linked");
    auto names = files.listNames(temp.path() / "folder");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "shown"}));
    EXPECT_THROW(files.listNames(temp.path() / "linked"), std::system_error);
    EXPECT_THROW(files.listNames(temp.path() / "missing"), std::system_error);
    EXPECT_TRUE(files.isSymbolicLink(temp.path() / "linked"));
    EXPECT_FALSE(files.isSymbolicLink(temp.path() / "folder"));
    EXPECT_FALSE(files.isSymbolicLink(temp.path() / "missing"));
    EXPECT_EQ(files.resolved(temp.path() / "linked"), files.resolved(temp.path() / "folder"));
}

TEST_F(LinuxFileTreeTest, MovesToTheFreedesktopTrashWithItsRecord) {
    const std::string odd = std::string("new\nline \xff.txt");
    make("from/report.tar.gz", 3);
    make("from/" + odd, 4);
    files.moveToTrash(temp.path() / "from", "report.tar.gz");
    make("from/report.tar.gz", 5);
    files.moveToTrash(temp.path() / "from", "report.tar.gz");
    files.moveToTrash(temp.path() / "from", odd);

    EXPECT_TRUE(fs::is_empty(temp.path() / "from"));
    EXPECT_EQ(fs::file_size(trash() / "files/report.tar.gz"), 3u);
    EXPECT_EQ(fs::file_size(trash() / "files/report 2.tar.gz"), 5u);
    EXPECT_EQ(fs::file_size(trash() / "files" / odd), 4u);
    const std::string record = readAll(trash() / "info/report 2.tar.gz.trashinfo");
    EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=" + (temp.path() / "from").string() +
                                   "/report.tar.gz\nDeletionDate="))
        << record;
    EXPECT_NE(readAll(trash() / "info" / (odd + ".trashinfo")).find("/new%0Aline%20%FF.txt\n"),
              std::string::npos);

    EXPECT_THROW(files.moveToTrash(temp.path() / "from", "gone"), std::system_error);
    EXPECT_FALSE(fs::exists(trash() / "info/gone.trashinfo"));
}

TEST_F(LinuxFileTreeTest, NeverMovesThroughALinkedFolder) {
    make("real/keep");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "linked");
    EXPECT_THROW(files.moveToTrash(temp.path() / "linked", "keep"), std::system_error);
    EXPECT_THROW(files.removePermanently(temp.path() / "linked", "keep"), std::system_error);
    EXPECT_TRUE(fs::exists(temp.path() / "real/keep"));
}

TEST_F(LinuxFileTreeTest, RemovesATreeButNotWhatItsLinksPointAt) {
    const fs::path outside = make("outside/precious", 100);
    make("doomed/a/b/c/file");
    make("doomed/.hidden");
    fs::create_directory_symlink(temp.path() / "outside", temp.path() / "doomed/a/to-outside");
    fs::create_symlink(outside, temp.path() / "doomed/a/b/to-file");
    files.removePermanently(temp.path(), "doomed");
    EXPECT_FALSE(fs::exists(temp.path() / "doomed"));
    EXPECT_EQ(readAll(outside), std::string(100, 'x'));
    // Already gone counts as removed; a name that leaves the folder is refused.
    EXPECT_NO_THROW(files.removePermanently(temp.path(), "doomed"));
    EXPECT_THROW(files.removePermanently(temp.path() / "outside", ".."), std::system_error);
    EXPECT_TRUE(fs::exists(outside));
}

} // namespace
} // namespace corvella::host
