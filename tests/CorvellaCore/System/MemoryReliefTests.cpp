/*
 * Checks the steps from raw process footprints to a notice about large applications. charge() adds
 * process bytes up per application, suggestions() picks and orders the large ones, and
 * noticeItems() turns such a list into text. installFolder() derives the kind of folder path that
 * charge() uses to match programs by location. Each test builds its own input, so the steps are
 * checked apart from one another.
 */
#include "CorvellaCore/System/MemoryRelief.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(MemoryReliefTests, SuggestionsTable) {
    // The limit is inclusive: 300'000'000 bytes qualifies and 299'999'999 does not. Two rows of
    // 3'000'000'000 bytes appear in no expected list, so size alone does not qualify an
    // application.
    const std::vector<AppMemory> apps{
        {"small", "Small", 299'999'999},
        {"edge", "Edge", 300'000'000},
        {"browser", "Browser", 2'000'000'000},
        {"com.apple.finder", "Files", 3'000'000'000},
        {"com.morvantelsie.corvella", "Corvella", 3'000'000'000},
        {"editor", "Editor", 900'000'000},
        {"editor", "Editor", 900'000'000},
        {"front", "Front", 5'000'000'000},
    };
    const auto names = [](const std::vector<AppMemory>& list) {
        std::vector<std::string> ids;
        for (const AppMemory& app : list)
            ids.push_back(app.bundleID);
        return ids;
    };
    // The front application is left out despite being the largest. The maximum of 3 then cuts off
    // edge, and both equal editor rows stay because duplicates are not merged.
    EXPECT_EQ(names(MemoryRelief::suggestions(apps, std::string("front"), 3)),
              (std::vector<std::string>{"browser", "editor", "editor"}));
    EXPECT_EQ(names(MemoryRelief::suggestions(apps, std::nullopt, 10)),
              (std::vector<std::string>{"front", "browser", "editor", "editor", "edge"}));
    EXPECT_TRUE(MemoryRelief::suggestions(apps, std::nullopt, 0).empty());
    EXPECT_TRUE(MemoryRelief::suggestions({}, std::nullopt, 3).empty());
}

TEST(MemoryReliefTests, ChargesProcessesToTheirApplication) {
    const std::vector<RunningAppEntry> apps{
        {100, "foo", "Foo", "/opt/Foo"},
        {200, "inner", "Inner", "/opt/Foo/plugins"},
        {300, "bar", "Bar", std::nullopt},
    };
    struct Case {
        std::string what;
        std::vector<ProcessFootprint> processes;
        std::vector<std::uint64_t> expected;
    };
    // Expected bytes follow the order of the applications. A listed responsible process decides
    // first, so 301 adds its 5 to the 30 of application 300. If that process is not listed, as
    // with 1, the program's path decides.
    const Case cases[] = {
        {"each application's own process", {{100, 10}, {200, 20}, {300, 30}}, {10, 20, 30}},
        {"a helper charged through its responsible process", {{300, 30}, {301, 5, 300, "/usr/bin/helper"}},
         {0, 0, 35}},
        {"a program inside the folder, with no listed responsible process",
         {{500, 7, 1, "/opt/Foo/bin/worker"}}, {7, 0, 0}},
        {"a neighbouring folder with a longer name is not inside", {{500, 7, std::nullopt, "/opt/Foo2/worker"}},
         {0, 0, 0}},
        {"nested folders go to the first application listed", {{500, 7, std::nullopt, "/opt/Foo/plugins/x"}},
         {7, 0, 0}},
        {"no responsible lookup: itself, then its path", {{300, 30}, {301, 5, std::nullopt, "/usr/bin/helper"}},
         {0, 0, 30}},
        {"ids of 0 or below and unreadable programs count for nothing",
         {{0, 9}, {-4, 9, 100}, {600, 9, std::nullopt, std::nullopt}}, {0, 0, 0}},
        {"huge figures saturate", {{100, UINT64_MAX}, {101, 5, 100}}, {UINT64_MAX, 0, 0}},
    };
    for (const Case& c : cases) {
        // One entry comes back per application, even when nothing was charged to it, so the
        // figures can be compared by position.
        const std::vector<AppMemory> charged = MemoryRelief::charge(apps, c.processes);
        ASSERT_EQ(charged.size(), 3u);
        std::vector<std::uint64_t> bytes;
        for (const AppMemory& app : charged)
            bytes.push_back(app.bytes);
        EXPECT_EQ(bytes, c.expected) << c.what;
        EXPECT_EQ(charged[0], (AppMemory{"foo", "Foo", charged[0].bytes}));
    }
}

TEST(MemoryReliefTests, AnApplicationHasAFolderOnlyWhenItIsItsOwn) {
    EXPECT_EQ(MemoryRelief::installFolder(std::string("/usr/lib/firefox/firefox")), "/usr/lib/firefox");
    EXPECT_EQ(MemoryRelief::installFolder(std::string("/opt/google/chrome/chrome")), "/opt/google/chrome");
    // These programs sit in folders shared with others, directly under /opt or the root, or have
    // no absolute path. Treating such a folder as an application's own would charge unrelated
    // programs to it.
    for (const char* shared : {"/usr/bin/gedit", "/bin/sh", "/usr/local/bin/tool", "/usr/libexec/x", "/opt/app",
                               "relative/path", "/init"})
        EXPECT_EQ(MemoryRelief::installFolder(std::string(shared)), std::nullopt) << shared;
    EXPECT_EQ(MemoryRelief::installFolder(std::nullopt), std::nullopt);
}

TEST(MemoryReliefTests, NoticeItemsNameEachApplicationWithItsSize) {
    // Sizes use decimal units, so 2'000'000'000 bytes reads as 2 GB.
    EXPECT_EQ(MemoryRelief::noticeItems({{"a", "Browser", 2'000'000'000}, {"b", "Editor", 450'000'000}}),
              "Browser 2 GB, Editor 450 MB");
    EXPECT_EQ(MemoryRelief::noticeItems({}), "");
}

} // namespace
} // namespace corvella
