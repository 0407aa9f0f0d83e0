/*
 * Checks when an idle application is due to be quit and when the next one will be. Both questions
 * take the same rules, last uses, running set, front application and already asked set; only the
 * first also takes the current time. The "huge" rule runs through both, so an unusable length must
 * drop out without disturbing the others.
 */
#include "CorvellaCore/System/IdleQuit.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvella {
namespace {

Date at(double seconds) {
    return Date::fromSecondsSince1970(seconds);
}

TEST(IdleQuitDeadlineTests, DueAndNextDeadlineTables) {
    // Rules are in minutes and times in seconds: mail is due at 1000 + 15 * 60 = 1900 and editor
    // at 2800. Chat has no last use, so it has no deadline.
    const std::map<std::string, std::int64_t> rules{{"mail", 15}, {"editor", 30}, {"chat", 60}, {"huge", std::numeric_limits<std::int64_t>::max()}};
    const std::map<std::string, Date> lastUsed{{"mail", at(1000)}, {"editor", at(1000)}, {"huge", at(0)}};
    const std::set<std::string> running{"mail", "editor", "chat", "huge"};

    // Exactly the rule's time counts as due.
    EXPECT_EQ(IdleQuit::due(rules, lastUsed, running, std::nullopt, {}, at(1900)), std::vector<std::string>{"mail"});
    EXPECT_TRUE(IdleQuit::due(rules, lastUsed, running, std::nullopt, {}, at(1899)).empty());
    // Both are due at 2800, and the result is ordered by identifier, not by deadline.
    EXPECT_EQ(IdleQuit::due(rules, lastUsed, running, std::nullopt, {}, at(2800)),
              (std::vector<std::string>{"editor", "mail"}));
    // In front, asked, not running, or never seen in use: never due.
    EXPECT_EQ(IdleQuit::due(rules, lastUsed, running, std::string("mail"), {"editor"}, at(1e9)),
              std::vector<std::string>{});
    EXPECT_EQ(IdleQuit::due(rules, lastUsed, {"editor"}, std::nullopt, {}, at(1e9)), std::vector<std::string>{"editor"});

    EXPECT_EQ(IdleQuit::nextDeadline(rules, lastUsed, running, std::nullopt, {}), at(1900));
    EXPECT_EQ(IdleQuit::nextDeadline(rules, lastUsed, running, std::string("mail"), {}), at(2800));
    EXPECT_EQ(IdleQuit::nextDeadline(rules, lastUsed, running, std::string("mail"), {"editor"}), std::nullopt);
    EXPECT_EQ(IdleQuit::nextDeadline({}, lastUsed, running, std::nullopt, {}), std::nullopt);
}

TEST(IdleQuitDeadlineTests, AbsurdMinutesNeverOverflow) {
    EXPECT_EQ(IdleQuit::ruleSeconds(15), 900);
    // This is the largest length whose seconds still fit a signed 64-bit integer, 7 below its
    // maximum. One more minute would overflow, so the range must be checked before multiplying.
    EXPECT_EQ(IdleQuit::ruleSeconds(153'722'867'280'912'930LL), 9'223'372'036'854'775'800LL);
    EXPECT_EQ(IdleQuit::ruleSeconds(153'722'867'280'912'931LL), std::nullopt);
    EXPECT_EQ(IdleQuit::ruleSeconds(std::numeric_limits<std::int64_t>::min()), std::nullopt);
}

} // namespace
} // namespace corvella
