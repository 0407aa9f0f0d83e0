#include "Host/PrivateFiles.h"
#include "tests/support/FileModes.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvella;

namespace {

TEST(PrivateFilesTest, MakesFoldersAndFilesTheUsersAlone) {
    const test::ScopedUmask usualMask;
    test::TemporaryDirectory root;
    std::filesystem::permissions(root.path(), std::filesystem::perms(0755));

    // Every missing folder of the chain is made 0700; one that was there is left as it is.
    const std::filesystem::path folder = root.file("share/org.example/data");
    ASSERT_TRUE(host::PrivateFiles::makeFolder(folder));
    EXPECT_EQ(test::permissionsOf(folder), 0700);
    EXPECT_EQ(test::permissionsOf(root.file("share")), 0700);
    EXPECT_EQ(test::permissionsOf(root.path()), 0755);

    // A missing file is made 0600 only when asked to.
    EXPECT_TRUE(host::PrivateFiles::makeFile(folder / "absent", /*create=*/false));
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
    ASSERT_TRUE(host::PrivateFiles::makeFile(folder / "store.db", /*create=*/true));
    EXPECT_EQ(test::permissionsOf(folder / "store.db"), 0600);
    EXPECT_EQ(std::filesystem::file_size(folder / "store.db"), 0u);
}

TEST(PrivateFilesTest, TightensWhatAnEarlierVersionLeftOpen) {
    test::TemporaryDirectory root;
    struct Case {
        const char* name;
        bool folder;
        int before;
        int after;
    };
    const Case cases[] = {
        {"open-folder", true, 0755, 0700},    {"shared-folder", true, 0777, 0700},
        {"private-folder", true, 0700, 0700}, {"open-file", false, 0644, 0600},
        {"shared-file", false, 0666, 0600},   {"read-only-file", false, 0444, 0400},
        {"private-file", false, 0600, 0600},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = root.file(c.name);
        if (c.folder)
            std::filesystem::create_directory(path);
        else
            root.write(c.name, "kept");
        std::filesystem::permissions(path, std::filesystem::perms(c.before));
        EXPECT_TRUE(c.folder ? host::PrivateFiles::makeFolder(path)
                             : host::PrivateFiles::makeFile(path, true))
            << c.name;
        EXPECT_EQ(test::permissionsOf(path), c.after) << c.name;
    }
    // What is there is kept.
    EXPECT_EQ(std::filesystem::file_size(root.file("open-file")), 4u);
}

TEST(PrivateFilesTest, ThePlaceOfAnotherKindIsRefused) {
    test::TemporaryDirectory root;
    const std::filesystem::path file = root.write("file", "x");
    EXPECT_FALSE(host::PrivateFiles::makeFolder(file));
    EXPECT_FALSE(host::PrivateFiles::makeFolder(file / "below"));
    EXPECT_FALSE(host::PrivateFiles::makeFile(root.path(), true));
    EXPECT_FALSE(host::PrivateFiles::makeFile(file / "below", true));
    EXPECT_FALSE(host::PrivateFiles::makeFolder({}));
}

} // namespace
