/*
 * Checks the system page through its widgets: which cards it shows, what they say, and what stays
 * in place when a new reading arrives. Each test fills the scripted statistics or process list,
 * shows the page, and then steps the simulated main queue by one refresh period at a time. Showing
 * the page starts the model's loop and hiding it stops it. A reading lands when the queue runs,
 * and some widget changes need Qt's own events to be processed after that, so the order in the
 * helpers matters. The later tests follow the process table from sorting to the signal a confirmed
 * quit sends.
 */
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/System/ProcessTableModel.h"
#include "CorvellaApp/System/ProcessesCard.h"
#include "CorvellaApp/System/StatCard.h"
#include "CorvellaApp/System/SystemView.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "tests/support/ScriptedProcessList.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace corvella {
namespace {

// The page is told that its own pid is 4242, which the row menus use to refuse quitting Corvella
// itself.
class SystemViewTest : public ::testing::Test {
protected:
    SystemViewTest() { host.clock.setNow(Date::fromSecondsSince1970(1'800'000'000)); }

    // Shows the page and lets the model's first refresh land.
    void showAndLoad() {
        view.show();
        host.mainQueue.runUntilIdle();
        // Widgets a layout takes in are shown by a posted call.
        QCoreApplication::processEvents();
    }

    // The cards in the order the page lays them out, row by row.
    std::vector<QString> cardNames() const {
        // Walks the layouts and not the child widgets, because the order of children need not be
        // the order on screen. Each row is a layout of its own, and each item in it must be a
        // widget, as the filler is too.
        std::vector<QString> names;
        QLayout* rows = view.findChild<QWidget*>("cardRows")->layout();
        for (int row = 0; row < rows->count(); ++row) {
            QLayout* cells = rows->itemAt(row)->layout();
            for (int cell = 0; cell < cells->count(); ++cell)
                names.push_back(cells->itemAt(cell)->widget()->objectName());
        }
        return names;
    }

    // Null when the page has no such card at the moment, as for the battery on a machine without
    // one.
    StatCard* card(const char* name) const { return view.findChild<StatCard*>(QString::fromLatin1(name)); }

    // The text a card shows under that name; empty when the card shows no such text now.
    QString labelIn(const char* cardName, const char* labelName) const {
        StatCard* found = card(cardName);
        if (!found)
            return {};
        QWidget* widget = found->findChild<QWidget*>(QString::fromLatin1(labelName));
        // Asks whether the widget would show if its card did, so the answer does not depend on the
        // window or the scroll position.
        if (!widget || !widget->isVisibleTo(found))
            return {};
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text();
        // Some texts sit on buttons, such as the sensor count that opens the list.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->text();
        return {};
    }

    // One period on: the wait ends, the new reading lands, and posted widget changes are carried
    // out. The page must be on screen, since the loop does not run otherwise.
    void nextReading() {
        host.mainQueue.advance(SystemViewModel::refreshIntervalSeconds);
        host.mainQueue.runUntilIdle();
        QCoreApplication::processEvents();
    }

    QTableView* processRows() const { return view.processesCard()->findChild<QTableView*>("processRows"); }

    // Reads through the model the table itself shows, so sorting and filtering are included.
    QStringList rowNames() const {
        QStringList names;
        const QAbstractItemModel* rows = processRows()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            names << rows->index(row, ProcessTableModel::nameColumn).data().toString();
        return names;
    }

    host::SimulatedHost& host = test::simulatedHost();
    std::shared_ptr<test::ScriptedStats> stats =
        std::make_shared<test::ScriptedStats>(test::ScriptedStats::LightReadings::unread);
    std::shared_ptr<test::ScriptedProcessList> processes = std::make_shared<test::ScriptedProcessList>();
    // Declared after its sources and before the view, so the view, which works on this model, is
    // destroyed first.
    SystemViewModel model{{stats, processes, host.executor.serialLane("system-readings"), host.mainQueue,
                           host.workspace, host.processes}};
    SystemView view{{model, host.clock, host.mainQueue, host.processSignals, host.processTable, 4242}};
};

TEST_F(SystemViewTest, SamplesOnlyWhileOnScreenAndShowsStandInsFirst) {
    EXPECT_EQ(view.findChildren<StatCard*>("placeholderCard").size(), 8);
    EXPECT_FALSE(model.isLooping());
    view.show();
    EXPECT_TRUE(model.isLooping());
    EXPECT_EQ(view.findChildren<StatCard*>("placeholderCard").size(), 8);
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(view.findChildren<StatCard*>("placeholderCard").isEmpty());
    view.hide();
    host.mainQueue.runUntilIdle();
    EXPECT_FALSE(model.isLooping());
}

TEST_F(SystemViewTest, CardsPairIntoRowsWithAFillerForALoneLastCard) {
    stats->lastReading().batteryPercent = 40.4;
    showAndLoad();
    EXPECT_EQ(cardNames(), (std::vector<QString>{"cpuCard", "temperatureCard", "memoryCard", "diskCard",
                                                 "networkCard", "batteryCard", "uptimeCard", "cardFiller"}));
    EXPECT_EQ(card("batteryCard")->trailingText(), "40%");

    // One card goes and another comes in the same reading. The count stays at seven, so the filler
    // remains, but the graphics card takes its place in the middle and shifts those after it.
    stats->lastReading().batteryPercent.reset();
    stats->lastReading().gpuName = "Graphics";
    host.mainQueue.advance(SystemViewModel::refreshIntervalSeconds);
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(cardNames(), (std::vector<QString>{"cpuCard", "temperatureCard", "gpuCard", "memoryCard", "diskCard",
                                                 "networkCard", "uptimeCard", "cardFiller"}));
    EXPECT_EQ(card("gpuCard")->title(), "Graphics");
}

TEST_F(SystemViewTest, TemperatureCardShowsStateWarningAndSensors) {
    // Shown in whole degrees, rounded: 89.6 reads 90.
    stats->lastReading().cpuTempCelsius = 89.6;
    stats->lastReading().thermalStateRawValue = 2;
    for (int i = 0; i < 12; ++i)
        stats->lastReading().temperatures.emplace_back("sensor " + std::to_string(i), 40 + i,
                                                       TemperatureReading::Category::cpu);
    // The unreadable fan gets no text to spoil the line, and 1850.9 is cut to 1850, not rounded.
    stats->lastReading().fanRPMs = {std::numeric_limits<double>::quiet_NaN(), 1850.9};
    showAndLoad();
    EXPECT_EQ(card("temperatureCard")->trailingText(), "90°C");
    EXPECT_EQ(labelIn("temperatureCard", "thermalState"), "Thermal state: Serious");
    EXPECT_EQ(labelIn("temperatureCard", "thermalWarning"), "The system is slowing the computer down to cool it.");
    EXPECT_EQ(labelIn("temperatureCard", "sensorCount"), "12 sensors");
    // The label counts all 12 sensors, but the list has rows for 8 at most here.
    EXPECT_EQ(card("temperatureCard")->findChildren<QLabel*>("sensorName").size(), 8);
    // The sensor list folds out under its label, closed at first.
    auto* list = card("temperatureCard")->findChild<QWidget*>("sensorList");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());
    card("temperatureCard")->findChild<QAbstractButton*>("sensorCount")->click();
    EXPECT_TRUE(list->isVisible());
    // The fan text is searched for among all labels of the card, wherever the card puts it.
    bool fanShown = false;
    for (QLabel* label : card("temperatureCard")->findChildren<QLabel*>())
        fanShown = fanShown || label->text() == "Fan 1850 RPM";
    EXPECT_TRUE(fanShown);
}

TEST_F(SystemViewTest, ReadingsLandInTheCardsOnScreenWithoutMovingThem) {
    for (int i = 0; i < 3; ++i)
        stats->lastReading().temperatures.emplace_back("sensor " + std::to_string(i), 40 + i,
                                                       TemperatureReading::Category::cpu);
    stats->lastReading().cpuPercent = 10;
    // Small enough that the cards do not fit and the page can be scrolled.
    view.resize(700, 400);
    showAndLoad();
    const QList<StatCard*> before = view.findChildren<StatCard*>();
    StatCard* cpu = card("cpuCard");
    auto* scroll = view.findChild<QScrollArea*>("systemScroll");
    QCoreApplication::processEvents();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int scrolled = scroll->verticalScrollBar()->value();
    // With nothing to scroll, the check of the position below would compare 0 with 0 and prove
    // nothing.
    ASSERT_GT(scrolled, 0);
    card("temperatureCard")->findChild<QAbstractButton*>("sensorCount")->click();

    stats->lastReading().cpuPercent = 55;
    stats->lastReading().temperatures.emplace_back("sensor 3", 60, TemperatureReading::Category::cpu);
    nextReading();
    // Compares pointers: cards rebuilt with the same content would fail here.
    EXPECT_EQ(view.findChildren<StatCard*>(), before);
    EXPECT_EQ(card("cpuCard"), cpu);
    EXPECT_EQ(cpu->trailingText(), "55%");
    EXPECT_EQ(labelIn("temperatureCard", "sensorCount"), "4 sensors");
    // The list the user opened stays open, and the page stays where it was scrolled to.
    EXPECT_TRUE(card("temperatureCard")->findChild<QWidget*>("sensorList")->isVisible());
    EXPECT_EQ(card("temperatureCard")->findChildren<QLabel*>("sensorName").size(), 4);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);

    // A card that comes with a reading joins the others, which stay the same widgets.
    stats->lastReading().batteryPercent = 50;
    nextReading();
    EXPECT_EQ(card("cpuCard"), cpu);
    ASSERT_NE(card("batteryCard"), nullptr);
    EXPECT_EQ(card("batteryCard")->trailingText(), "50%");
}

TEST_F(SystemViewTest, TheLinkStateReadsTheSameInEveryLanguage) {
    // Puts English back when the test ends, also when it ends early. The setting and the
    // translator outlast the fixture, so later tests would otherwise read Vietnamese texts. The
    // preference is written first because the translator is chosen from it.
    struct RestoreEnglish {
        host::SimulatedHost& host;
        ~RestoreEnglish() {
            host.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
            AppLocale::installTranslator();
        }
    } restore{host};
    host.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    AppLocale::installTranslator();
    stats->lastReading().networkConnected = true;
    showAndLoad();
    EXPECT_EQ(card("networkCard")->trailingText(), "Connected");
    // Proves that the translation is in force; without this, an English "Connected" would say
    // nothing.
    EXPECT_NE(card("networkCard")->title(), "Network");
    stats->lastReading().networkConnected = false;
    nextReading();
    EXPECT_EQ(card("networkCard")->trailingText(), "Disconnected");
}

TEST_F(SystemViewTest, TheCoreCountSpeaksTheChosenLanguageAndMixedKindsKeepTheirNames) {
    struct RestoreEnglish {
        host::SimulatedHost& host;
        ~RestoreEnglish() {
            host.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
            AppLocale::installTranslator();
        }
    } restore{host};
    // Gives the page a processor of that kind, lets one period pass and returns the summary. The
    // page must be shown already, or no reading would land.
    const auto reading = [this](CPUTopology topology) {
        // Four loads in each case, even with a topology of one core: the text counts the
        // topology's cores, not the loads.
        stats->lastReading().cpuCores = {10, 20, 30, 40};
        stats->lastReading().cpuTopology = std::move(topology);
        host.mainQueue.advance(SystemViewModel::refreshIntervalSeconds);
        host.mainQueue.runUntilIdle();
        return labelIn("cpuCard", "coreSummary");
    };
    host.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    AppLocale::installTranslator();
    showAndLoad();
    EXPECT_EQ(reading(CPUTopology::flat(4)), "4 cores");
    EXPECT_EQ(reading(CPUTopology::flat(1)), "1 core");

    host.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    AppLocale::installTranslator();
    EXPECT_EQ(reading(CPUTopology::flat(4)), QStringLiteral("4 lõi"));
    // The kinds of a mixed processor are named as the system names them.
    const CPUTopology mixed{{{0, "Performance", 2}, {1, "Efficiency", 2}}};
    // The language is still Vietnamese here, yet the text is the topology's own summary unchanged.
    EXPECT_EQ(reading(mixed), QString::fromStdString(mixed.summary()));
    EXPECT_TRUE(reading(mixed).contains(QStringLiteral("2 Performance")));
}

TEST_F(SystemViewTest, MemoryStorageAndBatteryShowOnlyTheirKnownParts) {
    stats->lastReading().ramUsedMB = 512;
    stats->lastReading().ramTotalMB = 1024;
    // The second volume reports a size of 0 and still gets its row.
    stats->lastReading().volumes = {{"/", "System", 100, 50, true}, {"/media/usb", "USB", 0, 0, false}};
    stats->lastReading().batteryPercent = 80;
    stats->lastReading().batteryCharging = true;
    // The last figure is in minutes: 125 becomes 2:05.
    stats->lastReading().batteryHealth = BatteryHealth{91, 300, BatteryHealth::Condition::normal, 125};
    showAndLoad();
    EXPECT_EQ(card("memoryCard")->trailingText(), "0.5 / 1.0 GB");
    EXPECT_TRUE(labelIn("memoryCard", "memoryBreakdown").isEmpty());
    EXPECT_TRUE(labelIn("memoryCard", "swapTitle").isEmpty());
    EXPECT_EQ(card("diskCard")->findChildren<QWidget*>("volumeRow").size(), 2);
    EXPECT_EQ(labelIn("batteryCard", "batteryStatus"), "Charging · 2:05 until full");

    // One known part is enough to bring up the whole line, with 0 MB for the others.
    stats->lastReading().ramAppMB = 300;
    stats->lastReading().swapTotalMB = 1024;
    // The remaining time and the condition come with the health figures, so both disappear, while
    // the charging state stays.
    stats->lastReading().batteryHealth.reset();
    host.mainQueue.advance(SystemViewModel::refreshIntervalSeconds);
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(labelIn("memoryCard", "memoryBreakdown"), "App 300 MB · Wired 0 MB · Compressed 0 MB");
    EXPECT_EQ(labelIn("memoryCard", "swapTitle"), "Swap");
    EXPECT_EQ(labelIn("batteryCard", "batteryStatus"), "Charging");
    EXPECT_TRUE(labelIn("batteryCard", "batteryCondition").isEmpty());
}

TEST_F(SystemViewTest, ProcessesCardFiltersAndSortsByHeaderClicks) {
    // Listed in neither order of share, memory nor name, so each expected order below has to come
    // from sorting.
    processes->listing = {{300, "bash", 2.0, 10}, {12, "Xorg", 8.0, 300}, {45, "python3", 1.0, 90}};
    showAndLoad();
    // The card opens on the list of applications, and the workspace has none running.
    EXPECT_EQ(view.processesCard()->findChild<QLabel*>("processesEmpty")->text(), "No apps found.");
    view.processesCard()->findChild<QPushButton*>("showAllProcesses")->click();
    EXPECT_EQ(rowNames(), (QStringList{"Xorg", "bash", "python3"}));

    view.processesCard()->findChild<QPushButton*>("sortMemory")->click();
    EXPECT_EQ(rowNames(), (QStringList{"Xorg", "python3", "bash"}));
    // A second click on the same header turns the order round.
    view.processesCard()->findChild<QPushButton*>("sortMemory")->click();
    EXPECT_EQ(rowNames(), (QStringList{"bash", "python3", "Xorg"}));
    // A newly chosen column starts from its highest value again, although the last one was left
    // ascending. Case is ignored: otherwise the capital X would sort below both small letters and
    // come last.
    view.processesCard()->findChild<QPushButton*>("sortName")->click();
    EXPECT_EQ(rowNames(), (QStringList{"Xorg", "python3", "bash"}));

    auto* filter = view.findChild<QLineEdit*>("processFilter");
    // Capitals on purpose: the filter finds "Xorg" whatever the case.
    QTest::keyClicks(filter, "XO");
    EXPECT_EQ(rowNames(), (QStringList{"Xorg"}));
    filter->clear();
    QTest::keyClicks(filter, "nothing");
    EXPECT_EQ(view.processesCard()->findChild<QLabel*>("processesEmpty")->text(), "No processes found.");
}

// Where the desktop hides some applications (a Wayland session shows Corvella no other app's
// windows), an empty list of apps says so rather than that none run; a filter that matches nothing
// still finds nothing.
TEST_F(SystemViewTest, AnEmptyListOfAppsSaysWhyWhereTheDesktopHidesSome) {
    struct Case {
        host::RunningApplicationsReach reach;
        const char* says;
    };
    const Case cases[] = {
        {host::RunningApplicationsReach::all, "No apps found."},
        {host::RunningApplicationsReach::launchedOnly,
         "Corvella can't see other apps' windows here"},
        {host::RunningApplicationsReach::none, "The running apps can't be read on this system."},
    };
    processes->listing = {{300, "bash", 2.0, 10}};
    showAndLoad();
    auto* empty = view.processesCard()->findChild<QLabel*>("processesEmpty");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        host.workspace.reach = c.reach;
        // The new reach is only taken up with the next refresh.
        nextReading();
        EXPECT_TRUE(empty->isVisibleTo(view.processesCard()));
        EXPECT_TRUE(empty->text().contains(QString::fromLatin1(c.says))) << empty->text().toStdString();
    }
    // The reach is still none from the last case, so this shows that a filter text takes
    // precedence over the reason.
    QTest::keyClicks(view.findChild<QLineEdit*>("processFilter"), "nothing");
    EXPECT_EQ(empty->text(), "No apps found.");
    // The host is not owned by this fixture, so the changed reach could carry over into later
    // tests.
    host.workspace.reach = host::RunningApplicationsReach::all;
}

TEST_F(SystemViewTest, ProcessRowsStayInPlaceAcrossReadingsAndOfferTheirQuitEntries) {
    processes->listing = {{300, "bash", 2.0, 10}, {1, "systemd", 8.0, 300}, {4242, "corvella", 1.0, 90}};
    showAndLoad();
    view.processesCard()->findChild<QPushButton*>("showAllProcesses")->click();
    QAbstractItemModel* rows = processRows()->model();
    ASSERT_EQ(rows->rowCount(), 3);
    // Persistent indexes follow their row when the model moves it and become invalid when it is
    // removed. Here 0 is systemd, 1 is bash and 2 is corvella, whatever rows they stand in later.
    std::vector<QPersistentModelIndex> before;
    for (int row = 0; row < 3; ++row)
        before.emplace_back(rows->index(row, 0));
    // Attached after the first load, so the signals counted belong to the readings that follow.
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reordered(rows, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);

    ASSERT_EQ(rowNames(), (QStringList{"systemd", "bash", "corvella"}));

    // The next reading changes figures but not the rows: the busier process moves up with its
    // row, in one change of the order, and the row whose figure changed is told so.
    processes->listing[0].cpuPercent = 50;
    host.mainQueue.advance(2);
    EXPECT_EQ(before[0].row(), 1);
    EXPECT_EQ(before[1].row(), 0);
    EXPECT_EQ(before[2].row(), 2);
    EXPECT_EQ(reset.count() + inserted.count() + removed.count(), 0);
    EXPECT_EQ(reordered.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    // The announced range is a single row, given by its place after the move: bash is at 0 by
    // then.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 0);
    EXPECT_EQ(rows->index(0, ProcessTableModel::cpuColumn).data().toString(), "50.0%");
    EXPECT_EQ(rowNames(), (QStringList{"bash", "systemd", "corvella"}));

    struct Case {
        int row;
        bool enabled;
    };
    // In the order after the move: bash may be quit, while pid 1 and the page's own process have
    // both entries disabled.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        // The caller owns the menu and has to delete it.
        std::unique_ptr<QMenu> menu(view.processesCard()->rowMenu(c.row));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->findChild<QAction*>("quitRow")->isEnabled(), c.enabled) << c.row;
        EXPECT_EQ(menu->findChild<QAction*>("forceQuitRow")->isEnabled(), c.enabled) << c.row;
    }
    // Row 3 is past the end of three rows, and gives no menu at all.
    EXPECT_EQ(view.processesCard()->rowMenu(3), nullptr);

    // A shorter list drops rows from the end and hides the last divider.
    processes->listing.resize(1);
    host.mainQueue.advance(2);
    EXPECT_EQ(rows->rowCount(), 1);
    // Only bash is left, moved up to or kept at the top; the index of systemd has become invalid
    // with its row.
    EXPECT_EQ(before[1].row(), 0);
    EXPECT_FALSE(before[0].isValid());
    EXPECT_FALSE(view.processesCard()->findChild<QLabel*>("processesEmpty")->isVisible());

    // The menu acts on its row: a quit entry opens the confirmation for that process.
    host.processTable.setProcesses({{.pid = 300, .info = std::nullopt, .name = "bash"}});
    // The process has to exist and accept signals for the confirmed quit to get through to the
    // send.
    host.processSignals.setProcess(300, {.startTime = 5, .maySignal = true});
    std::unique_ptr<QMenu> menu(view.processesCard()->rowMenu(0));
    menu->findChild<QAction*>("forceQuitRow")->trigger();
    auto* box = view.findChild<QMessageBox*>("quitConfirmation");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Force quit “bash” (pid 300)?");
    box->findChild<QPushButton*>("confirmQuit")->click();
    // Exactly one signal went out, to pid 300: 9 is SIGKILL, which a process cannot catch, as fits
    // a forced quit.
    EXPECT_EQ(host.processSignals.sent, (std::vector<host::SimulatedProcessSignals::Sent>{{300, 9}}));
}

} // namespace
} // namespace corvella
