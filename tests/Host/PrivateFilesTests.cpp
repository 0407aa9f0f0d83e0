/*
 * Makes folders and files in temporary directories, gives them known modes, runs the PrivateFiles
 * calls on them and reads the modes back. Folders are expected to end at 0700 and files at 0600,
 * with contents kept. Refusals are checked by their error kind and, in several cases, by the path
 * named in their text. Modes are set explicitly before a call wherever the result depends on them,
 * because the umask of the process would otherwise decide what the test starts from.
 */
#include "Host/PrivateFiles.h"
#include "tests/support/FileModes.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

using namespace corvella;

namespace {

TEST(PrivateFilesTest, MakesFoldersAndFilesTheUsersAlone) {
    // The umask belongs to the whole process and takes bits away from the mode of whatever is
    // created, so it is settled before anything is made.
    const test::ScopedUmask usualMask;
    test::TemporaryDirectory root;
    // 0755 differs from the 0700 given to new folders, so the check below can tell a root left
    // alone from one that was tightened.
    std::filesystem::permissions(root.path(), std::filesystem::perms(0755));

    // Every missing folder of the chain is made 0700; one that was there is left as it is.
    const std::filesystem::path folder = root.file("share/org.example/data");
    ASSERT_TRUE(host::PrivateFiles::makeFolder(folder));
    EXPECT_EQ(test::permissionsOf(folder), 0700);
    EXPECT_EQ(test::permissionsOf(root.file("share")), 0700);
    EXPECT_EQ(test::permissionsOf(root.path()), 0755);

    // A missing file is made 0600 only when asked to.
    EXPECT_TRUE(host::PrivateFiles::makeFile(folder / "absent", /*create=*/false));
    // Asking for a missing file without create is a success that makes nothing, so a caller can
    // tighten a file that may not exist yet.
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
        // The mode expected afterwards is the one before with the rights of group and others
        // removed: 0644 becomes 0600, and 0444 becomes 0400. The owner gains nothing, so a
        // read-only file stays read-only.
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
        // Set after the making, since the umask would have cut a mode such as 0777 or 0666 at
        // creation.
        std::filesystem::permissions(path, std::filesystem::perms(c.before));
        EXPECT_TRUE(c.folder ? host::PrivateFiles::makeFolder(path).ok()
                             : host::PrivateFiles::makeFile(path, true).ok())
            << c.name;
        EXPECT_EQ(test::permissionsOf(path), c.after) << c.name;
    }
    // What is there is kept.
    EXPECT_EQ(std::filesystem::file_size(root.file("open-file")), 4u);
}

TEST(PrivateFilesTest, ThePlaceOfAnotherKindIsRefused) {
    test::TemporaryDirectory root;
    const std::filesystem::path file = root.write("file", "x");
    const auto refused = host::PrivateFiles::makeFolder(file);
    ASSERT_FALSE(refused);
    // The kind tells the caller what stands in the way, and the text has to name the path.
    EXPECT_EQ(refused.kind(), std::errc::not_a_directory);
    EXPECT_NE(refused.text().find(file.string()), std::string::npos) << refused.text();
    // Missing parents are normally made, but here the parent is a regular file, which cannot hold
    // a folder.
    EXPECT_FALSE(host::PrivateFiles::makeFolder(file / "below"));
    const auto folderForFile = host::PrivateFiles::makeFile(root.path(), true);
    ASSERT_FALSE(folderForFile);
    EXPECT_EQ(folderForFile.kind(), std::errc::is_a_directory);
    EXPECT_NE(folderForFile.text().find(root.path().string()), std::string::npos) << folderForFile.text();
    const auto belowFile = host::PrivateFiles::makeFile(file / "below", true);
    ASSERT_FALSE(belowFile);
    EXPECT_EQ(belowFile.kind(), std::errc::not_a_directory);
    // An empty path is a failure too, not a folder made in the current directory.
    EXPECT_FALSE(host::PrivateFiles::makeFolder({}));
}

// A link in the place of the program's folder or file is left as it is, and so is its target:
// following it would change the rights of whatever it points at.
TEST(PrivateFilesTest, ALinkInThePlaceIsNeitherFollowedNorChanged) {
    test::TemporaryDirectory root;
    const std::filesystem::path folder = root.file("elsewhere");
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    const std::filesystem::path file = root.write("elsewhere/notes.txt", "mine");
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    std::filesystem::create_directory_symlink(folder, root.file("folder-link"));
    std::filesystem::create_symlink(file, root.file("file-link"));
    // Its target is not made anywhere in this test, so if it exists at the end, one of the calls
    // wrote through the link.
    std::filesystem::create_symlink(root.file("nothing"), root.file("dangling"));

    const auto linked = host::PrivateFiles::makeFolder(root.file("folder-link"));
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.kind(), std::errc::too_many_symbolic_link_levels);
    for (const bool create : {false, true}) {
        for (const char* name : {"file-link", "dangling"}) {
            // Three combinations remain: file-link with and without create, and dangling with
            // create. A dangling link with create off is left unchecked.
            if (!create && std::string_view(name) == "dangling")
                continue;
            const auto refused = host::PrivateFiles::makeFile(root.file(name), create);
            ASSERT_FALSE(refused) << name;
            EXPECT_EQ(refused.kind(), std::errc::too_many_symbolic_link_levels) << name;
        }
    }
    EXPECT_FALSE(host::PrivateFiles::makeFolder(root.file("dangling")));
    const auto written = host::PrivateFiles::writeNewFile(root.file("dangling"), "x");
    ASSERT_FALSE(written);
    // The link itself occupies the name, so a new file cannot be made there even though the link
    // leads nowhere. This is also how POSIX open treats a link under O_CREAT with O_EXCL.
    EXPECT_EQ(written.kind(), std::errc::file_exists);
    // Links are refused as the starting point of tightenAll. Links met further down in a tree are
    // passed over without an error, as the tree test shows.
    for (const char* name : {"folder-link", "file-link"}) {
        const auto tightened = host::PrivateFiles::tightenAll(root.file(name));
        ASSERT_FALSE(tightened) << name;
        EXPECT_EQ(tightened.kind(), std::errc::too_many_symbolic_link_levels) << name;
    }

    EXPECT_EQ(test::permissionsOf(folder), 0755);
    EXPECT_EQ(test::permissionsOf(file), 0644);
    // exists follows links and is_symlink does not, so the two checks together show that the
    // target was not made and that the link is still there.
    EXPECT_FALSE(std::filesystem::exists(root.file("nothing")));
    EXPECT_TRUE(std::filesystem::is_symlink(root.file("dangling")));
}

TEST(PrivateFilesTest, ANewFileIsTheUsersAloneFromTheStartAndNeverReplacesOne) {
    // With a mask of 0 nothing is taken from the mode asked for at creation. A file made with 0666
    // and left so would show here, where a stricter mask could hide it.
    const test::ScopedUmask noMask(0);
    test::TemporaryDirectory root;
    // Larger than a few bytes on purpose of the size check below, which fails if only part of the
    // contents was written.
    const std::string contents(100000, 'p');
    ASSERT_TRUE(host::PrivateFiles::writeNewFile(root.file("Picture.png"), contents));
    EXPECT_EQ(test::permissionsOf(root.file("Picture.png")), 0600);
    EXPECT_EQ(std::filesystem::file_size(root.file("Picture.png")), contents.size());

    const std::filesystem::path existing = root.write("kept.txt", "kept");
    EXPECT_FALSE(host::PrivateFiles::writeNewFile(existing, "replaced"));
    // The four bytes are those of "kept"; "replaced" would have left eight.
    EXPECT_EQ(std::filesystem::file_size(existing), 4u);
    const auto noFolder = host::PrivateFiles::writeNewFile(root.file("missing/Picture.png"), "x");
    ASSERT_FALSE(noFolder);
    // writeNewFile does not make missing parents, unlike makeFolder, so the folder has to be there
    // first.
    EXPECT_EQ(noFolder.kind(), std::errc::no_such_file_or_directory);
    EXPECT_NE(noFolder.text().find("missing/Picture.png"), std::string::npos) << noFolder.text();
}

// An earlier version's tree is tightened throughout, walking from descriptors: links inside it and
// their targets are left as they are, and so are pipes.
TEST(PrivateFilesTest, ATreeIsTightenedThroughoutWithoutFollowingItsLinks) {
    test::TemporaryDirectory root;
    const std::filesystem::path tree = root.file("DropZone");
    const std::filesystem::path outside = root.file("outside");
    std::filesystem::create_directories(tree / "A1" / "inner");
    std::filesystem::create_directories(outside);
    root.write("DropZone/A1/Picture.png", "png");
    root.write("DropZone/A1/inner/deep.txt", "deep");
    const std::filesystem::path target = root.write("outside/mine.txt", "mine");
    std::filesystem::create_symlink(target, tree / "A1" / "mine-link");
    // The folder outside can be reached through B2, and its file through both B2 and mine-link.
    // Following either link would therefore show in the modes of outside or mine.txt.
    std::filesystem::create_directory_symlink(outside, tree / "B2");
    // Opening a FIFO can wait for a process at its other end, so a walk that simply opened what it
    // found could hang here.
    ASSERT_EQ(::mkfifo((tree / "A1" / "pipe").c_str(), 0644), 0);
    // The folder outside gets the same open mode as the tree, so a change to it would be visible
    // as 0700.
    for (const std::filesystem::path& folder : {tree, tree / "A1", tree / "A1" / "inner", outside})
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    for (const std::filesystem::path& file :
         {tree / "A1" / "Picture.png", tree / "A1" / "inner" / "deep.txt", target})
        std::filesystem::permissions(file, std::filesystem::perms(0644));
    // mkfifo applies the umask to its mode, so the mode is set again to make the later comparison
    // exact.
    std::filesystem::permissions(tree / "A1" / "pipe", std::filesystem::perms(0644));

    EXPECT_TRUE(host::PrivateFiles::tightenAll(tree));
    for (const std::filesystem::path& folder : {tree, tree / "A1", tree / "A1" / "inner"})
        EXPECT_EQ(test::permissionsOf(folder), 0700) << folder;
    for (const std::filesystem::path& file :
         {tree / "A1" / "Picture.png", tree / "A1" / "inner" / "deep.txt"})
        EXPECT_EQ(test::permissionsOf(file), 0600) << file;
    EXPECT_EQ(test::permissionsOf(outside), 0755);
    EXPECT_EQ(test::permissionsOf(target), 0644);
    EXPECT_EQ(test::permissionsOf(tree / "A1" / "pipe"), 0644);
    EXPECT_EQ(std::filesystem::file_size(tree / "A1" / "inner" / "deep.txt"), 4u);

    // One file is tightened alone; nothing is made where nothing is.
    const std::filesystem::path single = root.write("single.txt", "x");
    std::filesystem::permissions(single, std::filesystem::perms(0666));
    EXPECT_TRUE(host::PrivateFiles::tightenAll(single));
    EXPECT_EQ(test::permissionsOf(single), 0600);
    // tightenAll reports a missing path as an error, while makeFile without create accepts one.
    const auto absent = host::PrivateFiles::tightenAll(root.file("absent"));
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.kind(), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(std::filesystem::exists(root.file("absent")));
}

// A folder inside the tree that cannot be read is the failure, named; the rest of the tree is
// tightened all the same.
TEST(PrivateFilesTest, WhatCannotBeReadInATreeIsNamedAndTheRestIsTightened) {
    test::TemporaryDirectory root;
    const std::filesystem::path tree = root.file("DropZone");
    std::filesystem::create_directories(tree / "A1");
    std::filesystem::create_directories(tree / "Shut");
    root.write("DropZone/A1/Picture.png", "png");
    // A1 and Z9.png sort on either side of Shut. A walk in name order that stopped at the failure
    // would leave Z9.png at 0644.
    root.write("DropZone/Z9.png", "png");
    for (const std::filesystem::path& folder : {tree, tree / "A1"})
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    for (const std::filesystem::path& file : {tree / "A1" / "Picture.png", tree / "Z9.png"})
        std::filesystem::permissions(file, std::filesystem::perms(0644));
    // Done last, since from here on the folder cannot be listed by its owner under ordinary
    // permission checks.
    std::filesystem::permissions(tree / "Shut", std::filesystem::perms::none);

    // Declared outside the scope below so that the result outlasts the permission checks. It
    // starts as a success, so the assertion on failure holds only if tightenAll reported one.
    Done<std::error_code> tightened = done;
    {
        const test::ScopedPermissionChecks checks;
        // A superuser normally passes permission checks, and then Shut would be readable and no
        // failure would come. GTEST_SKIP returns from the test, so the rights are given back
        // before it.
        if (!checks.binding()) {
            std::filesystem::permissions(tree / "Shut", std::filesystem::perms::owner_all);
            GTEST_SKIP() << "permissions cannot be made to bind this superuser";
        }
        tightened = host::PrivateFiles::tightenAll(tree);
    }
    // The rights come back before the assertions, because a failing ASSERT returns at once and
    // would leave the folder shut.
    std::filesystem::permissions(tree / "Shut", std::filesystem::perms::owner_all);

    ASSERT_FALSE(tightened);
    EXPECT_EQ(tightened.kind(), std::errc::permission_denied);
    EXPECT_NE(tightened.text().find((tree / "Shut").string()), std::string::npos) << tightened.text();
    // The failure did not undo or cut short the work: the folder's siblings and the root of the
    // tree have their private modes.
    for (const std::filesystem::path& folder : {tree, tree / "A1"})
        EXPECT_EQ(test::permissionsOf(folder), 0700) << folder;
    for (const std::filesystem::path& file : {tree / "A1" / "Picture.png", tree / "Z9.png"})
        EXPECT_EQ(test::permissionsOf(file), 0600) << file;
}

} // namespace
