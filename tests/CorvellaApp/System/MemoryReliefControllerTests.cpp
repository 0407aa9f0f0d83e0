/*
 * Follows a report of low memory from the monitor to the notice the user sees. A report queues a
 * measurement on a background lane, and its outcome comes back over the main queue, where the
 * notice is composed and posted. The tests run lane and queue by hand, so they can change a
 * setting or destroy the controller between the steps. A quiet period, read from the simulated
 * clock, holds back further reports after a notice.
 */
#include "CorvellaApp/System/MemoryReliefController.h"
#include "tests/CorvellaApp/System/HeldLane.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvella {
namespace {

// The arguments of one call of the notify callback, kept so that a test can compare the whole
// notice at once.
struct Notice {
    std::string title;
    std::string body;
    std::string route;
    bool operator==(const Notice&) const = default;
};

class MemoryReliefControllerTest : public ::testing::Test {
protected:
    // Three applications run, and the one in front is by far the largest. A notice that ranked by
    // size alone would name it first, so its absence shows that the front application is left out.
    MemoryReliefControllerTest() {
        host.clock.setNow(Date::fromSecondsSince1970(1'800'000'000));
        browser = host.workspace.launch("org.example.Browser", "Browser");
        editor = host.workspace.launch("org.example.Editor", "Editor");
        front = host.workspace.launch("org.example.Front", "Front");
        host.workspace.activate(front.processIdentifier);
        setFootprints(2'000'000'000, 900'000'000, 5'000'000'000);
        controller.start();
    }

    // The monitor knows footprints by process id, so the applications must have been launched
    // before this is called.
    void setFootprints(std::uint64_t browserBytes, std::uint64_t editorBytes, std::uint64_t frontBytes) {
        host.memoryMonitor.setFootprints({
            {static_cast<std::int32_t>(browser.processIdentifier), browserBytes},
            {static_cast<std::int32_t>(editor.processIdentifier), editorBytes},
            {static_cast<std::int32_t>(front.processIdentifier), frontBytes},
        });
    }

    // A report of memory running short, with the measurement's outcome delivered.
    void pressure() {
        // The order matters: the report puts the measurement on the lane, the lane carries it out,
        // and the main queue then delivers the outcome. Without the last step no notice would be
        // seen.
        host.memoryMonitor.raisePressure();
        runBackground();
        host.mainQueue.runUntilIdle();
    }

    void runBackground() { background.runAll(); }

    // Moves the clock but runs no queued work; a report has to follow before the controller acts
    // on the new time.
    void later(double minutes) { host.clock.setNow(host.clock.now().addingSeconds(minutes * 60)); }

    host::SimulatedHost& host = test::simulatedHost();
    test::FakeSettingsSource settingsSource;
    AppSettings& settings = settingsSource.current;
    test::HeldLane background;
    std::vector<Notice> notices;
    host::RunningApplication browser, editor, front;
    // A function and not a single value, so that a test can build a second controller on the same
    // fakes. Notices of both land in the same list.
    MemoryReliefController::Dependencies dependencies() {
        return {
            .settings = settingsSource,
            .memory = host.memoryMonitor,
            .workspace = host.workspace,
            .notifications = host.notifications,
            .clock = host.clock,
            .mainQueue = host.mainQueue,
            .log = host.log,
            .background = background,
            .notify = [this](const std::string& title, const std::string& body,
                             const std::string& route) { notices.push_back({title, body, route}); },
        };
    }
    // Declared last because it is built from the members above and must be destroyed before them.
    MemoryReliefController controller{dependencies()};
};

TEST_F(MemoryReliefControllerTest, NamesTheLargestAppsNotInFrontOnceInHalfAnHour) {
    controller.start(); // a second start adds no second listener
    EXPECT_EQ(host.memoryMonitor.observerCount(), 1u);
    pressure();
    ASSERT_EQ(notices.size(), 1u);
    // Sizes are in decimal units: 2,000,000,000 bytes read as 2 GB and 900,000,000 as 900 MB. They
    // are listed largest first, without the 5 GB application in front.
    EXPECT_EQ(notices[0], (Notice{"Your computer is running short of memory",
                                  "Taking the most while you're not using them: Browser 2 GB, Editor 900 MB. Click "
                                  "to see them and quit what you don't need.",
                                  "/system"}));
    EXPECT_TRUE(host.log.contains("memory", "memory ran short; 2 app(s) to suggest"));
    EXPECT_EQ(host.memoryMonitor.measurements(), 1);

    later(29);
    pressure();
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(host.memoryMonitor.measurements(), 1) << "held back before measuring";
    later(1); // exactly 30 minutes after the notice
    pressure();
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(MemoryReliefControllerTest, TheSettingOffMeansNoMeasurement) {
    settings.memoryPressureAlerts = false;
    pressure();
    EXPECT_EQ(host.memoryMonitor.measurements(), 0);
    EXPECT_TRUE(notices.empty());
    // Switched off while measuring: the outcome posts nothing.
    settings.memoryPressureAlerts = true;
    // The setting is on when the report arrives and off when the outcome does, so it has to be
    // looked at both times.
    host.memoryMonitor.raisePressure();
    settings.memoryPressureAlerts = false;
    runBackground();
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(notices.empty());
}

TEST_F(MemoryReliefControllerTest, NothingToNameLeavesNoQuietPeriod) {
    // At 299,999,999 bytes the browser is too small to be named, and at 400,000,000 further down
    // it is large enough. The 9 GB in front changes nothing.
    setFootprints(299'999'999, 100, 9'000'000'000);
    pressure();
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(host.log.contains("memory", "memory ran short; 0 app(s) to suggest"));
    // The quiet period starts with something to say, not with the report. That is why a report one
    // minute later can post a notice.
    EXPECT_EQ(controller.lastNotified(), std::nullopt);
    setFootprints(400'000'000, 100, 9'000'000'000);
    later(1);
    pressure();
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(MemoryReliefControllerTest, TwoReportsCloseTogetherPostOneNotice) {
    host.memoryMonitor.raisePressure();
    host.memoryMonitor.raisePressure(); // while the first measurement runs
    // One measurement is run here, not two: a report that comes while one is pending is dropped
    // and not queued behind it.
    runBackground();
    host.mainQueue.runUntilIdle();
    host.memoryMonitor.raisePressure(); // after it, inside the quiet period
    runBackground();
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(host.memoryMonitor.measurements(), 1);
}

TEST_F(MemoryReliefControllerTest, ARefusedPermissionStillStartsTheQuietPeriod) {
    host.notifications.grantsAuthorization = false;
    pressure();
    EXPECT_TRUE(notices.empty());
    // The time is noted although nothing was posted. Ten minutes later permission is there, but
    // the 30 minutes are not over and the report stays without a notice.
    EXPECT_EQ(controller.lastNotified(), host.clock.now());
    host.notifications.grantsAuthorization = true;
    later(10);
    pressure();
    EXPECT_TRUE(notices.empty());
}

TEST_F(MemoryReliefControllerTest, AControllerGoneWhileMeasuringIsNotTouched) {
    auto shortLived = std::make_unique<MemoryReliefController>(dependencies());
    // Called directly, as this controller was not started and does not listen to the monitor. The
    // fixture's own controller therefore stays out of it, and the one pending task belongs to the
    // short-lived one.
    shortLived->memoryRanShort();
    ASSERT_EQ(background.pendingCount(), 1u);
    shortLived.reset();
    // The task outlives its controller and has to notice that before it posts or logs anything.
    runBackground();
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(host.log.contains("memory", "memory ran short"));
}

} // namespace
} // namespace corvella
