#include "Host/Linux/LinuxFileOperations.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <thread>

using namespace corvella;
namespace fs = std::filesystem;

namespace {

// What a watch reported: each item below the watched folder with whether it was a folder.
struct Reports {
    std::mutex mutex;
    std::map<std::string, bool> items;
    fs::path root;

    host::ArrivalWatch::Handler handler() {
        return [this](const fs::path& item, bool isFolder) {
            std::lock_guard lock(mutex);
            items[item.lexically_relative(root).native()] = isFolder;
        };
    }
};

class LinuxArrivalWatchTest : public ::testing::Test {
protected:
    LinuxArrivalWatchTest() {
        root = folder.file("staging");
        fs::create_directories(root);
        reports.root = root;
    }
    std::unique_ptr<host::ArrivalWatch> watch() {
        auto made = files.watchArrivals(root, reports.handler());
        EXPECT_NE(made, nullptr);
        return made;
    }
    static void write(const fs::path& path) { std::ofstream(path) << "x"; }

    test::TemporaryDirectory folder;
    fs::path root;
    Reports reports;
    host::LinuxFileOperations files;
};

TEST_F(LinuxArrivalWatchTest, ReportsEveryItemMadeAtAnyDepthButNotTheFolderItself) {
    auto arrivals = watch();
    ASSERT_TRUE(arrivals);
    fs::create_directories(root / "a" / "b" / "c");
    write(root / "top.txt");
    write(root / "a" / "b" / "c" / "deep.txt");
    fs::create_directory_symlink(folder.path(), root / "a" / "link");
    EXPECT_TRUE(arrivals->finish());
    EXPECT_EQ(reports.items, (std::map<std::string, bool>{{"a", true},
                                                          {"a/b", true},
                                                          {"a/b/c", true},
                                                          {"a/b/c/deep.txt", false},
                                                          {"a/link", false},
                                                          {"top.txt", false}}));
}

// A folder moved in whole, or filled before its own watch could begin, is listed: nothing in it is
// missed. The watch is not set through a link to a folder outside.
TEST_F(LinuxArrivalWatchTest, WhatAFolderHeldBeforeItsWatchBeganIsReported) {
    const fs::path prepared = folder.file("prepared");
    fs::create_directories(prepared / "inner");
    write(prepared / "inner" / "one.txt");
    write(prepared / "two.txt");
    const fs::path outside = folder.file("outside");
    fs::create_directories(outside);
    auto arrivals = watch();
    ASSERT_TRUE(arrivals);
    fs::rename(prepared, root / "moved");
    fs::create_directory_symlink(outside, root / "away");
    EXPECT_TRUE(arrivals->finish());
    write(outside / "later.txt");
    EXPECT_EQ(reports.items, (std::map<std::string, bool>{{"away", false},
                                                          {"moved", true},
                                                          {"moved/inner", true},
                                                          {"moved/inner/one.txt", false},
                                                          {"moved/two.txt", false}}));
}

// Another program fills the folder while the watch reports: everything arrives, once it has ended.
TEST_F(LinuxArrivalWatchTest, KeepsUpWithAProgramFillingTheFolder) {
    auto arrivals = watch();
    ASSERT_TRUE(arrivals);
    const std::string script = "cd '" + root.native() +
                               "' && for d in $(seq 1 20); do mkdir -p \"f $d/sub\"; "
                               "for i in $(seq 1 50); do : > \"f $d/sub/$i.txt\"; done; done";
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_TRUE(arrivals->finish());
    std::size_t files = 0;
    for (const auto& [item, isFolder] : reports.items)
        files += isFolder ? 0 : 1;
    EXPECT_EQ(files, 20u * 50u);
    EXPECT_EQ(reports.items.size(), 20u * 50u + 40u);
}

// After a folder below is moved, the paths of what is made in it would be wrong: the watch says it
// may have missed items. So does one whose folder cannot be watched at all.
TEST_F(LinuxArrivalWatchTest, AFolderMovedWithinMakesTheReportIncomplete) {
    auto arrivals = watch();
    ASSERT_TRUE(arrivals);
    fs::create_directories(root / "first");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fs::rename(root / "first", root / "second");
    write(root / "second" / "item.txt");
    EXPECT_FALSE(arrivals->finish());

    EXPECT_EQ(files.watchArrivals(folder.file("missing"), reports.handler()), nullptr);
}

TEST_F(LinuxArrivalWatchTest, NothingIsReportedAfterTheWatchEnds) {
    {
        auto arrivals = watch();
        ASSERT_TRUE(arrivals);
        write(root / "before.txt");
    }
    write(root / "after.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(reports.items, (std::map<std::string, bool>{{"before.txt", false}}));
}

} // namespace
