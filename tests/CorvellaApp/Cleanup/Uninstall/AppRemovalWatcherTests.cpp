/*
 * Checks how removed applications are noticed, waited for, remembered and announced, and how the
 * real Linux folder watch gathers changes. In the watcher tests files really change on disk, but
 * the watch, the clock and the queue are simulated: a test starts the watcher, alters the files,
 * reports the folder by hand and then advances time past the thirty-second wait. Leftovers have to
 * be in place before that wait ends, since they decide whether the removal is kept and told. The
 * last group repeats this with Flatpak apps and AppImages, whose folders replace the bundle roots.
 */
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"

#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Linux/Files/LinuxFolderWatch.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "Host/Simulated/SimulatedFolderWatch.h"
#include "tests/CorvellaApp/Cleanup/InstalledAppFolders.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/PropertyListFiles.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Dict = PropertyValue::Dictionary;

// One alert as it reached the post callback, kept so that tests can look at its wording and route
// after the queue has run.
struct Posted {
    std::string title, body, route;
    bool operator==(const Posted&) const = default;
};

class AppRemovalWatcherTest : public ::testing::Test {
protected:
    // Both folders exist before any watcher is made, so a test can place an app or report the
    // user's folder without preparing anything.
    AppRemovalWatcherTest() {
        fs::create_directories(userApps());
        fs::create_directories(systemApps());
    }
    fs::path home() const { return temp.path() / "home"; }
    fs::path systemApps() const { return temp.path() / "Applications"; }
    fs::path userApps() const { return home() / "Applications"; }
    AppRemovalWatcher::AppFolders bundleFolders() const {
        return AppRemovalWatcher::AppFolders{AppRemovalWatcher::roots(home().string())};
    }

    // The watcher is returned unstarted, so a test can still change the watch or the files first.
    // It uses the folders a derived fixture or test has set, and the bundle roots otherwise. The
    // simulated host is shared, whereas index, pending and removed lists belong to the single
    // watcher.
    std::unique_ptr<AppRemovalWatcher> makeWatcher() {
        auto& host = test::simulatedHost();
        AppRemovalWatcher::Dependencies deps{folderWatch, host.mainQueue, host.clock, files, bundles, host.log,
                                             home().string(), {(home() / ".local/share/Trash").string()},
                                             host.executor.pool(), host.executor,
                                             folders.value_or(bundleFolders())};
        // The callbacks capture the fixture and read its fields when they are called, so changing
        // undetermined or grant after the watcher is made still takes effect. The authorization
        // answer arrives at once, inside the request itself.
        AppRemovalWatcher::Notice notice{
            settings, [this] { return undetermined; },
            [this](std::function<void(bool)> done) {
                ++authorizationRequests;
                done(grant);
            },
            [this](const std::string& t, const std::string& b, const std::string& r) {
                posted.push_back({t, b, r});
            }};
        auto watcher = std::make_unique<AppRemovalWatcher>(std::move(deps), std::move(notice));
        // The roots are fixed at "/Applications" and the home's; the test's system folder stands in
        // through a watched subfolder of the user's one.
        return watcher;
    }
    // Identifier and name are the same on each call, so making the app again in the same folder
    // counts as the same app being put back.
    fs::path editor(const fs::path& folder = {}) {
        const auto where = folder.empty() ? userApps() : folder;
        return test::makeBundle(where, "Editor.app", Dict{{"CFBundleIdentifier", "com.example.editor"},
                                                          {"CFBundleName", "Editor"}});
    }
    // The first size goes into a file named after the identifier, the second into a folder named
    // after the app. Keeping them apart lets a test show that only the first kind is weighed. With
    // the default of zero, no name match is made.
    void leftovers(std::size_t identifierBytes, std::size_t nameBytes = 0) {
        fs::create_directories(home() / "Library/Caches");
        std::ofstream(home() / "Library/Caches/com.example.editor", std::ios::binary) << std::string(identifierBytes, 'x');
        if (nameBytes) {
            fs::create_directories(home() / "Library/Application Support/Editor");
            std::ofstream(home() / "Library/Application Support/Editor/big", std::ios::binary)
                << std::string(nameBytes, 'x');
        }
    }
    // Gives the space on disk, not the length written: with blocks of 4096 bytes, 1,200,000 bytes
    // take 293 blocks, or 1,200,128 bytes. Expected log lines are built from this, so they hold on
    // other block sizes too.
    std::int64_t allocated() { return files.allocatedSize(home() / "Library/Caches/com.example.editor"); }
    // Finishes work that is already due, while advance() moves simulated time forward. Tests call
    // it after start() to let the first index complete, and after a wait to let its outcome
    // arrive.
    void run() { test::simulatedHost().mainQueue.runUntilIdle(); }
    void advance(double seconds) { test::simulatedHost().mainQueue.advance(seconds); }

    test::TemporaryDirectory temp;
    // The watched folders; the bundle folders alone unless a test gives others.
    std::optional<AppRemovalWatcher::AppFolders> folders;
    // Changing files on disk tells the watcher nothing by itself; it hears of a change when a test
    // calls change() with the folders concerned.
    host::SimulatedFolderWatch folderWatch;
    host::LinuxFileTree files;
    host::SimulatedAppBundles bundles;
    // Has to be declared before the alertsOn reference below, which is bound to a field inside it.
    // Setting that reference changes the settings a running watcher reads.
    test::FakeSettingsSource settings;
    // The removed-application alerts, on as by default.
    bool& alertsOn = settings.current.removedAppAlerts;
    bool undetermined = false;
    bool grant = true;
    int authorizationRequests = 0;
    std::vector<Posted> posted;
};

TEST_F(AppRemovalWatcherTest, StartsOnceIndexesAndWatchesTheRootsAndTheirFolders) {
    const auto app = editor();
    fs::create_directories(userApps() / "Games");
    auto watcher = makeWatcher();
    // The first start fails and must leave the watcher free to try again. The second succeeds and
    // the third does nothing, so the watch counts two starts for three calls.
    folderWatch.available = false;
    watcher->start();
    EXPECT_FALSE(watcher->isWatching());
    folderWatch.available = true;
    watcher->start();
    watcher->start();
    run();
    EXPECT_TRUE(watcher->isWatching());
    EXPECT_EQ(folderWatch.starts, 2);
    EXPECT_EQ(folderWatch.latency, 2.0);
    // Games is watched because apps may lie one folder down. Editor.app is a folder too but is
    // missing from the list, since a bundle counts as an app and not as a place to look for them.
    EXPECT_EQ(folderWatch.watched, (std::vector<std::string>{"/Applications", userApps().string(),
                                                             (userApps() / "Games").string()}));
    EXPECT_EQ(watcher->apps(), (AppRemoval::Index{{app.string(), {"com.example.editor", "Editor"}}}));
}

TEST_F(AppRemovalWatcherTest, ARemovalWorthTellingIsRememberedAndToldAfterThirtySeconds) {
    const auto app = editor();
    auto watcher = makeWatcher();
    watcher->start();
    run();
    // The cache file of 1.2 million bytes belongs to the identifier, and the 5 million bytes match
    // only by name. The log line checked at the end gives the size of the first alone.
    leftovers(1'200'000, 5'000'000);
    fs::remove_all(app);
    folderWatch.change({userApps().string()});
    // The removal is pending as soon as the change is reported, before the queue has run. It
    // remains undecided until the wait is over.
    EXPECT_EQ(watcher->pending(), std::set<std::string>{app.string()});
    advance(29);
    EXPECT_TRUE(posted.empty());
    // The total comes to 30.5 seconds, just past the wait, after nothing had been posted at 29.
    // The run that follows lets the measuring and the alert finish.
    advance(1.5);
    run();
    EXPECT_TRUE(watcher->pending().empty());
    EXPECT_TRUE(watcher->apps().empty());
    ASSERT_EQ(watcher->removed().size(), 1u);
    EXPECT_EQ(watcher->removed().at("com.example.editor"),
              (AppRemovalWatcher::Removed{{"com.example.editor", "Editor"}, app.string()}));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].title, "Editor was removed");
    EXPECT_EQ(posted[0].route, "/cleanup/uninstall/com.example.editor");
    EXPECT_TRUE(posted[0].body.starts_with("It left ")) << posted[0].body;
    EXPECT_TRUE(test::simulatedHost().log.contains(
        "app-removal", "an app was removed, leaving " + std::to_string(allocated()) + " bytes"));
}

TEST_F(AppRemovalWatcherTest, TheThresholdCountsIdentifierMatchesOnly) {
    // Sizes are allocated blocks: pick files whose allocation lands on each side of the line.
    for (const bool enough : {false, true}) {
        SCOPED_TRACE(enough ? "at the line" : "below it");
        // The posted list belongs to the fixture and would carry over into the second round. The
        // removed list needs no such care, as each round makes its own watcher.
        posted.clear();
        const auto app = editor();
        auto watcher = makeWatcher();
        watcher->start();
        run();
        // Clears what the previous round left, so that its larger or smaller file cannot be part
        // of this measurement.
        fs::remove_all(home() / "Library");
        // On blocks of 4096 bytes, 900,000 bytes take 901,120 and 1,000,000 take 1,003,520. The
        // assertion below makes sure the minimum really lies between them on this file system. The
        // 9 million bytes matched by name are present in both rounds and must not lift the first
        // one over the line.
        leftovers(enough ? 1'000'000 : 900'000, 9'000'000);
        const bool over = allocated() >= AppRemoval::minimumLeftoverBytes;
        ASSERT_EQ(over, enough);
        fs::remove_all(app);
        folderWatch.change({userApps().string()});
        advance(31);
        run();
        EXPECT_EQ(watcher->removed().size(), enough ? 1u : 0u);
        EXPECT_EQ(posted.size(), enough ? 1u : 0u);
    }
}

TEST_F(AppRemovalWatcherTest, AnAppPutBackWithinTheWaitIsNotReportedAndStaysIndexed) {
    const auto app = editor();
    auto watcher = makeWatcher();
    watcher->start();
    run();
    leftovers(2'000'000);
    fs::remove_all(app);
    folderWatch.change({userApps().string() + "/"});
    // The app returns after 10 seconds, and 25 more bring the total to 35. The original wait has
    // therefore run out by the time the result is checked, so the silence is a decision and not
    // merely an early look.
    advance(10);
    editor();
    folderWatch.change({userApps().string()});
    advance(25);
    run();
    EXPECT_TRUE(watcher->removed().empty());
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(watcher->apps().size(), 1u);
}

TEST_F(AppRemovalWatcherTest, AMoveToAnotherFolderIsNotARemoval) {
    const auto app = editor();
    auto watcher = makeWatcher();
    watcher->start();
    run();
    leftovers(2'000'000);
    fs::create_directories(temp.path() / "Elsewhere");
    fs::rename(app, temp.path() / "Elsewhere/Editor.app");
    // Two other copies are known, one in an ordinary folder and one in the trash folder handed to
    // the watcher. The ordinary one makes this a move. The index still ends up empty, because
    // Elsewhere is not among the watched folders.
    bundles.registerCopy("com.example.editor", (temp.path() / "Elsewhere/Editor.app").string());
    bundles.registerCopy("com.example.editor", (home() / ".local/share/Trash/files/Editor.app").string());
    folderWatch.change({userApps().string()});
    advance(31);
    run();
    EXPECT_TRUE(watcher->removed().empty());
    EXPECT_TRUE(watcher->apps().empty());
    EXPECT_TRUE(test::simulatedHost().log.contains("app-removal", "an app moved or was replaced, not removed"));
}

TEST_F(AppRemovalWatcherTest, AlertsOffStillRemembersAndARefusedAskPostsNothing) {
    const auto app = editor();
    leftovers(2'000'000);
    auto watcher = makeWatcher();
    watcher->start();
    run();
    // Switched off after the watcher has started, so the setting is read when the alert is due.
    // The removal is still remembered; only the alert and the question for permission are dropped.
    alertsOn = false;
    fs::remove_all(app);
    folderWatch.change({userApps().string()});
    advance(31);
    run();
    EXPECT_EQ(watcher->removed().size(), 1u);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(authorizationRequests, 0);

    alertsOn = true;
    undetermined = true;
    grant = false;
    const auto again = editor();
    // The app has to be reported while it is present, so that it is indexed again; without this
    // the second removal would concern an app the watcher does not know. The refused question is
    // asked once and the alert is dropped.
    folderWatch.change({userApps().string()});
    fs::remove_all(again);
    folderWatch.change({userApps().string()});
    advance(31);
    run();
    EXPECT_EQ(authorizationRequests, 1);
    EXPECT_TRUE(posted.empty());
}

TEST_F(AppRemovalWatcherTest, ChangesInsideBundlesOrElsewhereRescanNothing) {
    const auto app = editor();
    auto watcher = makeWatcher();
    watcher->start();
    run();
    // The bundle is really gone, so any rescan of its folder would find it missing. The empty
    // pending set therefore proves that none of the three reported paths set one off.
    fs::remove_all(app);
    folderWatch.change({app.string() + "/", (app / "Contents").string(), (temp.path() / "Library").string()});
    EXPECT_TRUE(watcher->pending().empty());
}

TEST_F(AppRemovalWatcherTest, ASleepCountsTowardsTheWait) {
    const auto app = editor();
    leftovers(2'000'000);
    auto watcher = makeWatcher();
    watcher->start();
    run();
    fs::remove_all(app);
    folderWatch.change({userApps().string()});
    // Only the clock moves during the sleep, by 60 seconds, and the queue then advances by just 5.
    // Counting queue time alone would leave the app waiting at 5 of 30 seconds, so the wait has to
    // be judged by the clock.
    test::simulatedHost().clock.sleep(60);
    advance(5);
    run();
    EXPECT_EQ(watcher->removed().size(), 1u);
}

TEST(LinuxFolderWatchTest, ReportsEachChangedFolderOnceAfterTheLatency) {
    test::TemporaryDirectory temp;
    const auto a = temp.path() / "a";
    const auto b = temp.path() / "b";
    fs::create_directories(a / "inner");
    fs::create_directories(b);
    std::vector<std::vector<std::string>> reports;
    auto& queue = test::simulatedHost().mainQueue;
    // The watch on the folders is real while its queue is simulated: events arrive in real time,
    // but the report is not delivered until the test advances the queue by the latency.
    host::LinuxFolderWatch watch(queue);
    ASSERT_TRUE(watch.start(2.0, [&](const std::vector<std::string>& folders) { reports.push_back(folders); }));
    // The missing folder is passed over and does not keep the other two from being watched.
    watch.setFolders({a.string(), b.string(), (temp.path() / "missing").string()});

    fs::create_directory(a / "x.app");
    fs::remove(a / "x.app");
    std::ofstream(b / "file") << "x";
    std::ofstream(a / "inner/deeper") << "x"; // not a direct change of a watched folder
    ASSERT_TRUE(test::waitFor([&] { return queue.pendingCount() > 0; }));
    // The condition is never true, so this waits out its full time and its result is ignored. It
    // lets the remaining events arrive before the queue moves, so that they join the same report.
    test::waitFor([] { return false; }, 200); // the rest of the burst
    EXPECT_TRUE(reports.empty());
    queue.advance(2.0);
    ASSERT_EQ(reports.size(), 1u);
    // Folder a changed twice and is named once. The change in a/inner is not reported as a folder
    // of its own, since only a itself is watched.
    EXPECT_EQ(reports[0], (std::vector<std::string>{a.string(), b.string()}));

    // The new list replaces the old one, so the folder made in a afterwards goes unreported. The
    // rename touches two names within b and still gives a single entry.
    watch.setFolders({b.string()});
    fs::create_directory(a / "later");
    fs::rename(b / "file", b / "renamed");
    ASSERT_TRUE(test::waitFor([&] { return queue.pendingCount() > 0; }));
    test::waitFor([] { return false; }, 200); // the rest of the burst
    queue.advance(2.0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::vector<std::string>{b.string()});
}

} // namespace
} // namespace corvella

namespace corvella {
namespace {

class AppRemovalWatcherLinuxFormsTest : public AppRemovalWatcherTest {
protected:
    // The base class has already made the temporary directory and `at` is ready before this body
    // runs. The folders are thus set before a test can call makeWatcher(), which would otherwise
    // fall back on the bundle roots.
    AppRemovalWatcherLinuxFormsTest() { folders = at.folders(); }
    test::InstalledAppFolders at{temp.path()};
};

TEST_F(AppRemovalWatcherLinuxFormsTest, AFlatpakOrAppImageRemovedOutsideIsToldLikeABundle) {
    const struct {
        const char* name;
        bool flatpak;
    } cases[] = {{"Flatpak app", true}, {"AppImage", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        fs::path app;
        fs::path root;
        if (c.flatpak) {
            app = at.flatpak(at.userFlatpaks(), "com.example.editor", "Editor");
            root = at.userFlatpaks();
        } else {
            app = at.appImage(at.localBin() / "Editor.AppImage");
            // The AppImage's own file name gives no identifier here. It comes from the entry that
            // integrates it: appimagekit_0f3c-com.example.editor.desktop stands for
            // com.example.editor, as the index below confirms.
            at.integrate(app, "appimagekit_0f3c-com.example.editor.desktop", "Editor");
            root = at.localBin();
        }
        auto watcher = makeWatcher();
        watcher->start();
        run();
        const auto kind = c.flatpak ? AppRemoval::AppKind::flatpak : AppRemoval::AppKind::appImage;
        EXPECT_EQ(watcher->apps(), (AppRemoval::Index{{app.string(), {"com.example.editor", "Editor", kind}}}));
        leftovers(1'200'000);
        fs::remove_all(app);
        // The report names the folder that holds the app, not the app: the installation for a
        // Flatpak, and the user's program folder for an AppImage.
        folderWatch.change({root.string()});
        EXPECT_EQ(watcher->pending(), std::set<std::string>{app.string()});
        advance(31);
        run();
        // Checked before at(), which would throw for a missing key instead of giving a readable
        // failure.
        ASSERT_EQ(watcher->removed().count("com.example.editor"), 1u);
        EXPECT_EQ(watcher->removed().at("com.example.editor").app.kind, kind);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].route, "/cleanup/uninstall/com.example.editor");
        // Clears the leftovers and the integrating entry, so that the next form starts without
        // anything the last one left.
        fs::remove_all(home() / "Library");
        fs::remove_all(at.applications());
    }
}

TEST_F(AppRemovalWatcherLinuxFormsTest, AFlatpakMovedToTheOtherInstallationIsNotARemoval) {
    const auto user = at.flatpak(at.userFlatpaks(), "com.example.editor", "Editor");
    auto watcher = makeWatcher();
    watcher->start();
    run();
    leftovers(1'200'000);
    fs::remove_all(user);
    // The app appears in the system installation, but only the user's folder is reported as
    // changed. The watcher has to find the other copy on its own when the wait ends, and then logs
    // a move instead of remembering a removal.
    at.flatpak(at.systemFlatpaks(), "com.example.editor", "Editor");
    folderWatch.change({at.userFlatpaks().string()});
    advance(31);
    run();
    EXPECT_TRUE(watcher->removed().empty());
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(test::simulatedHost().log.contains("app-removal", "an app moved or was replaced, not removed"));
}

TEST_F(AppRemovalWatcherLinuxFormsTest, AnInstallationMadeAfterTheStartIsSeenThroughTheFolderAboveIt) {
    // Only the data folder is made; the user's Flatpak installation below it does not exist yet
    // when the watcher starts.
    fs::create_directories(at.dataHome());
    auto watcher = makeWatcher();
    watcher->start();
    run();
    // A reference, not a copy, so that has() looks at the current list each time, including after
    // the watcher has extended it.
    const auto& watched = folderWatch.watched;
    const auto has = [&](const fs::path& folder) {
        return std::find(watched.begin(), watched.end(), folder.string()) != watched.end();
    };
    // Missing folders are passed over by the watch; the one above the user's installation stands in.
    EXPECT_TRUE(has(at.dataHome()));
    EXPECT_TRUE(has(at.home() / ".local")); // above ~/.local/bin
    EXPECT_TRUE(has(at.userApps()));

    const auto app = at.flatpak(at.userFlatpaks(), "com.example.editor", "Editor");
    // The change is reported for the folder above, and the app is indexed at once without any time
    // passing. The installation then joins the watched folders, which is what lets the removal
    // below be reported there directly.
    folderWatch.change({at.dataHome().string()});
    EXPECT_EQ(watcher->apps().size(), 1u);
    EXPECT_TRUE(has(at.userFlatpaks()));
    // An app's own folder is not watched: only the installation's list of apps matters.
    EXPECT_FALSE(has(app));

    fs::remove_all(app);
    folderWatch.change({at.userFlatpaks().string()});
    EXPECT_EQ(watcher->pending(), std::set<std::string>{app.string()});
}

} // namespace
} // namespace corvella
