/*
 * Checks the rules used when apps are removed, and the text helpers that go with them. A changed
 * path is traced to the applications folder it concerns, copies of an app are sorted into live
 * ones and ones in a trash, and installed apps are grouped by vendor. The text tests cover
 * ordering, lower case, character counts and shortened paths. Whether a path exists is answered by
 * a lambda, so no app has to be present.
 */
#include "CorvellaCore/Cleanup/AppRemoval.h"
#include "CorvellaCore/Cleanup/CleanupText.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

// One slash at the end is ignored, two are not, so "/Applications//" gives nothing. Paths that are
// a bundle or lie inside one give nothing either. The ".app" ending is compared with its case,
// which makes "Editor.APP" an ordinary folder of its root.
TEST(AppRemovalTest, RootForChangeTable) {
    const std::vector<std::string> roots{"/Applications", "/home/u/Applications"};
    const struct {
        const char* path;
        std::optional<std::string> expected;
    } cases[] = {
        {"/Applications/", "/Applications"},
        {"/Applications", "/Applications"},
        {"/Applications/Utilities/", "/Applications"},
        {"/Applications/Utilities", "/Applications"},
        {"/Applications/Editor.app/", std::nullopt},
        {"/Applications/Editor.app/Contents/", std::nullopt},
        {"/Applications/Utilities/Tool.app", std::nullopt},
        {"/Applications/Editor.APP/", "/Applications"},
        {"/home/u/Applications", "/home/u/Applications"},
        {"/home/u/Applications/Games/", "/home/u/Applications"},
        {"/Library/Caches/", std::nullopt},
        {"/Applications//", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AppRemoval::rootForChange(c.path, roots), c.expected);
    }
}

// ".Trash-1000" is a trash because digits follow the dash; ".Trash-" has none and is asked about
// like any other folder. The home trash is handed in as the last argument. Results keep the order
// of the input.
TEST(AppRemovalTest, LiveCopiesSkipEveryTrashWithoutAskingAboutIt) {
    const std::vector<std::string> paths{
        "/Users/u/.Trash/Editor.app",
        "/Applications/Editor.app",
        "/media/disk/.Trash-1000/files/Editor.app",
        "/home/u/.local/share/Trash/files/Editor.app",
        "/media/disk/.Trash-/Editor.app",
        "/Volumes/Backup/Editor.app",
    };
    std::vector<std::string> asked;
    const auto live = AppRemoval::liveCopies(
        paths,
        [&](const std::string& path) {
            asked.push_back(path);
            // The copy in /Applications is reported as gone, so it appears among the questions but
            // not among the live copies.
            return path != "/Applications/Editor.app";
        },
        {"/home/u/.local/share/Trash"});
    EXPECT_EQ(live, (std::vector<std::string>{"/media/disk/.Trash-/Editor.app", "/Volumes/Backup/Editor.app"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"/Applications/Editor.app", "/media/disk/.Trash-/Editor.app",
                                               "/Volumes/Backup/Editor.app"}));
}

// The given trash folder has to match as a whole path part: a bare prefix test would take
// "Trashcan" for "Trash".
TEST(AppRemovalTest, TrashTestIsCaseSensitiveAndWholeFolder) {
    EXPECT_FALSE(AppRemoval::isInTrash("/Users/u/.trash/Editor.app"));
    EXPECT_FALSE(AppRemoval::isInTrash("/home/u/.local/share/Trashcan/Editor.app", {"/home/u/.local/share/Trash"}));
    EXPECT_TRUE(AppRemoval::isInTrash("/x/.Trash-0/files/A.app"));
}

// The key is the first two parts that are not empty, in lower case, so "..acme..tool..x" gives
// "acme.tool"; a single part stands alone.
TEST(AppRemovalTest, VendorKeysAndTheFirstNameMet) {
    EXPECT_EQ(AppRemoval::vendorKey("com.Acme.Editor"), "com.acme");
    EXPECT_EQ(AppRemoval::vendorKey("acme"), "acme");
    EXPECT_EQ(AppRemoval::vendorKey("..acme..tool..x"), "acme.tool");
    EXPECT_EQ(AppRemoval::vendorKey(""), "");

    const AppRemoval::Index apps{
        {"/Applications/A.app", {"com.Acme.Editor", "Editor"}},
        {"/Applications/B.app", {"com.acme.viewer", "Viewer"}},
        {"/Applications/C.app", {"org.other.tool", "Tool"}},
    };
    const auto vendors = AppRemoval::vendors(apps);
    ASSERT_EQ(vendors.size(), 2u);
    // A.app and B.app share the key "com.acme", and the earlier entry names the vendor.
    EXPECT_EQ(vendors.at("com.acme"), "Editor");
    EXPECT_EQ(vendors.at("org.other"), "Tool");
}

// Runs of digits compare as numbers, so 9 comes before 10. Case is ignored, so a result of 0 does
// not mean that the texts are identical.
TEST(CleanupTextTest, StandardCompareTable) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"app 2", "App 10", -1}, {"Tool 10", "tool 2", 1}, {"abc", "ABC", 0},   {"a", "b", -1},
        {"e", "\u00e9", -1},     {"file9", "file10", -1}, {"", "a", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int result = CleanupText::standardCompare(c.a, c.b);
        // Reduces the result to −1, 0 or 1, because only its sign is relied on.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

// A combining accent counts with its letter, so three code points make two characters here. An
// empty home folder must leave the path unchanged.
TEST(CleanupTextTest, LowerCaseCharactersAndHomeFolder) {
    EXPECT_EQ(CleanupText::lowerCased("COM.Ex\u00C4mple.I"), "com.ex\u00e4mple.i");
    EXPECT_EQ(CleanupText::characterCount("e\u0301a"), 2u);
    EXPECT_EQ(CleanupText::characterCount(""), 0u);
    EXPECT_EQ(CleanupText::tildePath("/home/u/Library/x /home/u", "/home/u"), "~/Library/x ~");
    EXPECT_EQ(CleanupText::tildePath("/home/u/x", ""), "/home/u/x");
}

} // namespace
} // namespace corvella
