/*
 * Checks the background items list at three levels: functions that give a row its status, control,
 * text and place; the model that loads, switches and trashes items; and the tab of widgets on top
 * of it. The fixture joins real files under a temporary home to simulated app bundles and launch
 * jobs, so lists do move on disk while job commands are only recorded. Model work is queued: a
 * test starts a reload, switch or move, drains the main queue, and then reads rows, message and
 * files. Job replies and vanished programs have to be set before the step that meets them.
 */
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemRow.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsModel.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsRows.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsTab.h"

#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "Host/Simulated/SimulatedLaunchJobs.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/PropertyListFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <fstream>
#include <iterator>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Row = BackgroundItemsService::Row;
using Scope = LaunchItem::Scope;
using Status = BackgroundItemsRows::Status;
using Control = BackgroundItemsRows::Control;

// Builds a row from the properties that decide status and control. Label and program stay fixed,
// which is why later messages name sample.agent. The default path lies outside any .app folder, so
// an orphan built without a path of its own can be trashed.
Row row(Scope scope, bool orphan = false, bool disabled = false, std::optional<std::int32_t> pid = std::nullopt,
        std::optional<std::int64_t> memory = std::nullopt, std::string plist = "/x/Library/LaunchAgents/a.plist") {
    Row r;
    r.item = LaunchItem{"sample.agent", std::move(plist), scope, "/opt/sample/agent", {}};
    r.isOrphan = orphan;
    r.isDisabled = disabled;
    r.pid = pid;
    r.memoryBytes = memory;
    return r;
}

TEST(BackgroundItemsRowsTest, StatusAndControlTables) {
    // Pairs each row with both answers, because they are decided separately: the two orphans
    // inside a .app folder are programGone like the others, yet get no control. The turned-off row
    // carries a pid and memory as well, which shows that turnedOff wins over running.
    const struct {
        const char* what;
        Row row;
        Status status;
        Control control;
    } cases[] = {
        {"a turned-off orphan is an orphan", row(Scope::userAgent, true, true), Status::programGone,
         Control::moveToTrash},
        {"a global orphan", row(Scope::globalDaemon, true), Status::programGone, Control::moveToTrash},
        {"an orphan inside an app stays", row(Scope::appAgent, true, false, {}, {}, "/A/T.app/Contents/Library/a.plist"),
         Status::programGone, Control::none},
        {"an orphan list inside a bundle folder", row(Scope::globalAgent, true, false, {}, {}, "/X.app/a.plist"),
         Status::programGone, Control::none},
        {"turned off", row(Scope::userAgent, false, true, 5, 100), Status::turnedOff, Control::toggle},
        {"not running", row(Scope::userAgent), Status::notRunning, Control::toggle},
        {"running without a figure", row(Scope::globalAgent, false, false, 5), Status::running, Control::none},
        {"running with one", row(Scope::appDaemon, false, false, 5, 4096), Status::runningWithMemory,
         Control::none},
    };
    for (const auto& c : cases) {
        // Names the case in a failure, since the expectations in the loop read the same for all of
        // them.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BackgroundItemsRows::status(c.row), c.status);
        EXPECT_EQ(BackgroundItemsRows::control(c.row), c.control);
    }
    EXPECT_EQ(BackgroundItemRow::statusText(row(Scope::userAgent, true)), "Its program is gone: /opt/sample/agent");
    // Memory is shown in decimal units: 2'500'000 bytes divided by 1'000'000 gives 2.5 MB.
    EXPECT_EQ(BackgroundItemRow::statusText(row(Scope::userAgent, false, false, 5, 2'500'000)), "Running · 2.5 MB");
}

TEST(BackgroundItemsRowsTest, SortsByOwnerElseLabelNumbersByValueTiesInOrder) {
    // The plist argument is no real path here, just a tag by which the expected order can name
    // each row.
    const auto named = [](std::string label, std::optional<std::string> owner, std::string plist) {
        Row r = row(Scope::userAgent);
        r.item.label = std::move(label);
        r.item.plistPath = std::move(plist);
        r.ownerName = std::move(owner);
        return r;
    };
    // Row 3 has no owner, so it sorts by its label b.agent and comes first, while row 5 sorts
    // under Zed despite its label a. Case is ignored and 2 comes before 10 by value, so rows 2 and
    // 4 tie, keep their input order and precede row 1.
    const auto sorted = BackgroundItemsRows::sorted({named("x", "Tool 10", "1"), named("y", "tool 2", "2"),
                                                     named("b.agent", std::nullopt, "3"), named("z", "Tool 2", "4"),
                                                     named("a", "Zed", "5")});
    std::vector<std::string> order;
    for (const auto& r : sorted)
        order.push_back(r.item.plistPath);
    EXPECT_EQ(order, (std::vector<std::string>{"3", "2", "4", "1", "5"}));
}

class BackgroundItemsModelTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so temp, files, bundles and jobs
    // exist before the service that uses them, and the service before the model. A new member that
    // one of these needs has to be declared above it.
    BackgroundItemsModelTest()
        : service(std::make_shared<BackgroundItemsService>(files, bundles, jobs, test::simulatedHost().log,
                                                           home().string(), (temp.path() / "root").string())),
          model(service, test::simulatedHost().mainQueue,
                test::simulatedHost().executor.serialLane("background-items")) {}
    fs::path home() const { return temp.path() / "home"; }
    // Writes a launch agent list into the user's folder. The program is only named in it, not
    // created, and whether it counts as gone is told to jobs separately.
    fs::path agent(const std::string& file, const std::string& label, const std::string& program) {
        const auto path = home() / "Library/LaunchAgents" / file;
        test::writePlist(path, PropertyValue::Dictionary{{"Label", label}, {"Program", program}});
        return path;
    }
    // Drains the queued work; until then a model call has only begun, and its rows and message are
    // not ready to check.
    void run() { test::simulatedHost().mainQueue.runUntilIdle(); }

    test::TemporaryDirectory temp;
    // Points the user's data folder into the temporary home, which is where the Trash assertions
    // look. It is built from temp and so has to stay below it.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "home/.local/share").string()};
    host::LinuxFileTree files;
    host::SimulatedAppBundles bundles;
    host::SimulatedLaunchJobs jobs;
    std::shared_ptr<BackgroundItemsService> service;
    BackgroundItemsModel model;
};

TEST_F(BackgroundItemsModelTest, ReloadSortsAndSplitsOrphansFromOthers) {
    const auto program = temp.write("bin/tool", "x");
    agent("b.plist", "tool 10", program.string());
    agent("a.plist", "tool 2", (temp.path() / "gone/tool").string());
    // The missing program must also be reported gone by the simulated system; this is what turns
    // the row into an orphan.
    jobs.setGone((temp.path() / "gone/tool").string());
    QSignalSpy loading(&model, &BackgroundItemsModel::isLoadingChanged);
    model.reload();
    EXPECT_TRUE(model.isLoading());
    run();
    EXPECT_FALSE(model.isLoading());
    // Two signals for one reload: loading turned on, then off.
    EXPECT_EQ(loading.count(), 2);
    ASSERT_EQ(model.rows().size(), 2u);
    // Written second but listed first, because 2 sorts before 10 by value.
    EXPECT_EQ(model.rows()[0].item.label, "tool 2");
    EXPECT_EQ(model.orphans().size(), 1u);
    EXPECT_EQ(model.others().size(), 1u);
    EXPECT_FALSE(model.hasMessage());
}

TEST_F(BackgroundItemsModelTest, ARefusedSwitchShowsTheMessageAndReloads) {
    agent("a.plist", "sample.agent", "/bin/sh");
    model.reload();
    run();
    ASSERT_EQ(model.rows().size(), 1u);
    // Makes the disable command fail with exit code 1 and no output, so the message has no reason
    // to add.
    jobs.script({"disable", "gui/501/sample.agent"}, {1, ""});
    model.setEnabled(false, model.rows()[0]);
    run();
    EXPECT_EQ(model.message(), "The system didn't accept the change.");
    const auto runs = jobs.runs();
    // Each listing runs "print system" once, so two runs mean the first reload plus the one that
    // follows the refused switch.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), std::vector<std::string>{"print", "system"}), 2);
}

TEST_F(BackgroundItemsModelTest, TrashingMovesOnlyTheListAndUnloadsNoDaemon) {
    const auto program = temp.write("bin/keep", "x");
    const auto daemonList = temp.path() / "root/Library/LaunchDaemons/d.plist";
    test::writePlist(daemonList, PropertyValue::Dictionary{{"Label", "sample.daemon"}, {"Program", program.string()}});
    jobs.setGone(program.string()); // the system says it is gone; the file itself is not ours to touch
    model.reload();
    run();
    ASSERT_EQ(model.orphans().size(), 1u);
    // Goes through the model, so the message and the fresh listing checked below are part of the
    // same action.
    model.moveToTrash(model.orphans()[0]);
    run();
    EXPECT_FALSE(fs::exists(daemonList));
    EXPECT_TRUE(fs::exists(home() / ".local/share/Trash/files/d.plist"));
    EXPECT_TRUE(fs::exists(program));
    // The list came from the system's daemon folder, and moving it must not try to unload the job:
    // no recorded command may begin with bootout.
    for (const auto& args : jobs.runs())
        EXPECT_NE(args.front(), "bootout");
    EXPECT_EQ(model.message(), "Moved sample.daemon to the Trash.");
    EXPECT_TRUE(model.rows().empty());

    // A row whose list was never written, so the move itself fails and the failure message is
    // shown.
    Row missing = row(Scope::userAgent, true, false, {}, {}, (home() / "Library/LaunchAgents/none.plist").string());
    model.moveToTrash(missing);
    run();
    EXPECT_EQ(model.message(), "Couldn't move sample.agent to the Trash.");
    // The last command belongs to a listing and not to an unload, so the job was left alone and
    // the rows were read again.
    EXPECT_EQ(jobs.runs().back().front(), "print-disabled");
}

// Reads the whole file as bytes, so that a comparison also catches a replaced or shortened file.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A list moves from the folder it was found in, or not at all: another folder at that path since
// the listing holds someone else's file under the same name, which stays, the job stays loaded, and
// the message says the list was not moved and why.
TEST_F(BackgroundItemsModelTest, AListMovesOnlyFromTheFolderItWasFoundIn) {
    const auto gone = (temp.path() / "gone").string();
    agent("a.plist", "sample.agent", gone);
    jobs.setGone(gone);
    const fs::path agents = home() / "Library/LaunchAgents";
    const fs::path outside = temp.path() / "outside";
    const auto stranger = temp.write("outside/a.plist", "someone else's");

    // Mounted over it, in a mount namespace of the test's own.
    const auto mounted = test::runInOwnMountNamespace([&] {
        // The rows must be loaded before the mount: the service then holds a listing of the old
        // folder while the path already leads to the other one.
        const auto rows = service->load();
        ASSERT_EQ(rows.size(), 1u);
        test::bindMount(outside, agents);
        const auto moved = service->moveToTrash(rows[0]);
        // The refusal has to come back as an error of its own kind, not as a general failure, and
        // the other folder must still hold exactly its one file.
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.kind(), std::make_error_code(std::errc::cross_device_link));
        EXPECT_EQ(contents(stranger), "someone else's");
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    });
    // Leaves the whole test, including the renamed-folder part below, when the system grants no
    // mount namespace.
    if (mounted == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(mounted, test::NamespaceRun::passed);
    // The mount existed only inside the namespace, so out here the original list is visible again
    // and must still be in place.
    EXPECT_TRUE(fs::exists(agents / "a.plist"));

    // Put in its place, through the model.
    model.reload();
    run();
    ASSERT_EQ(model.orphans().size(), 1u);
    // Copied, so that the row keeps describing the listing made before the folder is swapped.
    const Row shown = model.orphans()[0];
    fs::rename(agents, home() / "Library/Moved");
    fs::create_directories(agents);
    fs::copy_file(stranger, agents / "a.plist");
    // Commands run by the reload above don't matter; only those from this point on are searched
    // for an unload.
    const auto ranBefore = jobs.runs().size();
    model.moveToTrash(shown);
    run();
    EXPECT_EQ(model.message(),
              "Couldn't move sample.agent (its folder is no longer the one searched) to the Trash.");
    EXPECT_EQ(contents(agents / "a.plist"), "someone else's");
    EXPECT_TRUE(fs::exists(home() / "Library/Moved/a.plist"));
    EXPECT_FALSE(fs::exists(home() / ".local/share/Trash/files/a.plist"));
    for (std::size_t i = ranBefore; i < jobs.runs().size(); ++i)
        EXPECT_NE(jobs.runs()[i].front(), "bootout");
}

TEST_F(BackgroundItemsModelTest, TheTabShowsSpinnerEmptyStateOrSectionsAndConfirmsBeforeTrashing) {
    host::SimulatedHost& sim = test::simulatedHost();
    BackgroundItemsTab tab({model, sim.loginItems, sim.workspace, sim.pasteboard});
    auto* content = tab.findChild<QStackedWidget*>();
    ASSERT_TRUE(content);
    tab.show(); // showing reloads
    // Checked before run(), while the reload is still queued; afterwards the spinner page has
    // already been replaced.
    EXPECT_EQ(content->currentWidget()->findChild<QProgressBar*>("backgroundItemsSpinner") != nullptr, true);
    run();
    EXPECT_EQ(content->currentWidget()->objectName(), "backgroundItemsEmpty");

    const auto list = agent("a.plist", "sample.agent", (temp.path() / "gone").string());
    jobs.setGone((temp.path() / "gone").string());
    model.reload();
    run();
    auto* rows = tab.findChild<QListWidget*>("backgroundItemsList");
    ASSERT_EQ(content->currentWidget(), rows);
    // Item 0 is the header for orphans, item 1 the orphan itself and item 2 the other header,
    // which appears even with nothing under it.
    ASSERT_EQ(rows->count(), 3); // two section headers and one row
    EXPECT_EQ(rows->item(0)->text(), "Left by Removed Apps");
    EXPECT_EQ(rows->item(2)->text(), "Background Items");

    auto* trash = tab.findChild<QPushButton*>("moveToTrashButton");
    ASSERT_TRUE(trash);
    trash->click();
    // The box is found right after the click, so asking doesn't block the caller; the answer
    // arrives later through one of its buttons.
    auto* box = tab.findChild<QMessageBox*>("backgroundItemsConfirm");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Move sample.agent to the Trash?");
    ASSERT_TRUE(tab.confirming());
    box->findChild<QAbstractButton*>("cancelButton")->click();
    run();
    EXPECT_FALSE(tab.confirming());
    EXPECT_TRUE(fs::exists(list));

    // Button and box are looked up afresh, so the second round doesn't rely on widgets from the
    // cancelled one still existing.
    tab.findChild<QPushButton*>("moveToTrashButton")->click();
    tab.findChild<QMessageBox*>("backgroundItemsConfirm")->findChild<QAbstractButton*>("confirmMoveButton")->click();
    run();
    EXPECT_FALSE(fs::exists(list));
    auto* message = tab.findChild<QLabel*>("backgroundItemsMessage");
    EXPECT_EQ(message->text(), "Moved sample.agent to the Trash.");
    EXPECT_TRUE(message->isVisible());
}

TEST_F(BackgroundItemsModelTest, ASwitchFarDownTheListKeepsTheUsersPlaceInIt) {
    // The 40 programs are not reported gone, so the list holds 40 rows and a single header, 41
    // items in all.
    for (int i = 0; i < 40; ++i)
        agent("a" + std::to_string(i) + ".plist", "sample.agent" + std::to_string(i), "/bin/sh");
    host::SimulatedHost& sim = test::simulatedHost();
    BackgroundItemsTab tab({model, sim.loginItems, sim.workspace, sim.pasteboard});
    tab.resize(600, 300);
    tab.show();
    run();
    auto* rows = tab.findChild<QListWidget*>("backgroundItemsList");
    ASSERT_EQ(rows->count(), 41);
    auto* scroll = rows->verticalScrollBar();
    // Without something to scroll, the position would be 0 before and after, and the test would
    // prove nothing.
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    const int place = scroll->value();

    // Refuses the switch of the last row: numbers sort by value, so sample.agent39 is at the end.
    jobs.script({"disable", "gui/501/sample.agent39"}, {1, ""});
    model.setEnabled(false, model.rows().back());
    run();
    EXPECT_EQ(model.message(), "The system didn't accept the change.");
    EXPECT_EQ(rows->count(), 41);
    // The refused switch has reloaded the list, and the scroll position must survive that as well
    // as the message appearing.
    EXPECT_EQ(scroll->value(), place);
}

} // namespace
} // namespace corvella
