/*
 * Pins the rules that decide whether a session or a running app holds the machine awake, and when
 * a session is over. Each call gets the time, the battery reading and the floor as arguments, so
 * no case depends on the real clock or hardware. The battery rule appears on its own first, then
 * inside sessionShouldEnd and reason, where it outranks everything else.
 */
#include "CorvellaCore/KeepAwake/KeepAwakePolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace corvella {
namespace {

// All times here are seconds counted around this fixed 700, so expected ends can be worked out by
// hand.
const Date now = Date::fromSecondsSince1970(700);

TEST(KeepAwakePolicyTest, TheOfferedLengthsInOrder) {
    // The comparison covers the order as well as the values; 0, the length without an end, comes
    // first.
    EXPECT_EQ(std::vector<std::int64_t>(KeepAwakePolicy::durations.begin(), KeepAwakePolicy::durations.end()),
              (std::vector<std::int64_t>{0, 15, 30, 60, 120, 240}));
}

TEST(KeepAwakePolicyTest, ASessionStartsWithOrWithoutEndAndCountsDown) {
    // Zero and negative lengths both give the default session, which has no end, rather than one
    // that is already over.
    EXPECT_EQ(KeepAwakeSession::starting(0, now), KeepAwakeSession{});
    EXPECT_EQ(KeepAwakeSession::starting(-5, now), KeepAwakeSession{});
    // 15 minutes are 900 seconds, and 700 + 900 = 1600.
    EXPECT_EQ(KeepAwakeSession::starting(15, now).endsAt, Date::fromSecondsSince1970(1600));
    // No overflow for an absurd length: the end is simply far away.
    EXPECT_GT(KeepAwakeSession::starting(INT64_MAX, now).endsAt->secondsSince1970, 1e20);

    // A session without an end has no remaining time at all, which is an empty optional and not
    // zero.
    EXPECT_FALSE(KeepAwakeSession{}.remaining(now));
    const KeepAwakeSession session{Date::fromSecondsSince1970(900)};
    EXPECT_EQ(session.remaining(now), 200.0);
    // 50 seconds past the end the countdown reads 0, not -50.
    EXPECT_EQ(session.remaining(Date::fromSecondsSince1970(950)), 0.0);
    EXPECT_EQ(KeepAwakeSession{} == KeepAwakeSession{}, true);
    EXPECT_NE(session, KeepAwakeSession{});
}

TEST(KeepAwakePolicyTest, TheBatteryIsLowOnlyOnBatteryAtOrBelowAFloorAboveZero) {
    struct Case {
        std::optional<BatteryLevel> battery;
        std::int64_t floor;
        bool low;
    };
    // The percentage is compared unrounded: 20.0 meets a floor of 20, while 20.4 does not. An
    // unknown battery never counts as low, and a floor of zero or less disables the rule even at 0
    // percent.
    const std::vector<Case> cases{
        {std::nullopt, 20, false},
        {BatteryLevel{15, true}, 20, true},
        {BatteryLevel{20.0, true}, 20, true},
        {BatteryLevel{20.4, true}, 20, false},
        {BatteryLevel{15, false}, 20, false}, // on the charger
        {BatteryLevel{1, true}, 0, false},    // floor 0 switches the rule off
        {BatteryLevel{0, true}, -5, false},
        {BatteryLevel{100, true}, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "percent " << (c.battery ? c.battery->percent : -1) << " floor " << c.floor);
        EXPECT_EQ(KeepAwakePolicy::batteryIsLow(c.battery, c.floor), c.low);
    }
}

TEST(KeepAwakePolicyTest, ASessionEndsAtItsEndOrAtTheBatteryFloor) {
    const KeepAwakeSession endless{};
    // Without an end only the battery can finish a session, and an unknown battery cannot.
    EXPECT_FALSE(KeepAwakePolicy::sessionShouldEnd(endless, now, std::nullopt, 20));
    EXPECT_TRUE(KeepAwakePolicy::sessionShouldEnd(endless, now, BatteryLevel{10, true}, 20));
    // An end equal to the current time already counts as reached.
    EXPECT_TRUE(KeepAwakePolicy::sessionShouldEnd(KeepAwakeSession{now}, now, std::nullopt, 20));
    EXPECT_TRUE(
        KeepAwakePolicy::sessionShouldEnd(KeepAwakeSession{now.addingSeconds(-1)}, now, std::nullopt, 20));
    // Half a second is left, and 10 percent is below the floor but not on battery, so neither rule
    // applies.
    EXPECT_FALSE(KeepAwakePolicy::sessionShouldEnd(KeepAwakeSession{now.addingSeconds(0.5)}, now,
                                                   BatteryLevel{10, false}, 20));
}

TEST(KeepAwakePolicyTest, TheReasonFollowsItsRulesInOrder) {
    using Reason = std::optional<KeepAwakeReason>;
    // Two different absences meet here: KeepAwakeSession{} is a session that has no end, while
    // `none` means that no session exists.
    const std::optional<KeepAwakeSession> session = KeepAwakeSession{};
    const std::optional<KeepAwakeSession> none;
    const BatteryLevel low{15, true};
    const BatteryLevel charging{15, false};
    struct Case {
        const char* name;
        std::optional<KeepAwakeSession> session;
        std::set<std::string> running;
        std::vector<std::string> triggers;
        std::optional<BatteryLevel> battery;
        std::int64_t floor;
        Reason expected;
    };
    // The rows fix the precedence: a low battery gives no reason whatever else holds, then a
    // session wins, then the first listed trigger that is running.
    const std::vector<Case> cases{
        {"low battery beats a session", session, {}, {}, low, 20, std::nullopt},
        {"low battery beats a running trigger", none, {"a"}, {"a"}, low, 20, std::nullopt},
        {"on the charger the session holds", session, {}, {}, charging, 20, KeepAwakeReason::session()},
        {"a session beats a running trigger",
         session,
         {"a"},
         {"a"},
         std::nullopt,
         20,
         KeepAwakeReason::session()},
        {"floor 0 lets a trigger hold at 1 %",
         none,
         {"a"},
         {"a"},
         BatteryLevel{1, true},
         0,
         KeepAwakeReason::app("a")},
        {"the first listed running trigger wins",
         none,
         {"a", "b"},
         {"b", "a"},
         std::nullopt,
         20,
         KeepAwakeReason::app("b")},
        {"a trigger that is not running is passed over",
         none,
         {"a"},
         {"b", "a"},
         std::nullopt,
         20,
         KeepAwakeReason::app("a")},
        {"no listed trigger runs", none, {"c"}, {"a", "b"}, std::nullopt, 20, std::nullopt},
        {"an empty trigger list", none, {"a"}, {}, std::nullopt, 20, std::nullopt},
        {"nothing runs", none, {}, {"a"}, std::nullopt, 20, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `triggers` is a vector because its order decides, `running` a set because only
        // membership counts: with a and b running and the triggers listed as b, a, the reason is
        // b.
        EXPECT_EQ(KeepAwakePolicy::reason(c.session, c.running, c.triggers, c.battery, c.floor), c.expected);
    }
}

} // namespace
} // namespace corvella
