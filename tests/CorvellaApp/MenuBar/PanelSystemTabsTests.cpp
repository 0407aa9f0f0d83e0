/*
 * Checks the panel's System and Overview tabs, and the application list both of them show, on a
 * SystemViewModel fed with scripted readings and processes. launch() puts applications into the
 * simulated workspace and the process listing, and load() starts the model and drains the main
 * queue, after which the tabs show the first reading. A later reading needs the queue advanced by
 * the refresh interval and drained again. The quit function handed to the lists only records the
 * process and the force flag, so a test can tell asking from quitting.
 */
#include "CorvellaApp/MenuBar/AppList.h"
#include "CorvellaApp/MenuBar/OverviewTab.h"
#include "CorvellaApp/MenuBar/PanelCoreStrip.h"
#include "CorvellaApp/MenuBar/SystemTab.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/Sparkline.h"
#include "CorvellaApp/Widgets/StatBar.h"
#include "tests/support/ScriptedProcessList.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace corvella {
namespace {

class PanelSystemTabsTest : public ::testing::Test {
protected:
    // Launches applications named "App 1" … with the given processor and memory use.
    void launch(const std::vector<std::pair<double, double>>& uses) {
        // Counts from 1 in each call, so a second call in one test would repeat the names and
        // identifiers of the first.
        int n = 0;
        for (const auto& [cpu, memory] : uses) {
            ++n;
            const auto app = host.workspace.launch("org.example.App" + std::to_string(n), "App " + std::to_string(n));
            // Listed under the pid the workspace gave the application, so both sources speak of
            // the same process.
            processes->listing.push_back(
                {static_cast<std::int32_t>(app.processIdentifier), "app" + std::to_string(n), cpu, memory});
        }
    }

    void load() {
        model.start();
        host.mainQueue.runUntilIdle();
    }

    // The names in the order of the row widgets. Only direct children are searched, and a row
    // without a pid is passed over because it stands for no application.
    static QStringList rowNames(const AppList* list) {
        QStringList names;
        for (QWidget* row : list->findChild<QWidget*>("appListRows")->findChildren<QWidget*>(
                 "appRow", Qt::FindDirectChildrenOnly)) {
            if (!row->property("pid").isValid())
                continue;
            names << row->findChild<QLabel*>("appRowName")->text();
        }
        return names;
    }

    static QStringList figures(const AppList* list) {
        QStringList texts;
        for (QLabel* label : list->findChildren<QLabel*>("appRowFigure"))
            texts << label->text();
        return texts;
    }

    std::vector<std::pair<std::int32_t, bool>> quits;
    AppList::QuitApp quit = [this](std::int32_t pid, bool force) { quits.emplace_back(pid, force); };

    host::SimulatedHost& host = test::simulatedHost();
    std::shared_ptr<test::ScriptedStats> stats =
        std::make_shared<test::ScriptedStats>(test::ScriptedStats::LightReadings::unread);
    std::shared_ptr<test::ScriptedProcessList> processes = std::make_shared<test::ScriptedProcessList>();
    // Must stay below stats, processes and host: members are built in the order of their
    // declaration, and this one reads all three.
    SystemViewModel model{{stats, processes, host.executor.serialLane("system-readings"), host.mainQueue,
                           host.workspace, host.processes}};
};

TEST_F(PanelSystemTabsTest, SystemTabShowsTheFirstTwelveForTheChosenOrder) {
    std::vector<std::pair<double, double>> uses;
    for (int i = 0; i < 13; ++i)
        uses.emplace_back(50 - i, i == 2 || i == 5 ? 900 : 100 + i);
    // Processor use falls from 50 to 38, so App 13 is the one cut off. Memory is 900 for App 3 and
    // App 6 and between 100 and 112 for the others.
    launch(uses);
    load();
    bool opened = false;
    SystemTab tab(model, quit, [&] { opened = true; });
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("App %1").arg(i);
    EXPECT_EQ(rowNames(tab.appList()), expected);
    EXPECT_EQ(figures(tab.appList()).front(), "50.0%");

    tab.findChild<QPushButton*>("systemTabSortMemory")->click();
    EXPECT_EQ(tab.sort(), AppListSort::memory);
    // Equal memory figures keep their processor order; then the rest by memory.
    const QStringList byMemory = rowNames(tab.appList());
    ASSERT_EQ(byMemory.size(), 12);
    // App 13, absent from the processor order, comes third with 112 MB: the whole list is sorted
    // before it is cut to twelve. App 1, with 100 MB, is the one left out now.
    EXPECT_EQ(byMemory.mid(0, 3), (QStringList{"App 3", "App 6", "App 13"}));
    EXPECT_EQ(figures(tab.appList()).front(), "900 MB");

    tab.findChild<QPushButton*>("systemTabOpenSystem")->click();
    EXPECT_TRUE(opened);
}

TEST_F(PanelSystemTabsTest, AnEmptyListStillOffersThePickerAndTheWayToTheSystemPage) {
    load();
    SystemTab tab(model, quit, {});
    EXPECT_TRUE(rowNames(tab.appList()).isEmpty());
    EXPECT_EQ(tab.findChild<QPushButton*>("systemTabOpenSystem")->text(), "Open System");
    EXPECT_TRUE(tab.findChild<QPushButton*>("systemTabSortCpu")->isChecked());
}

TEST_F(PanelSystemTabsTest, QuittingAsksFirstAndTheConfirmationFollowsTheProcess) {
    launch({{30, 10}, {20, 20}, {10, 30}});
    load();
    SystemTab tab(model, quit, {});
    AppList* list = tab.appList();
    // Kept as pids, because the refresh below changes the indexes.
    const std::int32_t second = list->apps()[1].id;
    const std::int32_t third = list->apps()[2].id;

    // The row's button only asks.
    list->findChildren<QToolButton*>("appRowQuitButton")[1]->click();
    EXPECT_TRUE(quits.empty());
    ASSERT_TRUE(list->pending());
    EXPECT_EQ(*list->pending(), (AppList::Pending{second, false}));
    EXPECT_EQ(list->findChild<QPushButton*>("appRowConfirm")->text(), "Quit");

    // "Force Quit…" on another row moves the one confirmation there.
    std::unique_ptr<QMenu> menu(list->makeRowMenu(third, nullptr));
    menu->findChild<QAction*>("appRowForceQuit")->trigger();
    EXPECT_EQ(list->findChildren<QPushButton*>("appRowConfirm").size(), 1);
    EXPECT_EQ(list->findChild<QPushButton*>("appRowConfirm")->text(), "Force Quit");
    // Choosing Quit on the row that already asks for a forced quit must take the force back, not
    // just leave the question standing.
    menu.reset(list->makeRowMenu(third, nullptr));
    menu->findChild<QAction*>("appRowQuit")->trigger();
    EXPECT_EQ(list->findChild<QPushButton*>("appRowConfirm")->text(), "Quit");

    // A refresh that reorders the list keeps the confirmation on the same application.
    processes->listing[2].cpuPercent = 90;
    // App 3 has gone from 10 to 90 percent, past the 30 and 20 of the others. The list learns of
    // it only with the next reading.
    host.mainQueue.advance(SystemViewModel::refreshIntervalSeconds);
    host.mainQueue.runUntilIdle();
    ASSERT_EQ(list->apps().front().id, third);
    EXPECT_EQ(list->findChild<QPushButton*>("appRowConfirm")->parentWidget()->property("pid").toInt(), third);

    list->findChild<QPushButton*>("appRowCancel")->click();
    EXPECT_FALSE(list->pending());
    EXPECT_TRUE(quits.empty());
    EXPECT_EQ(list->findChildren<QToolButton*>("appRowQuitButton").size(), 3);

    list->askToQuit(second, true);
    list->findChild<QPushButton*>("appRowConfirm")->click();
    EXPECT_EQ(quits, (std::vector<std::pair<std::int32_t, bool>>{{second, true}}));
    EXPECT_FALSE(list->pending());
}

TEST_F(PanelSystemTabsTest, AConfirmationForAnApplicationThatLeftTheListQuitsNothing) {
    AppList list(AppListSort::cpu, quit);
    AppUsage app;
    app.id = 77;
    app.name = "Gone";
    list.setApps({app});
    list.askToQuit(77, false);
    list.setApps({});
    EXPECT_TRUE(list.findChildren<QPushButton*>("appRowConfirm").isEmpty());
    // Called directly, as no button is left to click. The pid may by now belong to another
    // process, so the open question has to be dropped with the row.
    list.confirmQuit();
    EXPECT_TRUE(quits.empty());
}

TEST_F(PanelSystemTabsTest, OverviewWaitsForTheFirstReadingThenShowsItsFigures) {
    stats->lastReading().cpuPercent = 89.5;
    stats->lastReading().cpuCores = {10, 71, 95, 0};
    stats->lastReading().cpuTopology.levels = {{0, "Performance", 2}, {1, "Efficiency", 2}};
    stats->lastReading().ramUsedMB = 11571;
    stats->lastReading().ramTotalMB = 16384;
    stats->lastReading().cpuTempCelsius = 84.9;
    stats->lastReading().batteryPercent = 55.5;
    stats->lastReading().diskUsedGB = 50;
    stats->lastReading().diskTotalGB = 200;
    stats->lastReading().networkConnected = true;
    stats->lastReading().networkDownloadKbps = 1023.6;
    stats->lastReading().networkUploadKbps = 1536;
    launch({{5, 1}, {4, 1}, {3, 1}, {2, 1}});

    // Built before the first reading, to see the waiting page; the tab then changes over by itself
    // when load() brings the figures.
    OverviewTab tab(model, quit);
    auto* stack = tab.findChild<QStackedWidget*>();
    EXPECT_EQ(stack->currentWidget()->objectName(), "overviewWaiting");
    load();
    EXPECT_EQ(stack->currentWidget()->objectName(), "overviewContent");

    auto value = [&](const char* block) {
        return tab.findChild<QWidget*>(block)->findChild<QLabel*>("metricValue")->text();
    };
    auto text = [&](const char* name) { return tab.findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(value("overviewCpu"), "90%");
    // The bar takes the unrounded load.
    EXPECT_DOUBLE_EQ(tab.findChild<QWidget*>("overviewCpu")->findChild<StatBar*>()->percent(), 89.5);
    // 11571 / 1024 is about 11.2998 and 16384 / 1024 is 16, each shown with one decimal.
    EXPECT_EQ(value("overviewMemory"), "11.3 / 16.0 GB");
    EXPECT_EQ(tab.findChild<PanelCoreStrip*>()->cells().size(), 4u);
    EXPECT_TRUE(tab.findChild<PanelCoreStrip*>()->cells()[0].dimmed);
    EXPECT_EQ(text("overviewTemperature"), "85°C");
    EXPECT_EQ(text("overviewBattery"), "56%");
    EXPECT_EQ(text("overviewDisk"), "25%");
    // The unit is chosen from the unrounded figure: 1023.6 is below 1024 and stays in KB/s though
    // it is shown as 1024. The upload's 1536 is above and becomes 1536 / 1024 = 1.5 MB/s.
    EXPECT_EQ(text("overviewDownload"), "1024 KB/s");
    EXPECT_EQ(text("overviewUpload"), "1.5 MB/s");
    // One reading: no history chart yet.
    EXPECT_TRUE(tab.findChild<QWidget*>("overviewCpu")->findChild<Sparkline*>()->isHidden());

    EXPECT_EQ(tab.findChild<QLabel*>("appListTitle")->text(), "Busiest apps");
    // Four were launched; the overview keeps the three with the most processor use.
    EXPECT_EQ(rowNames(tab.appList()), (QStringList{"App 1", "App 2", "App 3"}));

    host.mainQueue.advance(SystemViewModel::refreshIntervalSeconds);
    host.mainQueue.runUntilIdle();
    // The second reading gives the chart its line. isHidden() is asked and not isVisible(), since
    // the tab itself is never shown and isVisible() would be false either way.
    EXPECT_FALSE(tab.findChild<QWidget*>("overviewCpu")->findChild<Sparkline*>()->isHidden());
}

TEST_F(PanelSystemTabsTest, OverviewLeavesOutWhatWasNotRead) {
    stats->lastReading().cpuCores = {40};
    OverviewTab tab(model, quit);
    load();
    EXPECT_TRUE(tab.findChild<PanelCoreStrip*>()->isHidden());
    // The label's parent is checked, so the whole entry has to go, not just its figure.
    for (const char* name : {"overviewTemperature", "overviewBattery", "overviewDisk", "overviewDownload",
                             "overviewUpload"})
        EXPECT_TRUE(tab.findChild<QLabel*>(name)->parentWidget()->isHidden()) << name;
    EXPECT_DOUBLE_EQ(tab.findChild<QWidget*>("overviewMemory")->findChild<StatBar*>()->percent(), 0);
}

} // namespace
} // namespace corvella
