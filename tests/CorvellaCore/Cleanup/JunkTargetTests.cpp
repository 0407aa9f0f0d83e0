/*
 * Checks the built-in list of cleaning locations and the rules that choose from it. The list is
 * built from the home, cache and data folders; one rule then drops locations lying inside others,
 * and another picks what a scheduled cleaning may touch. Positions matter, because several tests
 * reach into the list by index, so a location added in the middle shifts them. The tests work on
 * values alone and delete nothing.
 */
#include "CorvellaCore/Cleanup/JunkTarget.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

// Builds a location with only what the nesting, scheduling and display rules are tested on; the
// detail stays empty. The permanent flag is what bars a location from scheduled cleaning.
JunkTarget at(const std::string& name, const std::string& path, bool permanent = false) {
    return JunkTarget{name, "", path, JunkTarget::Mode::contents, permanent};
}

// Keeps order and repeats, so comparing the names also checks the order of the targets.
std::vector<std::string> names(const std::vector<JunkTarget>& targets) {
    std::vector<std::string> result;
    for (const auto& t : targets)
        result.push_back(t.name);
    return result;
}

TEST(JunkTargetTest, BuiltInLocationsInOrderWithExactTexts) {
    const struct {
        const char* name;
        const char* detail;
        const char* path;
    } expected[] = {
        {"Trash", "Permanently empties ~/.local/share/Trash", "/home/a/.local/share/Trash"},
        {"App caches", "~/.cache \u2014 apps rebuild these on demand", "/home/a/.cache"},
        {"Logs", "~/Library/Logs", "/home/a/Library/Logs"},
        {"Xcode DerivedData", "Build cache, regenerated on the next build",
         "/home/a/Library/Developer/Xcode/DerivedData"},
        {"Xcode iOS DeviceSupport", "Symbols for every iOS version this computer has connected to",
         "/home/a/Library/Developer/Xcode/iOS DeviceSupport"},
        {"Xcode Archives", "Past archives \u2014 check before deleting",
         "/home/a/Library/Developer/Xcode/Archives"},
        {"Simulator caches", "~/Library/Developer/CoreSimulator/Caches",
         "/home/a/Library/Developer/CoreSimulator/Caches"},
        {"SwiftPM cache", "Cloned package checkouts, re-fetched on demand",
         "/home/a/.cache/org.swift.swiftpm"},
        {"NuGet packages", "~/.nuget/packages \u2014 restored by the next build", "/home/a/.nuget/packages"},
        {"npm cache", "~/.npm/_cacache", "/home/a/.npm/_cacache"},
        {"Yarn cache", "~/.cache/yarn", "/home/a/.cache/yarn"},
        {"pnpm store", "~/.local/share/pnpm/store", "/home/a/.local/share/pnpm/store"},
        {"pip cache", "~/.cache/pip", "/home/a/.cache/pip"},
        {"Gradle cache", "~/.gradle/caches", "/home/a/.gradle/caches"},
        {"CocoaPods cache", "~/Library/Caches/CocoaPods", "/home/a/Library/Caches/CocoaPods"},
        {"Homebrew cache", "Downloaded bottles, re-fetched on demand", "/home/a/.cache/Homebrew"},
    };
    const auto targets = JunkTarget::defaults("/home/a");
    // Stops the test on a different length, because the loop below uses one index for both lists.
    ASSERT_EQ(targets.size(), std::size(expected));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(targets[i].name, expected[i].name);
        EXPECT_EQ(targets[i].detail, expected[i].detail);
        EXPECT_EQ(targets[i].path, expected[i].path);
        EXPECT_EQ(targets[i].mode, JunkTarget::Mode::contents);
        // Only the Trash, first in the list, is deleted permanently.
        EXPECT_EQ(targets[i].deletesPermanently, i == 0);
    }
    // The folders are joined as plain text.
    EXPECT_EQ(JunkTarget::defaults("").front().path, "/.local/share/Trash");
    // Index 2 is Logs. The slash at the end of the home folder is not trimmed, hence the two
    // slashes in the result.
    EXPECT_EQ(JunkTarget::defaults("/home/b/")[2].path, "/home/b//Library/Logs");
}

// The three folders are home, cache and data, in that order. Yarn (10) follows the cache folder
// and pnpm (11) the data folder, while npm (9) stays under home. The details show full paths here
// because neither moved folder lies below the home folder, so there is nothing to shorten to "~".
TEST(JunkTargetTest, CachesAndTheTrashFollowTheXdgFolders) {
    const auto targets = JunkTarget::defaults(JunkTarget::Folders{"/home/a", "/var/cache/a", "/data/a"});
    EXPECT_EQ(targets[0].path, "/data/a/Trash");
    EXPECT_EQ(targets[0].detail, "Permanently empties /data/a/Trash");
    EXPECT_EQ(targets[1].path, "/var/cache/a");
    EXPECT_EQ(targets[1].detail, "/var/cache/a \u2014 apps rebuild these on demand");
    EXPECT_EQ(targets[10].path, "/var/cache/a/yarn");
    EXPECT_EQ(targets[11].path, "/data/a/pnpm/store");
    EXPECT_EQ(targets[9].path, "/home/a/.npm/_cacache");
    // With a home folder alone, cache and data fall back to .cache and .local/share below it.
    EXPECT_EQ(JunkTarget::foldersOf("/home/a"),
              (JunkTarget::Folders{"/home/a", "/home/a/.cache", "/home/a/.local/share"}));
}

// builtInDetailFormats runs parallel to defaults: entry i is the wording of location i, so both
// have to change together. Putting the shown path into the wording must give exactly the plain
// detail, which keeps a text built from the format equal to the stored one.
TEST(JunkTargetTest, TheBuiltInDetailsComeAsTheirWordingAndTheShownFolder) {
    const std::string home = "/home/a";
    const auto targets = JunkTarget::defaults(JunkTarget::Folders{home, home + "/.cache", home + "/data"});
    const auto formats = JunkTarget::builtInDetailFormats();
    ASSERT_EQ(formats.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto text = targets[i].detailText(home);
        ASSERT_TRUE(text) << targets[i].name;
        EXPECT_EQ(text->format, formats[i]);
        EXPECT_EQ(text->path, targets[i].displayPath(home));
        std::string filled = text->format;
        // Some wordings have no slot, such as the one for DerivedData. Without this test, replace
        // would be called with npos and throw.
        if (const auto slot = filled.find("%1"); slot != std::string::npos)
            filled.replace(slot, 2, text->path);
        EXPECT_EQ(filled, targets[i].detail) << targets[i].name;
    }
    EXPECT_EQ(targets[0].detailText(home),
              (JunkTarget::DetailText{"Permanently empties %1", "~/data/Trash"}));
    EXPECT_EQ(targets[3].detailText(home)->format, "Build cache, regenerated on the next build");

    // A location of its own, or a built-in name with another detail, is shown as it is.
    EXPECT_EQ((JunkTarget{"Mine", "Kept by me", "/x", JunkTarget::Mode::contents, false}.detailText(home)),
              std::nullopt);
    EXPECT_EQ(
        (JunkTarget{"Trash", "Empties the bin", "/elsewhere", JunkTarget::Mode::contents, true}.detailText(
            home)),
        std::nullopt);
}

// Of the sixteen defaults, four lie below /home/a/.cache and go: SwiftPM, Yarn, pip and Homebrew.
// The CocoaPods cache stays because its parent, Library/Caches, is not a location itself.
TEST(JunkTargetTest, OnlyTheCachesChildrenAreNestedAmongTheDefaults) {
    EXPECT_EQ(names(JunkTarget::withoutNested(JunkTarget::defaults("/home/a"))),
              (std::vector<std::string>{"Trash", "App caches", "Logs", "Xcode DerivedData",
                                        "Xcode iOS DeviceSupport", "Xcode Archives", "Simulator caches",
                                        "NuGet packages", "npm cache", "pnpm store", "Gradle cache",
                                        "CocoaPods cache"}));
}

// Nesting is judged by whole path parts and with case, so /x/CachesOld is not inside /x/Caches. It
// does not matter which of the two comes first. Equal paths do not enclose each other; if they
// did, both would vanish and the folder would be lost from the list.
TEST(JunkTargetTest, WithoutNested) {
    const struct {
        const char* label;
        std::vector<JunkTarget> input;
        std::vector<std::string> kept;
    } cases[] = {
        {"enclosing first", {at("caches", "/x/Caches"), at("yarn", "/x/Caches/Yarn")}, {"caches"}},
        {"enclosing last", {at("yarn", "/x/Caches/Yarn"), at("caches", "/x/Caches")}, {"caches"}},
        {"sibling with a common prefix",
         {at("caches", "/x/Caches"), at("old", "/x/CachesOld")},
         {"caches", "old"}},
        {"deeply nested", {at("a", "/x/Caches/a/b"), at("caches", "/x/Caches")}, {"caches"}},
        {"equal paths both kept", {at("one", "/x/Caches"), at("two", "/x/Caches")}, {"one", "two"}},
        {"case differs", {at("upper", "/x/Caches"), at("lower", "/x/caches/a")}, {"upper", "lower"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(names(JunkTarget::withoutNested(c.input)), c.kept);
    }
}

// A wanted path has to equal the path of an available location, so asking for the whole home
// folder chooses nothing rather than everything below it. Nesting is judged among the chosen
// locations only: Yarn alone is kept although App caches is available, but goes when both are
// wanted.
TEST(JunkTargetTest, ScheduledCleaningTargets) {
    const auto defaults = JunkTarget::defaults("/Users/a");
    const std::string caches = "/Users/a/.cache";
    const struct {
        const char* label;
        // A set has no order of choice to pass on, so the result follows the available list: App
        // caches before Logs.
        std::set<std::string> wanted;
        std::vector<std::string> chosen;
    } cases[] = {
        {"trash never, nested dropped, available order",
         {"/Users/a/.local/share/Trash", "/Users/a/Library/Logs", caches, caches + "/yarn"},
         {"App caches", "Logs"}},
        {"only the trash", {"/Users/a/.local/share/Trash"}, {}},
        {"the home folder itself", {"/Users/a"}, {}},
        {"a folder that is no location", {"/Users/a/Documents"}, {}},
        {"a nested location alone is kept", {caches + "/yarn"}, {"Yarn cache"}},
        {"nothing wanted", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(names(JunkTarget::scheduledCleaningTargets(c.wanted, defaults)), c.chosen);
    }
}

// An empty home folder needs its own case, since an empty text is found at every position of a
// path.
TEST(JunkTargetTest, DisplayPath) {
    const struct {
        const char* path;
        const char* home;
        const char* shown;
    } cases[] = {
        {"/Users/a/Library/Logs", "/Users/a", "~/Library/Logs"},
        {"/opt/cache", "/Users/a", "/opt/cache"},
        {"/Users/a/Library/Logs", "", "/Users/a/Library/Logs"},
        // A plain text replacement, everywhere in the path.
        {"/Users/ab/x", "/Users/a", "~b/x"},
        {"/Users/a/mnt/Users/a", "/Users/a", "~/mnt~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(at("t", c.path).displayPath(c.home), c.shown);
    }
    EXPECT_TRUE(at("t", "/p").isEligibleForScheduledCleaning());
    // Name and path are the same as in the line before, so the permanent flag alone makes the
    // difference.
    EXPECT_FALSE(at("t", "/p", true).isEligibleForScheduledCleaning());
}

} // namespace
} // namespace corvella
