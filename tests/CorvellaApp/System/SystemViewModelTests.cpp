/*
 * Checks the loop that refreshes the system page's data: when it reads, how results land, and
 * which changes it announces. A refresh takes its readings at once on the calling thread, but the
 * results reach the model only when the main queue runs, so tests can step in between the two.
 * Starts and stops are counted, and the loop runs while at least one user remains. Scripted
 * statistics and process lists supply the input and count the calls, which is how a doubled or
 * lost refresh shows.
 */
#include "CorvellaApp/System/SystemViewModel.h"
#include "tests/support/ScriptedProcessList.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace corvella {
namespace {

// Sets only the figures the model keeps a history of; the rest stay at their defaults.
SystemStats reading(double cpu, std::uint64_t usedMB, std::uint64_t totalMB,
                    std::optional<double> temperature) {
    SystemStats stats;
    stats.cpuPercent = cpu;
    stats.ramUsedMB = usedMB;
    stats.ramTotalMB = totalMB;
    stats.cpuTempCelsius = temperature;
    return stats;
}

// The scripted sources are shared with the model, so a test can fill them after the model was
// built, as long as it does so before the refresh that should see them.
class SystemViewModelTest : public ::testing::Test {
protected:
    host::SimulatedHost& host = test::simulatedHost();
    std::shared_ptr<test::ScriptedStats> stats =
        std::make_shared<test::ScriptedStats>(test::ScriptedStats::LightReadings::unread);
    std::shared_ptr<test::ScriptedProcessList> processes = std::make_shared<test::ScriptedProcessList>();
    // Readings are taken at once on the calling thread; they land through the main queue.
    SystemViewModel model{{stats, processes, host.executor.serialLane("system-readings"), host.mainQueue,
                           host.workspace, host.processes}};
};

TEST_F(SystemViewModelTest, StartsWithTheUnreadReading) {
    SystemStats unread;
    unread.cpuTopology = CPUTopology::flat(0);
    EXPECT_EQ(model.current(), unread);
    EXPECT_FALSE(model.hasLoadedOnce());
    EXPECT_TRUE(model.cpuHistory().empty());
    EXPECT_FALSE(model.isLooping());
}

TEST_F(SystemViewModelTest, RefreshesAtOnceThenEveryTwoSecondsAfterEachRefresh) {
    stats->readings = {reading(10, 4096, 8192, 50.5)};
    processes->listing = {{7, "a", 1, 10}, {8, "b", 3, 10}, {9, "c", 1, 10}};
    // Watches from before the start, so that the one announcement of the first load is counted.
    QSignalSpy loaded(&model, &SystemViewModel::hasLoadedOnceChanged);

    model.start();
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(stats->calls, 1);
    EXPECT_EQ(stats->lightCalls, 0);
    EXPECT_EQ(processes->calls, 1);
    EXPECT_TRUE(model.hasLoadedOnce());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(model.current().cpuPercent, 10);
    EXPECT_EQ(model.cpuHistory(), std::vector<double>{10});
    // The history holds percentages, not megabytes: 4096 of 8192 is 50.
    EXPECT_EQ(model.ramHistory(), std::vector<double>{50});
    EXPECT_EQ(model.tempHistory(), std::vector<double>{50.5});
    // Highest share first; equal shares in the listing's order.
    EXPECT_EQ(model.allProcesses(),
              (std::vector<ProcessUsage>{{8, "b", 3, 10}, {7, "a", 1, 10}, {9, "c", 1, 10}}));

    // Stops just short of the two-second period, so the next 0.1 s pins the moment of the second
    // refresh.
    host.mainQueue.advance(1.9);
    EXPECT_EQ(stats->calls, 1);
    host.mainQueue.advance(0.1);
    EXPECT_EQ(stats->calls, 2);
    EXPECT_EQ(model.cpuHistory().size(), 2u);
    EXPECT_EQ(loaded.count(), 1); // never told again
}

TEST_F(SystemViewModelTest, CountsItsUsers) {
    model.stop(); // no users: nothing happens
    EXPECT_FALSE(model.isLooping());
    model.start();
    model.start();
    host.mainQueue.runUntilIdle();
    model.stop();
    EXPECT_TRUE(model.isLooping());
    host.mainQueue.advance(2);
    // One refresh at the start and one after two seconds: the second start added none, and the
    // first stop did not end the loop.
    EXPECT_EQ(stats->calls, 2);

    model.stop();
    EXPECT_FALSE(model.isLooping());
    host.mainQueue.advance(10);
    EXPECT_EQ(stats->calls, 2);
    // One stop too many. If it took the count below zero, the start that follows would only bring
    // it back to zero and nothing would refresh.
    model.stop();
    model.start(); // one user again, not zero after too many stops
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(stats->calls, 3);
    model.stop();
    EXPECT_FALSE(model.isLooping());
}

TEST_F(SystemViewModelTest, ARefreshUnderWayStillLandsAfterTheLastStop) {
    stats->readings = {reading(42, 0, 0, std::nullopt)};
    model.start(); // the reading is taken; it lands on the main queue
    model.stop();
    EXPECT_FALSE(model.isLooping());
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(model.cpuHistory(), std::vector<double>{42});
    EXPECT_TRUE(model.hasLoadedOnce());
    // The landing must not set up another wait once the last user has gone; ten seconds would
    // otherwise bring five more refreshes.
    host.mainQueue.advance(10);
    EXPECT_EQ(stats->calls, 1);
    EXPECT_EQ(processes->calls, 1);
}

TEST_F(SystemViewModelTest, AStartDuringTheLastRefreshTakesThatLoopBack) {
    model.start();
    model.stop(); // the first refresh is still under way
    model.start();
    EXPECT_TRUE(model.isLooping());
    // No second refresh beside the first one.
    EXPECT_EQ(stats->calls, 1);
    // Lands the one refresh under way. A second loop started beside it would show here as a second
    // call and a second history value.
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(stats->calls, 1);
    EXPECT_EQ(model.cpuHistory().size(), 1u);
    // The loop goes on at its own pace: one refresh per period.
    host.mainQueue.advance(2);
    EXPECT_EQ(stats->calls, 2);
    EXPECT_EQ(processes->calls, 2);
    EXPECT_EQ(model.cpuHistory().size(), 2u);

    // Stopped while asleep: a new start is a new loop, which refreshes at once.
    model.stop();
    model.start();
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(stats->calls, 3);
    host.mainQueue.advance(2);
    EXPECT_EQ(stats->calls, 4);
}

TEST_F(SystemViewModelTest, HistoriesKeepTheLastSixtyValues) {
    // One value more than a history holds. Only odd readings carry a temperature, which gives 31
    // of them.
    for (int i = 1; i <= 61; ++i)
        stats->readings.push_back(reading(i, 0, 0, i % 2 ? std::optional<double>(i) : std::nullopt));
    QSignalSpy cpuTold(&model, &SystemViewModel::cpuHistoryChanged);
    QSignalSpy tempTold(&model, &SystemViewModel::tempHistoryChanged);
    model.start();
    host.mainQueue.runUntilIdle();
    // The start took the first reading, so 60 more periods make 61.
    for (int i = 1; i < 61; ++i)
        host.mainQueue.advance(2);
    ASSERT_EQ(stats->calls, 61);
    ASSERT_EQ(model.cpuHistory().size(), 60u);
    // The oldest value, 1, was pushed out by the 61st. The temperature history still begins with
    // 1, because each history is cut by its own length and not by the age of the reading.
    EXPECT_EQ(model.cpuHistory().front(), 2);
    EXPECT_EQ(model.cpuHistory().back(), 61);
    // A total of 0 gives 0.
    EXPECT_EQ(model.ramHistory(), std::vector<double>(60, 0.0));
    // Only the 31 readings that had a temperature (the odd ones), all within the 60 kept.
    EXPECT_EQ(model.tempHistory().size(), 31u);
    EXPECT_EQ(model.tempHistory().front(), 1);
    // Every append is told, even of a value equal to the last.
    EXPECT_EQ(cpuTold.count(), 61);
    EXPECT_EQ(tempTold.count(), 31);
}

TEST_F(SystemViewModelTest, ToldOfAReadingOrListingOnlyWhenItChanged) {
    stats->readings = {reading(5, 1, 2, std::nullopt)};
    processes->listing = {{3, "p", 1, 1}};
    QSignalSpy currentTold(&model, &SystemViewModel::currentChanged);
    QSignalSpy processesTold(&model, &SystemViewModel::allProcessesChanged);
    QSignalSpy appsTold(&model, &SystemViewModel::topAppsChanged);
    model.start();
    host.mainQueue.runUntilIdle();
    host.mainQueue.advance(2);
    EXPECT_EQ(stats->calls, 2);
    // The second refresh brought the same reading and the same list, so neither is announced
    // again.
    EXPECT_EQ(currentTold.count(), 1);
    EXPECT_EQ(processesTold.count(), 1);
    EXPECT_EQ(appsTold.count(), 2); // every assignment of the application list is told
}

TEST_F(SystemViewModelTest, ListsTheWorkspacesApplications) {
    const host::RunningApplication editor = host.workspace.launch("org.gnome.TextEditor", "Text Editor");
    const host::RunningApplication self = host.workspace.launch("org.corvella.Corvella", "Corvella");
    const host::RunningApplication login = host.workspace.launch("com.apple.loginwindow", "loginwindow");
    const host::RunningApplication files = host.workspace.launch("org.gnome.Nautilus", "Files");
    // Has no entry in the process listing below, and so no place in the result.
    host.workspace.launch("not.listed", "Gone");
    // Only this application is known as installed, so only it gets an icon name; the editor's
    // stays empty.
    host.workspace.installed.push_back({"org.gnome.Nautilus", "Files", "system-file-manager"});
    host.workspace.activate(files.processIdentifier);
    host.processes.ownPid = static_cast<std::int32_t>(self.processIdentifier);
    auto pid = [](const host::RunningApplication& app) {
        return static_cast<std::int32_t>(app.processIdentifier);
    };
    stats->readings = {reading(0, 0, 0, std::nullopt)};
    // The model's own process and the login window have the highest share, 9, so they would head
    // the list if they were not left out.
    processes->listing = {{pid(editor), "gnome-text-edit", 2, 100},
                          {pid(self), "corvella", 9, 1},
                          {pid(login), "login", 9, 1},
                          {pid(files), "nautilus", 4, 50}};

    model.start();
    host.mainQueue.runUntilIdle();
    // Names and identifiers come from the workspace, the figures from the process with the same
    // pid: "Files" with the 4 and 50 of "nautilus". The order is by processor share.
    EXPECT_EQ(
        model.topApps(),
        (std::vector<AppUsage>{
            {pid(files), "Files", "system-file-manager", 4, 50, 0, AppRunState::active, "org.gnome.Nautilus"},
            {pid(editor), "Text Editor", "", 2, 100, 0, AppRunState::background, "org.gnome.TextEditor"},
        }));

    // An application the desktop reports hidden reads hidden, even while it is the active one.
    host.workspace.running(files.processIdentifier)->hidden = true;
    host.mainQueue.advance(SystemViewModel::refreshIntervalSeconds);
    host.mainQueue.runUntilIdle();
    // Ends the test here if the size is wrong, since the next lines index into the list.
    ASSERT_EQ(model.topApps().size(), 2u);
    EXPECT_EQ(model.topApps()[0].status, AppRunState::hidden);
    EXPECT_EQ(model.topApps()[1].status, AppRunState::background);
}

} // namespace
} // namespace corvella
