/*
 * Checks how idle rules are stored as text, and which applications and lengths can be chosen for
 * them. Encoding writes one "identifier=minutes" line per rule, and decoding reads them back,
 * passing over lines it can't use. The remaining tests cover picking applications for new rules
 * and matching a stored length to the offered choices.
 */
#include "CorvellaCore/System/IdleQuit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvella {
namespace {

using Rules = std::map<std::string, std::int64_t>;

TEST(IdleQuitTest, EncodeWritesSortedLinesWithoutATrailingLineFeed) {
    EXPECT_EQ(IdleQuit::encode({}), "");
    EXPECT_EQ(IdleQuit::encode({{"com.example.b", 30}, {"com.example.a", 120}}),
              "com.example.a=120\ncom.example.b=30");
    // Code-point order: upper case before lower case, and bytes beyond ASCII last.
    EXPECT_EQ(IdleQuit::encode({{"b", 1}, {"B", 2}, {"\xc3\xa9", 3}}), "B=2\nb=1\n\xc3\xa9=3");
}

TEST(IdleQuitTest, DecodeKeepsOnlyWellFormedLines) {
    struct Case {
        const char* line;
        Rules rules;
    };
    // Empty pieces around "=" are dropped, and exactly two must remain. That is why "==" still
    // works, "=30" has no identifier left and "30=15" has a piece too many. Minutes must be above
    // 0 and fit 64 bits. Spaces belong to the identifier, but next to the number they make the
    // line invalid.
    const std::vector<Case> cases{
        {"com.example.app=30", {{"com.example.app", 30}}},
        {"com.example.app==30", {{"com.example.app", 30}}},
        {"=com.example.app=30", {{"com.example.app", 30}}},
        {"com.example.app=30=", {{"com.example.app", 30}}},
        {"com.example.app=30=15", {}},
        {"com.example.app", {}},
        {"com.example.app=", {}},
        {"=30", {}},
        {"com.example.app=0", {}},
        {"com.example.app=-3", {}},
        {"com.example.app=+5", {{"com.example.app", 5}}},
        {"com.example.app=x", {}},
        {"com.example.app= 5", {}},
        {"com.example.app=5 ", {}},
        {"com.example.app=99999999999999999999", {}},
        {" spaced id =7", {{" spaced id ", 7}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdleQuit::decode(c.line), c.rules) << c.line;
}

TEST(IdleQuitTest, DecodeSkipsEmptyLinesAndLetsTheLastLineWin) {
    // The second line for a replaces 5 with 9, and the line without "=" doesn't stop those after
    // it from being read.
    EXPECT_EQ(IdleQuit::decode("\n\na=5\n\nbroken\nb=7\na=9\n"), (Rules{{"a", 9}, {"b", 7}}));
    EXPECT_EQ(IdleQuit::decode(""), Rules{});
}

TEST(IdleQuitTest, EncodedRulesDecodeToTheSameRules) {
    // The middle rule holds the largest signed 64-bit value, so the round trip also covers the
    // upper limit of the number parser.
    Rules rules{{"com.example.a", 1}, {"com.example.b", 9223372036854775807}, {"org.x", 45}};
    EXPECT_EQ(IdleQuit::decode(IdleQuit::encode(rules)), rules);
}

TEST(IdleQuitTest, AdditionsSkipWhatMayNotGetANewRule) {
    const Rules rules{{"org.example.Mail", 120}};
    struct Case {
        std::vector<std::string> chosen;
        std::vector<std::string> added;
    };
    // An application that already has a rule is left out, so adding it again can't reset its
    // minutes. Repeated and empty identifiers go too, and what remains is not sorted.
    const std::vector<Case> cases{
        {{"org.example.Mail"}, {}},                                  // keeps its 120 minutes
        {{"com.apple.finder", "com.morvantelsie.corvella", "corvella"}, {}}, // the file manager and ourselves
        {{"org.example.Viewer", "org.example.Viewer"}, {"org.example.Viewer"}}, // two copies, one rule
        {{"c.app", "", "a.app", "b.app"}, {"c.app", "a.app", "b.app"}}, // in the order chosen
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdleQuit::additions(rules, c.chosen), c.added) << ::testing::PrintToString(c.chosen);
}

TEST(IdleQuitTest, OnlyTheOfferedLengthsHaveAChoice) {
    EXPECT_EQ(IdleQuit::choiceIndex(15), 0u);
    EXPECT_EQ(IdleQuit::choiceIndex(240), 4u);
    // A length that isn't offered has no index, even if it is valid as a rule, as 45 is. It is not
    // rounded to a neighbouring choice.
    for (const std::int64_t minutes : {std::int64_t{0}, std::int64_t{45}, std::int64_t{-60}, INT64_MAX})
        EXPECT_EQ(IdleQuit::choiceIndex(minutes), std::nullopt) << minutes;
}

} // namespace
} // namespace corvella
