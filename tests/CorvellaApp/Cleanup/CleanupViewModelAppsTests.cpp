/*
 * Checks how the uninstall model lists, sorts, measures, reviews and removes applications together
 * with the files they leave. Apart from two tests of the sorting function alone, the tests lay out
 * bundles and leftovers in a temporary home, drive the model through its calls, and compare its
 * state, its status message and what remains on disk. Background work waits until settle() or
 * runOnce(), so a test can read the busy flags between a call and its result, or change the disk
 * between a listing and a move. Expected sizes are measured before the move, because afterwards
 * the files are no longer at their paths.
 */
#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "Host/Simulated/SimulatedFileTree.h"
#include "tests/CorvellaApp/Cleanup/CleanupModelFixture.h"
#include "tests/CorvellaApp/Cleanup/InstalledAppFolders.h"
#include "tests/support/PropertyListFiles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using App = AppUninstaller::InstalledApp;
using AppSort = UninstallModel::AppSort;
using Dict = PropertyValue::Dictionary;
using test::PathSet;

// A cleanup model over a temporary home with application bundles and a Library.
class CleanupAppsTest : public test::CleanupViewModelTest {
protected:
    fs::path systemApps() const { return temp.path() / "Applications"; }
    fs::path userApps() const { return home() / "Applications"; }
    fs::path trashed(const std::string& name) const { return home() / ".local/share/Trash/files" / name; }

    // Without a display name the model shows the folder name less its ending, so "Editor.app"
    // appears as "Editor". The version is 2.1 for each bundle made here.
    fs::path bundle(const fs::path& folder, const std::string& name, const std::string& id,
                    std::optional<std::string> displayName = std::nullopt,
                    test::PlistFormat format = test::PlistFormat::xml) {
        Dict info{{"CFBundleIdentifier", id}, {"CFBundleShortVersionString", "2.1"}};
        if (displayName)
            info["CFBundleName"] = *displayName;
        const auto path = test::makeBundle(folder, name, info, format);
        fs::create_directories(path / "Contents/MacOS");
        // The file gives the bundle some weight to measure. The writer takes paths relative to the
        // temporary folder, so the absolute path is converted first.
        temp.write(fs::relative(path / "Contents/MacOS/main", temp.path()).string(), std::string(9000, 'x'));
        return path;
    }
    fs::path leftover(const std::string& relative, std::size_t bytes = 5000) {
        return make("Library/" + relative, bytes);
    }
    // Sizes are the space allocated on disk, which can differ from the number of bytes written.
    // Expected values are therefore measured and not worked out from the counts given to
    // leftover().
    std::int64_t sizeOf(const fs::path& path) const { return files.allocatedSize(path); }
    std::unique_ptr<CleanupViewModel> appsModel() { return model({}); }
    // Runs the work waiting now, then the main queue, without running what that posts.
    void runOnce() {
        // The queue is emptied before the batch runs, so whatever the batch or the main queue
        // posts stays in `pending` for the test to hold back. The explicit clear is needed because
        // a moved-from deque has no guaranteed content.
        auto batch = std::move(pending);
        pending.clear();
        for (auto& work : batch)
            work();
        test::simulatedHost().mainQueue.runUntilIdle();
    }
};

App row(std::string name, std::optional<std::int64_t> appBytes = std::nullopt,
        std::optional<std::int64_t> leftoverBytes = std::nullopt, std::optional<double> lastUsed = std::nullopt) {
    App app;
    app.path = "/Applications/" + name + ".app";
    app.bundleID = "com.example." + name;
    // The name is moved only now because the path and the identifier above are built from it. Both
    // contain text that the filter test searches for in vain.
    app.name = std::move(name);
    app.appBytes = appBytes;
    app.leftoverBytes = leftoverBytes;
    if (lastUsed)
        app.lastUsed = Date::fromSecondsSince1970(*lastUsed);
    return app;
}

std::vector<std::string> names(const std::vector<App>& apps) {
    std::vector<std::string> out;
    for (const auto& app : apps)
        out.push_back(app.name);
    return out;
}

// --- Installed applications -------------------------------------------------------------------

TEST(CleanupAppsOrder, FiltersByNameOnlyAndSortsStably) {
    // The input order differs from the expected one on purpose. "App 2" must come before "app 10",
    // so digits compare as numbers and case is ignored, and "Éditeur" must come before "Mail", so
    // É is placed near E and not after Z.
    const std::vector<App> apps{row("Mail"), row("app 10"), row("App 2"), row("Éditeur")};
    struct Case {
        std::string query;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {"App 2", "app 10", "Éditeur", "Mail"}},
        {" \t ", {"App 2", "app 10", "Éditeur", "Mail"}},
        {"  app", {"App 2", "app 10"}},
        {"MAIL", {"Mail"}},
        {"éditeur", {"Éditeur"}},
        {"editeur", {}},          // accents count
        {"com.example", {}},      // never the identifier
        {"Applications", {}},     // never the path
        {"\nMail", {}},           // only spaces and tabs are trimmed
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(UninstallModel::filteredAndSorted(apps, c.query, AppSort::name)), c.expected)
            << c.query;
}

TEST(CleanupAppsOrder, SortsBySizeAndLastOpened) {
    // Size: measured at 0 beats unmeasured; leftovers alone do not measure a row; ties keep order.
    const std::vector<App> bySize{row("A"), row("B", 0), row("C", std::nullopt, 900), row("D", 100, 50),
                                  row("E", 150), row("F")};
    // D counts 100 + 50 = 150 and ties with E's 150, so their input order decides. B follows with
    // 0, and A, C and F come last in input order, C included, since its 900 bytes of leftovers
    // come without an app size.
    EXPECT_EQ(names(UninstallModel::filteredAndSorted(bySize, "", AppSort::size)),
              (std::vector<std::string>{"D", "E", "B", "A", "C", "F"}));

    // Last opened: never recorded first, then oldest to newest; equal dates keep their order.
    const std::vector<App> byUse{row("A", {}, {}, 300), row("B"), row("C", {}, {}, 100), row("D", {}, {}, 300),
                                 row("E")};
    // B and E have no date and lead in input order. C follows with 100, then A and D, which share
    // 300 and stay in the order given.
    EXPECT_EQ(names(UninstallModel::filteredAndSorted(byUse, "", AppSort::lastUsed)),
              (std::vector<std::string>{"B", "E", "C", "A", "D"}));
}

TEST_F(CleanupAppsTest, LoadsMeasuresAndKeepsSizesAcrossReloads) {
    const auto editor = bundle(systemApps(), "Editor.app", "com.example.editor");
    const auto viewer = bundle(userApps(), "Viewer.app", "com.example.viewer", "Picture Viewer",
                               test::PlistFormat::binary);
    leftover("Application Support/com.example.editor/data", 20000);
    leftover("Caches/Editor/cache", 30000); // by name: not counted
    auto m = appsModel();
    // Ticks may be set before any list is loaded. The load must then keep the one that matches an
    // application and drop "/gone.app", which matches none.
    m->uninstall().setAppSelection({editor.string(), "/gone.app"});

    m->uninstall().loadInstalledApps();
    m->uninstall().loadInstalledApps(); // refused: a load runs
    EXPECT_TRUE(m->uninstall().isLoadingApps());
    EXPECT_EQ(pending.size(), 1u);
    settle();
    EXPECT_FALSE(m->uninstall().isLoadingApps());
    EXPECT_FALSE(m->uninstall().isMeasuringApps());
    ASSERT_EQ(m->uninstall().installedApps().size(), 2u);
    // The stale tick is gone after the load, while the tick of the application that was found
    // survives.
    EXPECT_EQ(m->uninstall().appSelection(), PathSet{editor.string()});

    auto shown = m->uninstall().shownApps();
    ASSERT_EQ(names(shown), (std::vector<std::string>{"Editor", "Picture Viewer"}));
    EXPECT_EQ(shown[0].version, "2.1");
    EXPECT_EQ(shown[0].appBytes, sizeOf(editor));
    EXPECT_EQ(shown[0].leftoverBytes, sizeOf(home() / "Library/Application Support/com.example.editor"));
    EXPECT_EQ(shown[1].appBytes, sizeOf(viewer));
    // A row's size is the bundle plus its identifier leftovers, and the sum for a single tick must
    // equal it. The size may be dereferenced because measuring has finished by now.
    EXPECT_EQ(m->uninstall().selectedAppsBytes(), *UninstallModel::rowSize(shown[0]));

    // A reload keeps what was measured for the same path, measures only the new one and drops the
    // ticks of what is gone.
    const std::int64_t editorBytes = *shown[0].appBytes;
    // The bundle grows by 100000 bytes after it was measured, so an unchanged figure after the
    // reload can only be the kept one.
    temp.write(fs::relative(editor / "Contents/Resources/big", temp.path()).string(), std::string(100000, 'y'));
    fs::remove_all(viewer);
    const auto tool = bundle(userApps(), "Tool.app", "com.example.tool");
    m->uninstall().setAppSelection({editor.string(), viewer.string()});
    m->uninstall().loadInstalledApps();
    settle();
    shown = m->uninstall().shownApps();
    ASSERT_EQ(names(shown), (std::vector<std::string>{"Editor", "Tool"}));
    EXPECT_EQ(shown[0].appBytes, editorBytes);
    EXPECT_EQ(shown[1].appBytes, sizeOf(tool));
    EXPECT_EQ(m->uninstall().appSelection(), PathSet{editor.string()});
}

// One batch holds three situations: Editor can go with its files, Viewer is open and must stay
// whole, and Player may go but must leave its data because a second copy uses the same identifier.
TEST_F(CleanupAppsTest, BatchSkipsTheOpenAppAndLeavesNameMatchesAndSharedData) {
    const auto editor = bundle(systemApps(), "Editor.app", "com.example.editor");
    const auto viewer = bundle(systemApps(), "Viewer.app", "com.example.viewer");
    const auto player = bundle(systemApps(), "Player.app", "com.example.player");
    const auto editorData = leftover("Application Support/com.example.editor/data", 20000);
    const auto editorPrefs = leftover("Preferences/com.example.editor.plist", 300);
    const auto editorByName = leftover("Caches/Editor/cache", 30000);
    const auto viewerData = leftover("Application Support/com.example.viewer/data", 20000);
    // Another live copy of the player elsewhere: its identifier leftovers are that copy's too.
    const auto playerCopy = bundle(temp.path() / "elsewhere", "Player.app", "com.example.player");
    bundles.registerCopy("com.example.player", player.string());
    bundles.registerCopy("com.example.player", playerCopy.string());
    const auto playerData = leftover("Application Support/com.example.player/data", 20000);
    bundles.setRunning({{4242, viewer.string()}});

    auto m = appsModel();
    m->uninstall().loadInstalledApps();
    settle();
    m->uninstall().setAppSelection({editor.string(), viewer.string(), player.string()});
    // The sum covers Editor's bundle, its data folder and its preferences, plus Player's bundle
    // alone. The data is measured at its parent folder because the whole folder moves, not just
    // the file inside.
    const std::int64_t expected = sizeOf(editor) + sizeOf(editorData.parent_path()) + sizeOf(editorPrefs) +
                                  sizeOf(player);
    QSignalSpy busy(&m->uninstall(), &UninstallModel::isUninstallingAppsChanged);
    m->uninstall().uninstallSelectedApps();
    EXPECT_TRUE(m->uninstall().isUninstallingApps());
    settle();

    EXPECT_FALSE(m->uninstall().isUninstallingApps());
    // One change when the batch starts and one when it ends; a flag that flickered between
    // applications would give more.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(m->report().statusMessage(), "Moved " + CleanupReport::reportBytes(expected) +
                                               " to the Trash. Skipped because open: Viewer.");
    // The ticks are cleared even for Viewer, which was skipped and is still listed.
    EXPECT_TRUE(m->uninstall().appSelection().empty());
    EXPECT_FALSE(fs::exists(editor));
    EXPECT_TRUE(fs::exists(trashed("Editor.app")));
    EXPECT_FALSE(fs::exists(editorData));
    EXPECT_FALSE(fs::exists(editorPrefs));
    EXPECT_TRUE(fs::exists(editorByName));
    EXPECT_TRUE(fs::exists(viewer));
    EXPECT_TRUE(fs::exists(viewerData));
    EXPECT_FALSE(fs::exists(player));
    EXPECT_TRUE(fs::exists(playerData));
    EXPECT_EQ(names(m->uninstall().shownApps()), (std::vector<std::string>{"Viewer"}));
    // An open application is only skipped by the batch; it is not asked to quit.
    EXPECT_TRUE(bundles.terminated().empty());
}

TEST_F(CleanupAppsTest, BatchReportsAtMostThreeFailuresAndNothingWithoutTicks) {
    std::vector<fs::path> apps;
    for (const char* name : {"A", "B", "C", "D", "E"})
        apps.push_back(bundle(systemApps(), std::string(name) + ".app", std::string("com.example.") + name));
    auto m = appsModel();
    m->uninstall().loadInstalledApps();
    settle();

    QSignalSpy status(&m->report(), &CleanupReport::statusMessageChanged);
    m->uninstall().uninstallSelectedApps();
    // With nothing ticked the call must end before it queues work or touches the status, so an
    // earlier message would stay in place.
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(status.count(), 0);

    PathSet all;
    for (const auto& app : apps) {
        all.insert(app.string());
        fs::remove_all(app); // gone before the move: each one fails
    }
    m->uninstall().setAppSelection(all);
    m->uninstall().uninstallSelectedApps();
    settle();
    const std::string root = systemApps().string();
    // All five moves fail, but only the first three paths, A to C, are named. They are written in
    // full because this folder lies outside home; paths inside home are shortened to "~" in the
    // messages checked further down. The moved amount is still reported, as zero.
    EXPECT_EQ(m->report().statusMessage(), "Moved " + CleanupReport::reportBytes(0) +
                                               " to the Trash. Could not move: " + root + "/A.app, " + root +
                                               "/B.app, " + root + "/C.app");
}

TEST_F(CleanupAppsTest, BatchKeepsWhatAnAppLeftWhenItsBundleCannotBeMoved) {
    const auto foo = bundle(userApps(), "Foo.app", "com.example.foo");
    const auto bar = bundle(userApps(), "Bar.app", "com.example.bar");
    const auto fooData = leftover("Application Support/com.example.foo/data", 20000);
    const auto barData = leftover("Application Support/com.example.bar/data", 20000);
    const auto barCaches = leftover("Caches/com.example.bar/cache", 30000);
    // Bar's bundle belongs to another user: it cannot be moved, so Bar stays installed.
    host::SimulatedFileTree tree;
    // Only this one path is refused. Foo goes through the same tree and must still be moved, so
    // one failure does not stop the rest of the batch.
    tree.refuseMovingToTrash(bar.string());
    auto m = model({}, &tree);
    m->uninstall().loadInstalledApps();
    settle();
    m->uninstall().setAppSelection({foo.string(), bar.string()});
    // Only Foo's bundle and data folder count. Bar's 20000 and 30000 bytes of leftovers must not
    // appear in the total, because they stay with the application that stays.
    const std::int64_t expected = sizeOf(foo) + sizeOf(fooData.parent_path());
    m->uninstall().uninstallSelectedApps();
    settle();

    EXPECT_EQ(m->report().statusMessage(),
              "Moved " + CleanupReport::reportBytes(expected) +
                  " to the Trash. Could not move: ~/Applications/Bar.app Files left by an app "
                  "that could not be moved were kept.");
    EXPECT_FALSE(fs::exists(foo));
    EXPECT_FALSE(fs::exists(fooData));
    EXPECT_TRUE(fs::exists(bar));
    EXPECT_TRUE(fs::exists(barData));
    EXPECT_TRUE(fs::exists(barCaches));
    // The leftovers would arrive in the Trash under their folder name, so this would notice a move
    // even if something had put a copy back at the old place.
    EXPECT_FALSE(fs::exists(trashed("com.example.bar")));
    EXPECT_EQ(names(m->uninstall().shownApps()), (std::vector<std::string>{"Bar"}));
}

// --- Reviewing one application ------------------------------------------------------------------

TEST_F(CleanupAppsTest, RefusesLinksNestedBundlesAndProtectedAppsWithoutTouchingAnything) {
    const auto outer = bundle(userApps(), "Outer.app", "com.example.outer");
    const auto inner = bundle(outer / "Contents", "Inner.app", "com.example.inner");
    // The upper-case ending makes sure that an enclosing bundle is recognised whatever the case of
    // its ".app"; Helper.app inside it must be refused like Inner.app.
    const auto upper = bundle(userApps(), "Shout.APP", "com.example.shout");
    const auto nestedUpper = bundle(upper / "Contents", "Helper.app", "com.example.helper");
    // Reached through this link, Inner.app has a path that mentions no enclosing bundle. Only
    // resolving the link reveals that it sits inside Outer.app.
    fs::create_directory_symlink(outer / "Contents", home() / "contents-link");
    fs::create_directory_symlink(outer, userApps() / "Link.app");
    const auto system = bundle(userApps(), "Finder.app", "com.apple.finder");
    const auto own = bundle(userApps(), "Corvella.app", "com.morvantelsie.corvella");
    const auto ownHelper = bundle(userApps(), "Helper2.app", "com.morvantelsie.corvella.helper");
    // Empty.app has the right ending but no Info.plist, and "fooapp" ends in the letters "app"
    // without the dot, so a check on the last three letters would wrongly accept it.
    fs::create_directories(userApps() / "Empty.app");
    fs::create_directories(userApps() / "fooapp");
    // This Info.plist holds a name but no identifier, which is not enough to count as an
    // application.
    const auto anonymous = test::makeBundle(userApps(), "Anonymous.app", Dict{{"CFBundleName", "Anonymous"}});
    // Here the Info.plist is complete and only the ".app" ending is lacking.
    const auto plainFolder = bundle(userApps(), "Tool", "com.example.tool");
    leftover("Application Support/com.example.inner/data");
    leftover("Application Support/com.example.tool/data");

    const std::string link = "Link is a link or sits inside another app, so it isn't removed here.";
    struct Case {
        std::string path;
        std::string refusal;
    } cases[] = {
        {(userApps() / "Link.app").string(), link},
        {inner.string(), "Inner is a link or sits inside another app, so it isn't removed here."},
        {(home() / "contents-link/Inner.app").string(),
         "Inner is a link or sits inside another app, so it isn't removed here."},
        {nestedUpper.string(), "Helper is a link or sits inside another app, so it isn't removed here."},
        {system.string(), "Finder is part of the system or is Corvella itself, so it isn't removed here."},
        {own.string(), "Corvella is part of the system or is Corvella itself, so it isn't removed here."},
        {ownHelper.string(),
         "Helper2 is part of the system or is Corvella itself, so it isn't removed here."},
        // Not application bundles: no Info.plist naming one, or a folder not named "….app".
        {(userApps() / "Empty.app").string(),
         "Empty.app isn't an application bundle. Only application bundles can be uninstalled here."},
        {anonymous.string(),
         "Anonymous.app isn't an application bundle. Only application bundles can be uninstalled here."},
        {(userApps() / "fooapp").string(),
         "fooapp isn't an application bundle. Only application bundles can be uninstalled here."},
        {plainFolder.string(),
         "Tool isn't an application bundle. Only application bundles can be uninstalled here."},
    };
    // The same model takes all the cases in turn, so each refusal must replace the one before it
    // and leave no application, items or busy flag behind.
    auto m = appsModel();
    for (const auto& c : cases) {
        m->uninstall().prepareUninstall(c.path);
        settle();
        EXPECT_FALSE(m->uninstall().uninstallApp()) << c.path;
        EXPECT_TRUE(m->uninstall().uninstallItems().empty()) << c.path;
        EXPECT_EQ(m->uninstall().uninstallRefusal(), c.refusal) << c.path;
        EXPECT_FALSE(m->uninstall().isFindingLeftovers());
    }
    // The folder is created by the first move to the Trash, so its absence shows that none of the
    // refused paths was moved.
    EXPECT_FALSE(fs::exists(home() / ".local/share/Trash/files"));
}

TEST_F(CleanupAppsTest, ReviewTicksBundleAndIdentifierItemsAndMovesOnlyWhatIsTicked) {
    // The display name differs from the folder name on purpose: the cache folder made below
    // matches "Editor Pro", so leftovers found by name must be looked up under the name shown.
    const auto app = bundle(userApps(), "Editor.app", "com.example.editor", "Editor Pro");
    const auto data = leftover("Application Support/com.example.editor/data", 20000);
    const auto byName = leftover("Caches/Editor Pro/cache", 8000);
    auto m = appsModel();
    // An empty list of orphans means that the list is open, unlike no list at all. Preparing a
    // review must close it at once, before any queued work runs.
    m->uninstall().setOrphanGroups(std::vector<AppUninstaller::OrphanGroup>{});
    m->uninstall().prepareUninstall(app.string());
    EXPECT_FALSE(m->uninstall().orphanGroups());
    settle();

    ASSERT_TRUE(m->uninstall().uninstallApp());
    EXPECT_EQ(*m->uninstall().uninstallApp(),
              (UninstallModel::UninstallApp{app.string(), "com.example.editor", "Editor Pro", "2.1", false}));
    // The three items are the bundle, the data folder and the cache folder found by name. The last
    // is offered but starts unticked, since a matching name is weaker evidence than a matching
    // identifier.
    ASSERT_EQ(m->uninstall().uninstallItems().size(), 3u);
    EXPECT_TRUE(m->uninstall().uninstallItems()[0].isAppBundle);
    const std::string dataFolder = data.parent_path().string();
    EXPECT_EQ(m->uninstall().uninstallSelection(), (PathSet{app.string(), dataFolder}));
    EXPECT_FALSE(m->uninstall().uninstallAppIsRunning());

    // The bundle unticked: the leftovers move, the application stays.
    m->uninstall().setUninstallSelection({dataFolder});
    EXPECT_EQ(m->uninstall().selectedUninstallBytes(), sizeOf(dataFolder));
    const auto expected = sizeOf(dataFolder);
    m->uninstall().uninstallSelected();
    settle();
    EXPECT_EQ(m->report().statusMessage(),
              "Moved " + CleanupReport::reportBytes(expected) + " to the Trash.");
    // The review closes once the move is done, even though the application itself is still
    // installed.
    EXPECT_FALSE(m->uninstall().uninstallApp());
    EXPECT_TRUE(m->uninstall().uninstallItems().empty());
    EXPECT_TRUE(fs::exists(app));
    EXPECT_FALSE(fs::exists(dataFolder));
    EXPECT_TRUE(fs::exists(byName));
    // No list was loaded earlier in this test, so its one entry can only come from the load that
    // follows a removal.
    EXPECT_EQ(names(m->uninstall().installedApps()), (std::vector<std::string>{"Editor Pro"})); // reloaded
}

TEST_F(CleanupAppsTest, TheReviewKeepsTheTickedLeftoversWhenTheBundleCannotBeMoved) {
    const auto app = bundle(userApps(), "Editor.app", "com.example.editor");
    const auto data = leftover("Application Support/com.example.editor/data", 20000);
    const auto prefs = leftover("Preferences/com.example.editor.plist", 300);
    host::SimulatedFileTree tree;
    // The refusal strikes a bundle that is ticked. That differs from leaving the bundle unticked,
    // where the leftovers do move: a bundle that was meant to go and could not holds back its data
    // and preferences as well.
    tree.refuseMovingToTrash(app.string());
    auto m = model({}, &tree);
    m->uninstall().prepareUninstall(app.string());
    settle();
    ASSERT_EQ(m->uninstall().uninstallSelection().size(), 3u);
    m->uninstall().uninstallSelected();
    settle();
    EXPECT_EQ(m->report().statusMessage(),
              "Moved " + CleanupReport::reportBytes(0) +
                  " to the Trash. Could not move: ~/Applications/Editor.app Files left by an "
                  "app that could not be moved were kept.");
    EXPECT_TRUE(fs::exists(app));
    EXPECT_TRUE(fs::exists(data));
    EXPECT_TRUE(fs::exists(prefs));
}

TEST_F(CleanupAppsTest, AnOpenAppIsNeitherMovedNorItsDataWhileItRuns) {
    const auto app = bundle(userApps(), "Editor.app", "com.example.editor");
    const auto data = leftover("Application Support/com.example.editor/data");
    auto m = appsModel();
    m->uninstall().prepareUninstall(app.string());
    settle();
    ASSERT_EQ(m->uninstall().uninstallSelection().size(), 2u);

    // Started after the review opened: the model checks again before moving.
    bundles.setRunning({{77, app.string()}, {78, (temp.path() / "Other.app").string()}});
    // Process 77 runs from the reviewed bundle and 78 from another one, so only 77 may make Editor
    // count as open.
    m->uninstall().uninstallSelected();
    settle();
    EXPECT_TRUE(fs::exists(app));
    EXPECT_TRUE(fs::exists(data));
    EXPECT_EQ(m->report().statusMessage(), "Skipped because open: Editor.");
    EXPECT_TRUE(m->uninstall().uninstallAppIsRunning());
    // The review stays open after the skip, so the user can quit the application and try again
    // without a new listing.
    ASSERT_TRUE(m->uninstall().uninstallApp());

    m->uninstall().quitUninstallApp();
    settle();
    // Only the process of the reviewed application is asked to quit; 78 is left alone.
    EXPECT_EQ(bundles.terminated(), std::vector<std::int32_t>{77});
    bundles.setRunning({});
    // The running state is not followed by itself here: after the processes end, a refresh has to
    // be asked for and its work run before the flag changes.
    m->uninstall().refreshUninstallAppIsRunning();
    settle();
    EXPECT_FALSE(m->uninstall().uninstallAppIsRunning());
}

TEST_F(CleanupAppsTest, ALiveCopyKeepsTheIdentifierLeftoversUnticked) {
    const auto app = bundle(userApps(), "Editor.app", "com.example.editor");
    const auto copy = bundle(systemApps(), "Editor.app", "com.example.editor");
    const auto trashedCopy = bundle(home() / ".local/share/Trash/files", "Editor.app", "com.example.editor");
    // All three copies share one identifier, and the lookup by identifier decides whether another
    // copy still needs the leftovers.
    for (const auto& path : {app, copy, trashedCopy})
        bundles.registerCopy("com.example.editor", path.string());
    leftover("Application Support/com.example.editor/data");
    auto m = appsModel();
    m->uninstall().prepareUninstall(app.string());
    settle();
    EXPECT_EQ(m->uninstall().uninstallItems().size(), 2u);
    // The data folder is still listed, but it starts unticked because the copy in the other folder
    // would lose it too.
    EXPECT_EQ(m->uninstall().uninstallSelection(), PathSet{app.string()});

    // The deleted copy remains registered, so the model must check that a registered path still
    // exists before it lets that copy hold back the leftovers.
    fs::remove_all(copy); // only the copy in the Trash is left: it does not count
    m->uninstall().prepareUninstall(app.string());
    settle();
    EXPECT_EQ(m->uninstall().uninstallSelection().size(), 2u);
}

// A review opens in two steps: the application is read first, and its leftovers are listed by work
// posted afterwards. The user can move on between the two, so a result must be matched to the
// review it was started for.
TEST_F(CleanupAppsTest, ALateListingOfAnEarlierReviewIsDropped) {
    const auto first = bundle(userApps(), "First.app", "com.example.first");
    const auto second = bundle(userApps(), "Second.app", "com.example.second");
    leftover("Application Support/com.example.first/data");
    auto m = appsModel();
    m->uninstall().prepareUninstall(first.string());
    runOnce(); // the first review opens; its listing waits
    ASSERT_EQ(m->uninstall().uninstallApp()->name, "First");
    ASSERT_TRUE(m->uninstall().isFindingLeftovers());
    // The first review's listing is taken out of the queue and put back after the second review
    // has finished, which makes the older result arrive last.
    auto firstListing = std::move(pending);
    pending.clear();

    m->uninstall().prepareUninstall(second.string());
    settle();
    for (auto& work : firstListing)
        pending.push_back(std::move(work));
    settle();

    // The late result must change nothing: neither the items nor the ticks of the first
    // application may show up under the second, and the busy flag must not come back.
    EXPECT_EQ(m->uninstall().uninstallApp()->name, "Second");
    ASSERT_EQ(m->uninstall().uninstallItems().size(), 1u);
    EXPECT_EQ(m->uninstall().uninstallItems()[0].path, second.string());
    EXPECT_EQ(m->uninstall().uninstallSelection(), PathSet{second.string()});
    EXPECT_FALSE(m->uninstall().isFindingLeftovers());

    // Closed meanwhile: a late listing neither reopens nor stays busy.
    m->uninstall().prepareUninstall(first.string());
    runOnce();
    // The listing still waits in the queue when the review is closed, so settle() delivers it to a
    // model with no review open.
    m->uninstall().clearUninstall();
    settle();
    EXPECT_FALSE(m->uninstall().uninstallApp());
    EXPECT_TRUE(m->uninstall().uninstallItems().empty());
    EXPECT_FALSE(m->uninstall().isFindingLeftovers());
}

TEST_F(CleanupAppsTest, ChoosingAnAppReviewsIt) {
    const auto app = bundle(userApps(), "Editor.app", "com.example.editor");
    auto m = appsModel();
    // chosenApplication is still empty, so the callback is not called and no review may open.
    m->uninstall().chooseAppToUninstall(); // cancelled
    settle();
    EXPECT_FALSE(m->uninstall().uninstallApp());
    chosenApplication = app.string();
    m->uninstall().chooseAppToUninstall();
    settle();
    ASSERT_TRUE(m->uninstall().uninstallApp());
    EXPECT_EQ(m->uninstall().uninstallApp()->bundleID, "com.example.editor");
}

// --- A removed application ------------------------------------------------------------------

TEST_F(CleanupAppsTest, ShowsTheLeftoversOfARemovedAppOnlyWhenRemembered) {
    const auto data = leftover("Application Support/com.example.gone/data", 20000);
    const auto prefs = leftover("Preferences/com.example.gone.plist", 300);
    const auto byName = leftover("Logs/Gone App/log", 300);
    auto m = appsModel();
    QSignalSpy opens(&m->uninstall(), &UninstallModel::opensUninstallTabChanged);
    // The leftovers are on disk, but removedApps has no entry for the identifier. Files alone are
    // not enough to open the tab.
    m->uninstall().showLeftovers("com.example.gone");
    settle();
    EXPECT_EQ(opens.count(), 0);
    EXPECT_FALSE(m->uninstall().uninstallApp());

    const std::string oldPath = (userApps() / "Gone.app").string();
    // No bundle exists at the old path, so the name, identifier and path shown by the review must
    // come from this record.
    removedApps["com.example.gone"] = {AppRemoval::App{"com.example.gone", "Gone App"}, oldPath};
    m->uninstall().setOrphanGroups(std::vector<AppUninstaller::OrphanGroup>{});
    m->uninstall().showLeftovers("com.example.gone");
    // These hold before any queued work runs: the tab opens, the list of orphans closes and the
    // search counts as busy straight away.
    EXPECT_TRUE(m->uninstall().opensUninstallTab());
    EXPECT_FALSE(m->uninstall().orphanGroups());
    EXPECT_TRUE(m->uninstall().isFindingLeftovers());
    settle();
    // The version is empty because no Info.plist is left to read it from, and the final true marks
    // a removed application, where the review of an installed one has false.
    EXPECT_EQ(*m->uninstall().uninstallApp(),
              (UninstallModel::UninstallApp{oldPath, "com.example.gone", "Gone App", std::nullopt, true}));
    // No bundle is among the three items. The data folder and the preferences match by identifier
    // and are ticked; the log folder matches only by name and is not.
    ASSERT_EQ(m->uninstall().uninstallItems().size(), 3u);
    EXPECT_EQ(m->uninstall().uninstallSelection(), (PathSet{data.parent_path().string(), prefs.string()}));
    EXPECT_FALSE(m->uninstall().isFindingLeftovers());

    m->uninstall().uninstallSelected();
    settle();
    EXPECT_FALSE(fs::exists(data));
    EXPECT_FALSE(fs::exists(prefs));
    EXPECT_TRUE(fs::exists(byName));
}

// --- Files left by removed applications -------------------------------------------------------

TEST_F(CleanupAppsTest, FindsOrphansTicksNothingAndReportsFailures) {
    const auto app = bundle(userApps(), "Editor.app", "com.example.editor");
    const auto gone = leftover("Application Support/com.example.gone/data", 20000);
    const auto gonePrefs = leftover("Preferences/com.example.gone.plist", 300);
    // Editor is registered as well as present on disk, so its identifier counts as installed and
    // its cache must not be offered as an orphan.
    bundles.registerCopy("com.example.editor", app.string());
    leftover("Caches/com.example.editor/cache"); // installed: not listed
    leftover("Application Support/com.morvantelsie.corvella/corvella.db"); // our own: never
    auto m = appsModel();
    // With no list of orphans open yet, the sum must be zero and must not depend on a list being
    // there.
    EXPECT_EQ(m->uninstall().selectedOrphanBytes(), 0);
    m->uninstall().prepareUninstall(app.string());
    settle();
    ASSERT_TRUE(m->uninstall().uninstallApp());

    m->uninstall().findOrphans();
    // Before the search runs, the review is already closed and an empty list is in place, so the
    // two views are not open together and the list can fill in later.
    EXPECT_FALSE(m->uninstall().uninstallApp());
    ASSERT_TRUE(m->uninstall().orphanGroups());
    EXPECT_TRUE(m->uninstall().orphanGroups()->empty());
    EXPECT_TRUE(m->uninstall().isFindingOrphans());
    settle();
    EXPECT_FALSE(m->uninstall().isFindingOrphans());
    // The data folder and the preferences file share the identifier com.example.gone, so they form
    // one group of two items.
    ASSERT_EQ(m->uninstall().orphanGroups()->size(), 1u);
    EXPECT_EQ((*m->uninstall().orphanGroups())[0].bundleID, "com.example.gone");
    EXPECT_EQ((*m->uninstall().orphanGroups())[0].items.size(), 2u);
    // Unlike a review, the search ticks nothing: files whose application is unknown move only
    // after the user picks them.
    EXPECT_TRUE(m->uninstall().orphanSelection().empty());

    QSignalSpy status(&m->report(), &CleanupReport::statusMessageChanged);
    m->uninstall().trashSelectedOrphans();
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(status.count(), 0);

    // One ticked item gone meanwhile, one stale tick from nowhere.
    m->uninstall().setOrphanSelection({gone.parent_path().string(), gonePrefs.string(), "/nowhere"});
    // The path "/nowhere" is ticked but belongs to no listed item, so it adds nothing to the sum.
    EXPECT_EQ(m->uninstall().selectedOrphanBytes(), sizeOf(gone.parent_path()) + sizeOf(gonePrefs));
    const auto moved = sizeOf(gone.parent_path());
    // The file disappears after it was listed. Its size was part of the selected sum above, but it
    // must be missing from the amount reported as moved.
    fs::remove(gonePrefs);
    m->uninstall().trashSelectedOrphans();
    settle();
    // The vanished preferences file is reported as a failure, while the stale tick "/nowhere" is
    // not mentioned, because it never matched a listed item.
    EXPECT_EQ(m->report().statusMessage(),
              "Moved " + CleanupReport::reportBytes(moved) +
                  " to the Trash. Could not move: ~/Library/Preferences/com.example.gone.plist");
    EXPECT_FALSE(fs::exists(gone));
    ASSERT_TRUE(m->uninstall().orphanGroups());
    // The list stays open but empty: one item was moved and the other no longer exists, so neither
    // may be offered again.
    EXPECT_TRUE(m->uninstall().orphanGroups()->empty());
    EXPECT_TRUE(m->uninstall().orphanSelection().empty());
    EXPECT_FALSE(m->uninstall().isFindingOrphans());
}

TEST_F(CleanupAppsTest, AFlatpakIsReviewedFoundRunningInItsSandboxAndUninstalledThroughFlatpak) {
    // This local `at` hides the fixture's at() function for the rest of the test.
    test::InstalledAppFolders at{temp.path()};
    const auto app = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
    const auto data = leftover("Caches/org.test.Hello");
    auto m = appsModel();
    m->uninstall().loadInstalledApps();
    settle();
    ASSERT_EQ(m->uninstall().installedApps().size(), 1u);
    EXPECT_EQ(m->uninstall().installedApps()[0].kind, AppRemoval::AppKind::flatpak);

    // A process of another app, and one in this app's sandbox.
    bundles.setRunning({{60, "", "org.test.Other"}, {61, "", "org.test.Hello"}});
    // The two processes have no bundle path, so a sandboxed application can only be matched by the
    // identifier given as the third value. Process 61 matches, 60 does not.
    m->uninstall().prepareUninstall(m->uninstall().installedApps()[0].path);
    settle();
    ASSERT_TRUE(m->uninstall().uninstallApp());
    EXPECT_EQ(*m->uninstall().uninstallApp(),
              (UninstallModel::UninstallApp{app.string(), "org.test.Hello", "Hello Test", std::nullopt, false,
                                            AppRemoval::AppKind::flatpak}));
    // The cache folder bears the application's identifier, so it starts ticked along with the
    // application.
    EXPECT_EQ(m->uninstall().uninstallSelection(), (PathSet{app.string(), data.string()}));
    EXPECT_TRUE(m->uninstall().uninstallAppIsRunning());
    m->uninstall().quitUninstallApp();
    settle();
    EXPECT_EQ(bundles.terminated(), std::vector<std::int32_t>{61});

    bundles.setRunning({});
    m->uninstall().refreshUninstallAppIsRunning();
    // The key holds only the program and its first argument; the complete argument list is checked
    // after the run.
    commands.answers["/usr/bin/flatpak uninstall"] = "";
    // Removing the folder during the run imitates what Flatpak does, so the load that follows no
    // longer finds the application.
    commands.duringRun = [&] { fs::remove_all(app); };
    const std::int64_t dataBytes = sizeOf(data);
    m->uninstall().uninstallSelected();
    settle();
    ASSERT_EQ(commands.ran.size(), 1u);
    // The application lies in the per-user Flatpak folder, hence --user, and --noninteractive
    // keeps the command from waiting for an answer.
    EXPECT_EQ(commands.ran[0].arguments,
              (std::vector<std::string>{"uninstall", "--user", "--noninteractive", "org.test.Hello"}));
    EXPECT_FALSE(fs::exists(data));
    EXPECT_TRUE(m->uninstall().installedApps().empty());
    // The report says what went where: the app was uninstalled, its cache moved to the Trash.
    const std::string report = m->report().statusMessage().value_or("");
    // Only the cache counts as moved to the Trash. The application's own size is left out because
    // Flatpak removed it.
    EXPECT_TRUE(report.starts_with("Moved " + CleanupReport::reportBytes(dataBytes) + " to the Trash. Uninstalled "))
        << report;
    EXPECT_TRUE(report.ends_with(" through Flatpak.")) << report;
}

TEST_F(CleanupAppsTest, AnAppImageIsOpenWhileItsFileRuns) {
    test::InstalledAppFolders at{temp.path()};
    const auto app = at.appImage(at.userApps() / "Editor.AppImage");
    // The identifier is taken from the name of this desktop file: without "appimagekit_0f3c-" in
    // front and ".desktop" at the end, "org.example.Editor" remains, which the review must show.
    at.integrate(app, "appimagekit_0f3c-org.example.Editor.desktop", "Editor");
    auto m = appsModel();
    bundles.setRunning({{70, (temp.path() / "Other.AppImage").string()}});
    m->uninstall().prepareUninstall(app.string());
    settle();
    ASSERT_TRUE(m->uninstall().uninstallApp());
    EXPECT_EQ(m->uninstall().uninstallApp()->bundleID, "org.example.Editor");
    EXPECT_EQ(m->uninstall().uninstallApp()->kind, AppRemoval::AppKind::appImage);
    EXPECT_FALSE(m->uninstall().uninstallAppIsRunning());
    // An AppImage is matched by the path of its own file. The earlier process ran another AppImage
    // in another folder and did not count.
    bundles.setRunning({{71, app.string()}});
    m->uninstall().refreshUninstallAppIsRunning();
    settle();
    EXPECT_TRUE(m->uninstall().uninstallAppIsRunning());
}

} // namespace
} // namespace corvella
