#include "CorvellaCore/Extract/MimeAppsList.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

using Ids = std::vector<std::string>;

TEST(MimeAppsListTest, DefaultsComeOnlyFromTheDefaultGroup) {
    const std::string text = "# user choices\n"
                             "[Added Associations]\n"
                             "application/zip=other.desktop;\n"
                             "\n"
                             "[Default Applications]\n"
                             "application/zip = first.desktop; second.desktop;\n"
                             "application/x-7z-compressed=seven.desktop\n"
                             "application/zip=ignored.desktop\n"
                             "application/x-tar=\n"
                             "[Removed Associations]\n"
                             "application/gzip=gone.desktop\n";
    const std::pair<const char*, std::optional<Ids>> cases[] = {
        {"application/zip", Ids{"first.desktop", "second.desktop"}},
        {"application/x-7z-compressed", Ids{"seven.desktop"}},
        {"application/x-tar", Ids{}},
        {"application/gzip", std::nullopt},
        {"application/vnd.rar", std::nullopt},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(MimeAppsList::defaults(text, type), expected) << type;
    EXPECT_EQ(MimeAppsList::defaults("", "application/zip"), std::nullopt);
}

TEST(MimeAppsListTest, WithDefaultEditsOnlyTheTypesEntry) {
    const std::pair<std::string, std::string> cases[] = {
        // No file yet: the group is made.
        {"", "[Default Applications]\napplication/zip=corvella.desktop\n"},
        // Another group only: the new group goes after it, one blank line between.
        {"[Added Associations]\ntext/plain=ed.desktop;",
         "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default "
         "Applications]\napplication/zip=corvella.desktop\n"},
        // An entry of the type is replaced in place and its repeats go.
        {"[Default Applications]\napplication/zip=other.desktop;\ntext/plain=ed.desktop\napplication/zip=x\n",
         "[Default Applications]\napplication/zip=corvella.desktop\ntext/plain=ed.desktop\n"},
        // The group without the type: added after its last entry, before the blank line and the
        // next group; the same key in another group stays.
        {"[Default Applications]\ntext/plain=ed.desktop\n\n[Added "
         "Associations]\napplication/zip=o.desktop;\n",
         "[Default Applications]\ntext/plain=ed.desktop\napplication/zip=corvella.desktop\n\n"
         "[Added Associations]\napplication/zip=o.desktop;\n"},
    };
    for (const auto& [before, after] : cases) {
        const std::string edited = MimeAppsList::withDefault(before, "application/zip", "corvella.desktop");
        EXPECT_EQ(edited, after) << before;
        EXPECT_EQ(MimeAppsList::defaults(edited, "application/zip"), Ids{"corvella.desktop"});
    }
}

} // namespace

namespace {

TEST(MimeAppsListTest, TheFoldersCacheListsTheEntryForExactlyItsTypes) {
    const Ids types{"application/zip", "application/x-tar"};
    const std::pair<std::string, std::string> cases[] = {
        // No cache yet: the group is made with the entry's types.
        {"", "[MIME Cache]\napplication/zip=corvella.desktop;\napplication/x-tar=corvella.desktop;\n"},
        // Another application's types stay; the entry goes after the others of a type it shares.
        {"[MIME Cache]\napplication/zip=roller.desktop;\ntext/plain=ed.desktop;\n\n",
         "[MIME Cache]\napplication/zip=roller.desktop;corvella.desktop;\ntext/plain=ed.desktop;\n"
         "application/x-tar=corvella.desktop;\n\n"},
        // A type the entry no longer opens loses it, and a type left without applications goes.
        {"[MIME "
         "Cache]\napplication/vnd.rar=corvella.desktop;\napplication/x-rar=roller.desktop;corvella.desktop;\n"
         "application/zip=corvella.desktop;\napplication/x-tar=corvella.desktop;\n",
         "[MIME Cache]\napplication/x-rar=roller.desktop;\napplication/zip=corvella.desktop;\n"
         "application/x-tar=corvella.desktop;\n"},
        // A cache that lists the entry as it should is left as it was, to the byte.
        {"[MIME Cache]\napplication/zip=corvella.desktop\napplication/x-tar= a.desktop;corvella.desktop;",
         "[MIME Cache]\napplication/zip=corvella.desktop\napplication/x-tar= a.desktop;corvella.desktop;"},
    };
    for (const auto& [before, after] : cases)
        EXPECT_EQ(MimeAppsList::withCachedApplication(before, "corvella.desktop", types), after) << before;
    // An entry that opens nothing leaves a folder without a cache without one.
    EXPECT_EQ(MimeAppsList::withCachedApplication("", "corvella.desktop", {}), "");
    EXPECT_EQ(MimeAppsList::withCachedApplication(
                  "[MIME Cache]\napplication/zip=a.desktop;corvella.desktop;\n", "corvella.desktop", {}),
              "[MIME Cache]\napplication/zip=a.desktop;\n");
}

// A type named twice is listed once, and the cache written so is left as it is by the next call.
TEST(MimeAppsListTest, ATypeNamedTwiceIsListedOnce) {
    const Ids types{"application/zip", "application/x-tar", "application/zip"};
    const std::string expected =
        "[MIME Cache]\napplication/zip=corvella.desktop;\napplication/x-tar=corvella.desktop;\n";
    for (const std::string& before :
         {std::string(), std::string("[MIME Cache]\napplication/zip=corvella.desktop;\n"), expected}) {
        std::string cache = MimeAppsList::withCachedApplication(before, "corvella.desktop", types);
        EXPECT_EQ(cache, expected) << before;
        EXPECT_EQ(MimeAppsList::withCachedApplication(cache, "corvella.desktop", types), expected) << before;
    }
}

} // namespace
