/*
 * Checks how the manager tells a launch at login from an ordinary one, and how it switches the
 * login item on and off. The tests set the launch event, the login records, the user name or the
 * registration status on the simulated host, then ask the manager and look at the answer or at the
 * host's call counters. A launch event is tried in one test without console records; the others
 * leave it alone and let the records decide.
 */
#include "CorvellaApp/System/LoginItemManager.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

// Builds a record the manager accepts when the user matches: type 7 and a line of 7 + 25 = 32
// bytes, "console" filled up with zero bytes. The 999999 microseconds are there to be ignored,
// since the tests expect dates in whole seconds.
host::LoginRecord consoleRecord(const std::string& user, std::int64_t seconds) {
    return {.type = 7,
            .line = std::string("console") + std::string(25, '\0'),
            .user = user,
            .seconds = seconds,
            .microseconds = 999999};
}

} // namespace

TEST(LoginItemManagerTest, ALoginItemLaunchCountsAtAnyAge) {
    auto& items = test::simulatedHost().loginItems;
    LoginItemManager manager(items);
    items.launchEvent = host::LaunchEvent{"oapp", "lgit"};
    EXPECT_TRUE(manager.wasOpenedAtLogin(Date{1'000'000}));
    items.launchEvent = host::LaunchEvent{"oapp", "xxxx"};
    EXPECT_FALSE(manager.wasOpenedAtLogin(Date{1'000'000}));
    items.launchEvent = host::LaunchEvent{"odoc", "lgit"};
    EXPECT_FALSE(manager.wasOpenedAtLogin(Date{1'000'000}));
}

TEST(LoginItemManagerTest, AConsoleLoginCountsForLessThan120Seconds) {
    auto& items = test::simulatedHost().loginItems;
    LoginItemManager manager(items);
    items.records = {consoleRecord("tester", 1000)};
    struct Case {
        double now;
        bool atLogin;
    };
    // The login is at 1000, so 1119.999 is an age of 119.999 seconds and counts, while 1120 is
    // exactly 120 and does not. Had the microseconds been added, 1120 would still count. A clock
    // that reads 900, before the login, counts too.
    for (const Case& c : {Case{1000, true}, Case{1119, true}, Case{1119.999, true}, Case{1120, false},
                          Case{5000, false}, Case{900, true}})
        EXPECT_EQ(manager.wasOpenedAtLogin(Date{c.now}), c.atLogin) << c.now;
}

TEST(LoginItemManagerTest, OnlyTheFirstConsoleRecordOfTheUserCounts) {
    auto& items = test::simulatedHost().loginItems;
    LoginItemManager manager(items);
    auto wrongType = consoleRecord("tester", 50);
    wrongType.type = 8;
    auto otherLine = consoleRecord("tester", 60);
    otherLine.line = "ttys001";
    // The first two fail on type and line and the third on the user, so the record at 100 is
    // taken; the matching one at 200 comes later in the list and is not looked for.
    items.records = {wrongType, otherLine, consoleRecord("someone", 70), consoleRecord("tester", 100),
                     consoleRecord("tester", 200)};
    EXPECT_EQ(manager.consoleLoginDate(), Date{100});

    items.records = {otherLine};
    EXPECT_FALSE(manager.consoleLoginDate());
    EXPECT_FALSE(manager.wasOpenedAtLogin(Date{60}));
}

TEST(LoginItemManagerTest, FieldsWithoutAZeroByteOrWithBrokenTextAreBounded) {
    auto& items = test::simulatedHost().loginItems;
    LoginItemManager manager(items);
    // A line of exactly 32 bytes and no zero byte, followed by bytes that must never be read as part of it.
    auto unterminated = consoleRecord("tester", 10);
    unterminated.line = std::string(32, 'x') + "console";
    auto broken = consoleRecord("tester", 20);
    broken.user = "test\xFF\xFEr";
    items.user = "test\xFF\xFEr";
    items.records = {unterminated, broken};
    // The invalid bytes become replacement characters on both sides of the comparison.
    EXPECT_EQ(manager.consoleLoginDate(), Date{20});
}

TEST(LoginItemManagerTest, EnableRegistersOnceAndReportsApproval) {
    auto& items = test::simulatedHost().loginItems;
    LoginItemManager manager(items);
    // The first call registers and ends up waiting for approval. The second finds that status
    // already there, so it does not register again but still opens the settings: one registration,
    // two openings, and true both times.
    items.statusAfterRegistering = host::LoginItems::Status::requiresApproval;
    EXPECT_EQ(manager.enable(), true);
    EXPECT_EQ(manager.enable(), true);
    EXPECT_EQ(items.registerCalls, 1);
    EXPECT_EQ(items.settingsOpened, 2);

    // False is a success here: the item is on and no approval is needed.
    items.currentStatus = host::LoginItems::Status::enabled;
    EXPECT_EQ(manager.enable(), false);
    EXPECT_EQ(items.registerCalls, 1);

    // The second call finds nothing to remove and still succeeds.
    EXPECT_TRUE(manager.disable());
    EXPECT_TRUE(manager.disable());
    EXPECT_EQ(items.unregisterCalls, 1);
}

TEST(LoginItemManagerTest, RegistrationErrorsReachTheCaller) {
    auto& items = test::simulatedHost().loginItems;
    LoginItemManager manager(items);
    items.registerError = "Operation not permitted";
    const auto enabled = manager.enable();
    ASSERT_FALSE(enabled);
    EXPECT_EQ(enabled.text(), "Operation not permitted");
    EXPECT_EQ(items.settingsOpened, 0);
    // The status must be enabled first, because disabling an item that is off succeeds without
    // calling the host and would not meet the error.
    items.currentStatus = host::LoginItems::Status::enabled;
    items.unregisterError = "Could not remove";
    const auto disabled = manager.disable();
    ASSERT_FALSE(disabled);
    EXPECT_EQ(disabled.text(), "Could not remove");
}
