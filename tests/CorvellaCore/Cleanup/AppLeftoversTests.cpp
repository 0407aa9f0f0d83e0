/*
 * Checks how leftover files are tied to an app and how files without an app are recognised. The
 * first tests match a folder entry against one app's identifier and name, and settle which apps
 * are protected or are this program itself. The later ones go the other way: they read an
 * identifier out of an entry's name, then ask a lookup whether it or a shorter prefix is
 * installed. Rows are plain strings and the lookup is a lambda, so the results do not depend on
 * what is installed on the computer.
 */
#include "CorvellaCore/Cleanup/AppLeftovers.h"
#include "CorvellaCore/Cleanup/OrphanLeftovers.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvella {
namespace {

using AppLeftovers::Match;

// The identifier is compared without regard to case, after a known ending such as .plist,
// .savedState or .binarycookies is set aside; "com.example.app.extra" has no such ending and stays
// unmatched. In Preferences/ByHost, "com.example.app.0017f2c8a1b2.plist" leaves twelve hex digits
// and matches, while eleven digits or a "g" among them do not. A group container needs a dot
// before the identifier, which is why "teamcom.example.app" fails. Names are the weaker evidence
// and are reported as Match::name, so a caller can tell the two apart.
TEST(AppLeftoversTest, MatchTable) {
    const struct {
        const char* entry;
        const char* folder;
        const char* id;
        const char* name;
        std::optional<Match> expected;
    } cases[] = {
        {"COM.Example.App.PLIST", "Preferences", "com.example.app", "App", Match::identifier},
        {"com.example.App", "Caches", "com.example.app", "App", Match::identifier},
        {"com.example.App.savedState", "Saved Application State", "com.example.App", "App", Match::identifier},
        {"com.example.app.binarycookies", "Cookies", "com.example.App", "App", Match::identifier},
        {"com.example.app.extra", "Caches", "com.example.app", "App", std::nullopt},
        {"com.example.ap", "Caches", "com.example.app", "App", std::nullopt},
        // Per-host preferences: a UUID or a 12-digit hardware address, nothing else.
        {"com.example.app.12345678-1234-1234-1234-123456789ABC.plist", "Preferences/ByHost", "com.example.app",
         "App", Match::identifier},
        {"com.example.app.0017f2c8a1b2.plist", "Preferences/ByHost", "com.example.app", "App", Match::identifier},
        {"com.example.app.12345678-1234-1234-1234-123456789ABC.plist", "Preferences", "com.example.app", "App",
         std::nullopt},
        {"com.example.app.0017f2c8a1b.plist", "Preferences/ByHost", "com.example.app", "App", std::nullopt},
        {"com.example.app.0017f2c8a1bg.plist", "Preferences/ByHost", "com.example.app", "App", std::nullopt},
        {"com.example.app.-.plist", "Preferences/ByHost", "com.example.app", "App", std::nullopt},
        // A ByHost entry with the identifier's prefix is decided there, never by the name.
        {"com.example.app.notahost.plist", "Preferences/ByHost", "com.example.app", "com.example.app.notahost.plist",
         std::nullopt},
        {"com.example.app.plist", "Preferences/ByHost", "com.example.app", "App", Match::identifier},
        // Group containers end with the identifier; elsewhere that ending is nothing.
        {"team.com.example.app", "Group Containers", "com.example.app", "App", Match::identifier},
        {"ABCDE12345.com.Example.App", "Group Containers", "com.example.app", "App", Match::identifier},
        {"team.com.example.app", "Containers", "com.example.app", "App", std::nullopt},
        {"teamcom.example.app", "Group Containers", "com.example.app", "App", std::nullopt},
        // Name matches: three folders only, whole entry, at least three characters.
        {"Editor", "Application Support", "com.example.editor", "editor", Match::name},
        {"Editor", "Caches", "com.example.editor", "editor", Match::name},
        {"Editor", "Logs", "com.example.editor", "editor", Match::name},
        {"Editor", "Preferences", "com.example.editor", "editor", std::nullopt},
        {"Editor Helper", "Application Support", "com.example.editor", "editor", std::nullopt},
        {"Ed", "Application Support", "com.example.editor", "Ed", std::nullopt},
        {"ÉDITEUR", "Caches", "com.example.editor", "éditeur", Match::name},
        // Three characters counted as the reader sees them, not as bytes.
        {"é\u0301x", "Caches", "com.example.x", "é\u0301x", std::nullopt},
        {"abc", "Caches", "com.example.x", "abc", Match::name},
        {"Application support", "caches", "com.example.x", "abc", std::nullopt},
        // An empty identifier never matches, not even by name.
        {"Editor", "Application Support", "", "Editor", std::nullopt},
        {"", "Caches", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " in " + c.folder + " for " + c.id + "/" + c.name);
        EXPECT_EQ(AppLeftovers::match(c.entry, c.folder, c.id, c.name), c.expected);
    }
}

// The long form is 36 characters with 32 hex digits, and the dashes may stand anywhere: the second
// row has one in front and three behind. The same 32 digits without dashes fail. The short form is
// twelve hex digits, so "0017-2c8a1b2" fails although it is twelve characters long.
TEST(AppLeftoversTest, HostIdentifierShapes) {
    EXPECT_TRUE(AppLeftovers::isHostIdentifier("12345678-1234-1234-1234-123456789abc"));
    EXPECT_TRUE(AppLeftovers::isHostIdentifier("-12345678123412341234123456789abc---"));
    EXPECT_TRUE(AppLeftovers::isHostIdentifier("0017f2c8a1b2"));
    EXPECT_FALSE(AppLeftovers::isHostIdentifier(""));
    EXPECT_FALSE(AppLeftovers::isHostIdentifier("0017-2c8a1b2"));
    EXPECT_FALSE(AppLeftovers::isHostIdentifier("12345678123412341234123456789abc"));
    EXPECT_FALSE(AppLeftovers::isHostIdentifier("0017F2C8A1B2")); // callers pass it lower-cased
}

// An app without an identifier counts as protected. The "com.apple." prefix is compared with its
// case and its final dot, so "com.Apple.x" and "com.applesauce.x" are not covered. A path under
// /System protects an app whatever its identifier is.
TEST(AppLeftoversTest, ProtectedTable) {
    const struct {
        std::optional<std::string> id;
        const char* path;
        bool expected;
    } cases[] = {
        {std::nullopt, "/Applications/A.app", true},
        {"com.apple.Safari", "/Applications/Safari.app", true},
        {"com.Apple.x", "/Applications/X.app", false},
        {"com.applesauce.x", "/Applications/X.app", false},
        {"com.example.x", "/System/Applications/X.app", true},
        {"com.example.x", "//System/Applications/X.app", false}, // lexical: callers resolve first
        {"com.morvantelsie.corvella", "/Applications/Corvella.app", true},
        {"com.morvantelsie.Corvella", "/Applications/Corvella.app", false},
        {"com.example.x", "/Applications/X.app", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.value_or("(none)") + " at " + c.path);
        EXPECT_EQ(AppLeftovers::isProtected(c.id, c.path), c.expected);
    }
}

// Wider than the comparison in isProtected, which does not cover "com.morvantelsie.Corvella": here
// case is ignored and identifiers below the own one count too. The dot is needed for a child, so
// ".helper" belongs and "corvellas" does not.
TEST(AppLeftoversTest, OwnIdentifierAndItsChildren) {
    EXPECT_TRUE(AppLeftovers::isOwnIdentifier("com.morvantelsie.corvella"));
    EXPECT_TRUE(AppLeftovers::isOwnIdentifier("com.morvantelsie.Corvella"));
    EXPECT_TRUE(AppLeftovers::isOwnIdentifier("com.morvantelsie.corvella.helper"));
    EXPECT_FALSE(AppLeftovers::isOwnIdentifier("com.morvantelsie.corvellas"));
    EXPECT_FALSE(AppLeftovers::isOwnIdentifier("com.morvantelsie"));
}

// One known ending is removed, once: ".plist.plist" keeps the inner one. What is left needs at
// least three parts, so "com.example.plist" shrinks to two and gives nothing. The first part has
// to look like a domain ending: "io" and "com" pass, while the single letter "a", the seven
// letters of "abcdefg" and "ABCDE12345" do not. Empty parts, spaces and letters outside ASCII
// refuse the entry.
TEST(OrphanLeftoversTest, BundleIDFromEntryTable) {
    const struct {
        const char* entry;
        std::optional<std::string> expected;
    } cases[] = {
        {"com.example.Editor.plist", "com.example.Editor"},
        {"org.example.app.savedState", "org.example.app"},
        {"com.example.app.binarycookies", "com.example.app"},
        {"com.example.app.PLIST", "com.example.app"},
        {"com.example.app.plist.plist", "com.example.app.plist"},
        {"io.x.y", "io.x.y"},
        {"Io.X_1.y-2", "Io.X_1.y-2"},
        {"com.example", std::nullopt},
        {"com.example.plist", std::nullopt},
        {"a.b.c", std::nullopt},
        {"abcdefg.b.c", std::nullopt},
        {"example7.a.b", std::nullopt},
        {"ABCDE12345.com.example.app", std::nullopt},
        {"com.example.my app", std::nullopt},
        {"com.exämple.app", std::nullopt},
        {"com..app", std::nullopt},
        {"com.example.app.", std::nullopt},
        {".com.example.app", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(OrphanLeftovers::bundleID(c.entry), c.expected);
    }
}

// The full identifier is asked first, then one part less each time, down to three parts.
// "com.example.editor.agent" therefore leads to two questions, and "com.example" to none, which
// leaves it an orphan. Apple's identifiers are never orphans, in whatever case they are written,
// and are settled without a question. An empty part is dropped before asking, so
// "com..example.app" is asked as "com.example.app".
TEST(OrphanLeftoversTest, IsOrphanAsksLongestPrefixesFirstAndStopsAtAYes) {
    const struct {
        const char* id;
        std::vector<std::string> installed;
        bool expected;
        // The exact questions in their order; an empty list means that the answer must come
        // without the lookup.
        std::vector<std::string> asked;
    } cases[] = {
        {"com.example.editor.agent", {}, true, {"com.example.editor.agent", "com.example.editor"}},
        {"com.example.app.agent", {"com.example.app"}, false, {"com.example.app.agent", "com.example.app"}},
        {"com.Example.App", {"com.Example.App"}, false, {"com.Example.App"}},
        {"com.apple.Safari", {}, false, {}},
        {"COM.APPLE.Mail", {}, false, {}},
        {"com..example.app", {}, true, {"com.example.app"}},
        {"com.example", {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::string> asked;
        // Records each candidate before answering, so a question too many fails the test even when
        // the final answer is right. The comparison is exact, which shows that candidates keep the
        // case of the identifier.
        const bool orphan = OrphanLeftovers::isOrphan(c.id, [&](const std::string& candidate) {
            asked.push_back(candidate);
            return std::find(c.installed.begin(), c.installed.end(), candidate) != c.installed.end();
        });
        EXPECT_EQ(orphan, c.expected);
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
} // namespace corvella
