/*
 * Opens files of many kinds through ReadableFile and checks what is reported: a problem for what
 * is refused, and a size and contents for what is taken. The later tests change the name on disk
 * while the file is open and check that reads still give the bytes that were there at the opening.
 * Steps that could block on a FIFO run inside endsWithin with a limit of ten seconds, so that
 * waiting is reported as a failure.
 */
#include "Host/ReadableFile.h"
#include "tests/support/FileModes.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace corvella;
namespace fs = std::filesystem;
using Problem = host::ReadableFile::Problem;

namespace {

// Reads by path as a library would, with an opening of its own. A file that cannot be opened gives
// an empty string, and a FIFO without a writer would block here, so the caller puts a time limit
// around it.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Everything a user can hand over is opened at once, and only a regular file, reached through
// links or not, is taken.
TEST(ReadableFileTest, OnlyRegularFilesOpenAndNothingElseIsWaitedOn) {
    test::TemporaryDirectory folder;
    folder.write("plain.zip", "PK\x03\x04 data");
    folder.write("empty.zip", "");
    // Ten GiB is 10737418240 bytes, more than 32 bits can hold, so a size cut to 32 bits would
    // show. The file is sparse and needs hardly any disk space. The cast comes before the shift
    // because 10 << 30 overflows an int.
    ASSERT_TRUE(test::makeSparse(folder.file("sparse.zip"), std::uintmax_t(10) << 30));
    // A relative target is resolved from the folder of the link, not from the current directory of
    // the test.
    fs::create_symlink("plain.zip", folder.file("link.zip"));
    fs::create_symlink("nowhere.zip", folder.file("dangling.zip"));
    fs::create_directory(folder.file("folder.zip"));
    ASSERT_TRUE(test::makeFifo(folder.file("fifo.zip")));
    fs::create_symlink("fifo.zip", folder.file("to-fifo.zip"));
    ASSERT_TRUE(test::makeSocket(folder.file("socket.zip")));
    fs::create_symlink("/dev/null", folder.file("device.zip"));

    // The size is compared only for files that open; the zeros beside the refused ones are
    // fillers. "PK", two bytes, a space and "data" make 9. A path that goes through a regular
    // file, plain.zip/inside, counts as missing.
    const struct {
        const char* name;
        Problem problem;
        std::uint64_t size;
    } cases[] = {
        {"plain.zip", Problem::none, 9},           {"link.zip", Problem::none, 9},
        {"empty.zip", Problem::none, 0},           {"sparse.zip", Problem::none, std::uint64_t(10) << 30},
        {"absent.zip", Problem::missing, 0},       {"dangling.zip", Problem::missing, 0},
        {"plain.zip/inside", Problem::missing, 0}, {"folder.zip", Problem::notAFile, 0},
        {"fifo.zip", Problem::notAFile, 0},        {"to-fifo.zip", Problem::notAFile, 0},
        {"socket.zip", Problem::notAFile, 0},      {"device.zip", Problem::notAFile, 0},
    };
    const std::vector<fs::path> fifos{folder.file("fifo.zip")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain open of a FIFO for reading waits until a writer comes, so the opening has to
        // avoid that for fifo.zip and for the link to it.
        const bool inTime = test::endsWithin(
            std::chrono::seconds(10),
            [&] {
                const host::ReadableFile file = host::ReadableFile::open(folder.file(c.name));
                EXPECT_EQ(file.problem(), c.problem);
                EXPECT_EQ(file.isOpen(), c.problem == Problem::none);
                if (file.isOpen()) {
                    EXPECT_EQ(file.size(), c.size);
                }
            },
            fifos);
        EXPECT_TRUE(inTime) << "the opening waited";
    }
    EXPECT_EQ(host::ReadableFile::open(folder.file("link.zip")).read(0, 100), "PK\x03\x04 data");
    // Offset 4 skips "PK" and the two bytes after it, so three bytes from there are the space, "d"
    // and "a".
    EXPECT_EQ(host::ReadableFile::open(folder.file("plain.zip")).read(4, 3), " da");
    // Offset 5242880 lies in the part that was never written, which reads as zero bytes. The
    // expected string is built by count because a literal would end at its first zero byte.
    EXPECT_EQ(host::ReadableFile::open(folder.file("sparse.zip")).read(5 << 20, 4), std::string(4, '\0'));
    EXPECT_EQ(host::ReadableFile::open(folder.file("empty.zip")).read(0, 4), "");
}

// Permissions are told apart from other refusals: the user can be told why, and what to change.
TEST(ReadableFileTest, AFileTheUserMayNotReadIsNotPermitted) {
    test::TemporaryDirectory folder;
    const fs::path locked = folder.write("locked.zip", "secret");
    fs::permissions(locked, fs::perms::none);
    const fs::path shut = folder.path() / "shut";
    fs::create_directory(shut);
    // Written while the folder is still open. The file's own mode is not restricted, so its
    // refusal comes from the folder, which may no longer be searched.
    const fs::path inside = folder.write("shut/inside.zip", "secret");
    fs::permissions(shut, fs::perms::none);
    const test::ScopedPermissionChecks checks;
    if (!checks.binding())
        GTEST_SKIP() << "permissions cannot be made to bind this superuser";
    EXPECT_EQ(host::ReadableFile::open(locked).problem(), Problem::notPermitted);
    EXPECT_EQ(host::ReadableFile::open(inside).problem(), Problem::notPermitted);
    fs::permissions(shut, fs::perms::owner_all);
}

// What takes the file's name after it was opened, a FIFO above all, is never what is read: neither
// through the file itself nor through the path it hands to a library.
TEST(ReadableFileTest, WhatReplacesTheFileAfterItsOpeningIsNeverRead) {
    test::TemporaryDirectory folder;
    const fs::path picture = folder.write("photo.png", "the checked bytes");
    const host::ReadableFile file = host::ReadableFile::open(picture);
    ASSERT_TRUE(file.isOpen());
    EXPECT_NE(file.reopenPath(), picture.native());

    ASSERT_TRUE(test::makeFifo(folder.file("swap")));
    // The rename puts the FIFO at the name in one step. The old file loses its name, but its bytes
    // remain as long as the descriptor is open.
    fs::rename(folder.file("swap"), picture);
    const bool inTime = test::endsWithin(std::chrono::seconds(10),
                                         [&] {
                                             EXPECT_EQ(readAll(file.reopenPath()), "the checked bytes");
                                             EXPECT_EQ(file.read(0, 100), "the checked bytes");
                                         },
                                         {picture});
    EXPECT_TRUE(inTime) << "the FIFO was opened";
}

// Whether the opened file still has a name: renamed or replaced at its name it has, removed it has
// none, though it still reads.
TEST(ReadableFileTest, AFileRemovedSinceItsOpeningIsToldFromOneRenamed) {
    test::TemporaryDirectory folder;
    const host::ReadableFile file = host::ReadableFile::open(folder.write("a.zip", "checked"));
    ASSERT_TRUE(file.isOpen());
    EXPECT_GE(file.descriptor(), 0);
    EXPECT_FALSE(file.isRemoved());
    fs::rename(folder.file("a.zip"), folder.file("b.zip"));
    folder.write("a.zip", "other");
    // The opened file is now b.zip, and a.zip is a different file. A check that only looked for
    // the old name would find something there, and one that compared it would wrongly say removed.
    EXPECT_FALSE(file.isRemoved());
    fs::remove(folder.file("b.zip"));
    EXPECT_TRUE(file.isRemoved());
    // On POSIX systems the contents outlast the last name until the last descriptor is closed.
    EXPECT_EQ(file.read(0, 100), "checked");
    // A file that did not open is not reported as removed, so isRemoved alone does not say that a
    // file is usable.
    EXPECT_FALSE(host::ReadableFile::open(folder.file("missing")).isRemoved());
}

} // namespace
