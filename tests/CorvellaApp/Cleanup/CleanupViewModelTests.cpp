/*
 * Drives the cleanup models against a temporary home folder and reads the outcome back from the
 * disk, the models' lists and the text of the report they share. Work that a model starts waits in
 * pending until it is run, and results return through the simulated main queue; settle() lets both
 * run out. A check before settle() therefore sees the busy state and a check after it the final
 * one. Junk tests load the locations, measure, select and then clean; file tests pick a folder,
 * search, select and then move to the Trash. The report wording is compared as text, so changing a
 * sentence in the models means changing it here.
 */
#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "tests/CorvellaApp/Cleanup/CleanupModelFixture.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ScriptedFileTree.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>

namespace corvella {
namespace {

using test::CleanupViewModelTest;
using test::PathSet;
using test::ScriptedFileTree;
namespace fs = std::filesystem;

// The clean comes before the measurement on purpose: it leaves a report that the measurement must
// clear, and it empties one location so that a true zero can be told from a location that was not
// measured.
TEST_F(CleanupViewModelTest, MeasuresEveryLocationAndRefusesASecondMeasurementMeanwhile) {
    make(".cache/a.bin", 8192);
    make(".cache/yarn/b.bin", 4096);
    fs::create_directories(home() / ".local/share/Trash/files");
    auto m = model({location("App caches", ".cache"), location("Yarn", ".cache/yarn"), trashLocation()});
    m->junk().loadJunkTargetsIfNeeded();
    settle();
    ASSERT_EQ(m->junk().junkTargets().size(), 3u);

    m->junk().setJunkSelection({at(".cache")});
    m->junk().cleanSelected(); // leaves a report behind
    settle();
    ASSERT_TRUE(m->report().statusMessage());

    // The spy is attached after the clean, so it counts only this measurement: one signal when it
    // starts and one when it ends. A refused second call that still announced a change would push
    // the count past two.
    QSignalSpy measuring(&m->junk(), &JunkFilesModel::isMeasuringChanged);
    m->junk().measureJunk();
    EXPECT_TRUE(m->junk().isMeasuring());
    EXPECT_EQ(m->report().statusMessage(), std::nullopt) << "a measurement starts with no report";
    m->junk().measureJunk();
    EXPECT_EQ(pending.size(), 1u) << "the second call is refused";
    settle();
    EXPECT_FALSE(m->junk().isMeasuring());
    EXPECT_EQ(measuring.count(), 2);
    // at() throws when the path has no entry, so this also demands that an emptied location keeps
    // an entry of zero rather than dropping out of the map.
    EXPECT_EQ(m->junk().junkSizes().at(at(".cache")), 0) << "cleaned";
    EXPECT_EQ(m->junk().junkSizes().at(at(".local/share/Trash")),
              files.allocatedSize(home() / ".local/share/Trash"));
    EXPECT_TRUE(m->junk().trashIsReadable());
}

// The yarn folder lies inside the cache folder and both are locations of their own, so adding up
// the sizes of the two would count b.bin twice.
TEST_F(CleanupViewModelTest, TotalsTheSelectionCountingANestedLocationOnce) {
    make(".cache/a.bin", 8192);
    make(".cache/yarn/b.bin", 4096);
    make("logs/c.bin", 4096);
    // The folder named nothing is not created, which gives the table below a location that is on
    // offer but has no bytes to add.
    auto m = model({location("App caches", ".cache"), location("Yarn", ".cache/yarn"), location("Logs", "logs"),
                    location("Unmeasured", "nothing")});
    m->junk().loadJunkTargetsIfNeeded();
    settle();
    m->junk().measureJunk();
    settle();
    const std::int64_t caches = m->junk().junkSizes().at(at(".cache"));
    const std::int64_t logs = m->junk().junkSizes().at(at("logs"));
    // Guards the table below: if the outer size did not exceed the nested one, the case selecting
    // both could not tell which of the two was counted.
    ASSERT_GT(caches, m->junk().junkSizes().at(at(".cache/yarn")));

    // With both .cache and .cache/yarn selected the total is the outer size alone; with yarn and
    // logs, where neither contains the other, the two sizes are added. A path that is no location
    // and a location without a folder both add nothing, so the last row equals logs by itself.
    const struct {
        PathSet selection;
        std::int64_t total;
    } cases[] = {
        {{}, 0},
        {{at(".cache"), at(".cache/yarn")}, caches},
        {{at(".cache/yarn"), at("logs")}, m->junk().junkSizes().at(at(".cache/yarn")) + logs},
        {{at("logs"), at("not a location"), at("nothing")}, logs},
    };
    for (const auto& c : cases) {
        m->junk().setJunkSelection(c.selection);
        EXPECT_EQ(m->junk().selectedJunkBytes(), c.total);
    }
}

TEST_F(CleanupViewModelTest, EmptyOrRepeatedCleansChangeNothing) {
    make(".cache/a.bin");
    auto m = model({location("App caches", ".cache")});
    m->junk().loadJunkTargetsIfNeeded();
    settle();
    m->junk().measureJunk();
    settle();

    // Created only after loading and measuring, so that changes of the report caused by those
    // steps are not counted.
    QSignalSpy status(&m->report(), &CleanupReport::statusMessageChanged);
    m->junk().cleanSelected();
    EXPECT_TRUE(pending.empty());
    EXPECT_FALSE(m->junk().isCleaning());

    // The selection is made once and cleanSelected() called twice before anything runs. The second
    // call arrives while the first job is still waiting, and the single pending entry shows that
    // no second job was queued.
    m->junk().setJunkSelection({at(".cache")});
    m->junk().cleanSelected();
    EXPECT_TRUE(m->junk().isCleaning());
    m->junk().cleanSelected();
    EXPECT_EQ(pending.size(), 1u) << "a clean under way refuses another";
    settle();
    EXPECT_FALSE(m->junk().isCleaning());
    // Neither the clean with an empty selection nor the refused one may touch the report, which
    // leaves the one change made by the clean that finished.
    EXPECT_EQ(status.count(), 1);
    // A finished clean clears the selection, so another press of the button falls into the empty
    // case tested above.
    EXPECT_TRUE(m->junk().junkSelection().empty());
    EXPECT_FALSE(fs::exists(home() / ".cache/a.bin"));
}

TEST_F(CleanupViewModelTest, AnUnreadableTrashIsLeftToTheFileManager) {
    make(".cache/a.bin");
    // No "files" folder: the Trash cannot be listed.
    fs::create_directories(home() / ".local/share/Trash");
    // The cache location is there as a witness: its file must survive as long as only the Trash is
    // selected, and it takes part in the mixed clean at the end.
    auto m = model({location("App caches", ".cache"), trashLocation()});
    m->junk().loadJunkTargetsIfNeeded();
    settle();
    m->junk().measureJunk();
    settle();
    ASSERT_FALSE(m->junk().trashIsReadable());
    // The absence of an entry matters here. A size of zero would tell the user that the Trash is
    // empty, while in fact its contents are unknown.
    EXPECT_FALSE(m->junk().junkSizes().contains(at(".local/share/Trash"))) << "never measured as nothing";

    // Both answers end the clean in the same way, with the selection cleared, and differ only in
    // the sentence reported. The selection has to be set again in each round for that reason.
    for (const bool answer : {true, false}) {
        fileManagerAnswer = answer;
        m->junk().setJunkSelection({at(".local/share/Trash")});
        m->junk().cleanSelected();
        settle();
        EXPECT_EQ(
            m->report().statusMessage(),
            answer
                ? "The file manager emptied the Trash."
                : "The file manager didn't empty the Trash. Corvella can't read the Trash folder: check "
                  "that it belongs to your user and that you may open it, or empty the Trash from the file "
                  "manager.");
        EXPECT_TRUE(m->junk().junkSelection().empty());
        EXPECT_TRUE(fs::exists(home() / ".cache/a.bin")) << "the cleaner was not asked";
    }
    EXPECT_EQ(fileManagerCalls, 2);

    fileManagerAnswer = true;
    // Read before the clean, because the amount in the report is what the location held until
    // then.
    const std::int64_t caches = m->junk().junkSizes().at(at(".cache"));
    // With both kinds selected, one clean takes two routes: the cache is moved by the cleaner and
    // the Trash is emptied by the file manager. The report joins both results, the moved amount
    // first.
    m->junk().setJunkSelection({at(".local/share/Trash"), at(".cache")});
    m->junk().cleanSelected();
    settle();
    EXPECT_EQ(m->report().statusMessage(), "Moved " + CleanupReport::reportBytes(caches) +
                                               " to the Trash. The file manager emptied the Trash.");
}

// An answer of success is not taken as proof. The state of the Trash folder after the call decides
// which report is shown.
TEST_F(CleanupViewModelTest, TheFileManagerIsBelievedOnlyWhenTheTrashIsEmptyAfterwards) {
    // No "files" folder: the Trash cannot be listed, and the file manager is asked.
    fs::create_directories(home() / ".local/share/Trash");
    auto m = model({trashLocation()});
    m->junk().loadJunkTargetsIfNeeded();
    settle();
    m->junk().measureJunk();
    settle();
    ASSERT_FALSE(m->junk().trashIsReadable());

    // The answer is success in both rows and only the effect on the disk differs. The first row
    // leaves left.bin in the Trash and must not be reported as emptied; the second leaves an
    // existing, empty files folder, which can be listed and holds nothing.
    const struct {
        const char* label;
        std::function<void()> effect;
        bool emptied;
    } cases[] = {
        {"it answers success but leaves items", [&] { make(".local/share/Trash/files/left.bin"); }, false},
        {"it answers success and the Trash is empty",
         [&] {
             fs::remove_all(home() / ".local/share/Trash/files");
             fs::create_directories(home() / ".local/share/Trash/files");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fileManagerAnswer = true;
        fileManagerEffect = c.effect;
        m->junk().setJunkSelection({at(".local/share/Trash")});
        m->junk().cleanSelected();
        settle();
        ASSERT_TRUE(m->report().statusMessage());
        // Compares two truth values: the success row needs exactly this sentence, while the other
        // row accepts any different one. The message is printed on failure because the comparison
        // itself would show only true or false.
        EXPECT_EQ(*m->report().statusMessage() == "The file manager emptied the Trash.", c.emptied)
            << *m->report().statusMessage();
        // The next clean asks the file manager again.
        fs::remove_all(home() / ".local/share/Trash/files");
        // Brings the next row to the same starting point as the first, a measured Trash without a
        // files folder. Otherwise what the previous clean found could carry over.
        m->junk().measureJunk();
        settle();
    }
}

TEST_F(CleanupViewModelTest, ATrashReachedThroughALinkIsSkippedAndNeverHandedToTheFileManager) {
    // The file manager would follow the link and empty the folder it leads to.
    temp.write("elsewhere/files/precious", "precious");
    fs::create_directories(home() / ".local/share");
    fs::create_directory_symlink(temp.path() / "elsewhere", home() / ".local/share/Trash");
    // The link is in place before the model is made, so loading, measuring and cleaning all meet
    // it.
    auto m = model({trashLocation()});
    m->junk().loadJunkTargetsIfNeeded();
    settle();
    m->junk().measureJunk();
    settle();
    // A linked Trash counts as readable with a size of zero, unlike one that cannot be listed.
    // That difference keeps it off the route to the file manager, and nothing behind the link
    // shows up in the size.
    EXPECT_TRUE(m->junk().trashIsReadable());
    EXPECT_EQ(m->junk().junkSizes().at(at(".local/share/Trash")), 0);
    m->junk().setJunkSelection({at(".local/share/Trash")});
    m->junk().cleanSelected();
    settle();
    EXPECT_EQ(fileManagerCalls, 0);
    // The location is named twice: once because it was not cleared, and once with the reason. The
    // amount stays at zero because nothing was deleted.
    EXPECT_EQ(m->report().statusMessage(),
              "Freed 0 KB. Not fully cleared: Trash. Left untouched because a link or "
              "another file system lies on the way: Trash.");
    EXPECT_TRUE(fs::exists(temp.path() / "elsewhere/files/precious"));
}

// Emptying the Trash really frees space and is worded as freed, while other locations are only
// moved into the Trash and are worded as moved.
TEST_F(CleanupViewModelTest, ReportsWhatTheCleanDid) {
    fs::create_directories(home() / ".local/share/Trash/files");
    fs::create_directories(home() / ".local/share/Trash/info");
    // Runs before each row, since the rows before it have moved or deleted some of these files.
    const auto fill = [&] {
        make(".cache/a.bin", 8192);
        make("logs/b.bin", 4096);
        make(".local/share/Trash/files/old.bin", 4096);
        make(".local/share/Trash/info/old.bin.trashinfo", 10);
        fs::create_directories(home() / "empty");
    };
    // Only the beginning and end of the report are compared where the amount between them depends
    // on how the file system allocates blocks. The row for the empty folder has a known amount, so
    // it gives the whole sentence for both.
    const struct {
        PathSet selection;
        bool brokenLogs;
        std::string start;
        std::string end;
    } cases[] = {
        {{at(".local/share/Trash")}, false, "Freed ", "."},
        {{at(".cache")}, false, "Moved ", " to the Trash."},
        {{at("empty")}, false, "Moved 0 KB to the Trash.", "Moved 0 KB to the Trash."},
        {{at(".cache"), at("logs")},
         true,
         "Moved ",
         " to the Trash. Not fully cleared: Logs. Left untouched because a link or another file system lies on "
         "the way: Logs."},
    };
    for (const auto& c : cases) {
        // Uses the first selected path as the label, so each row needs at least one path;
        // dereferencing begin() of an empty set is undefined.
        SCOPED_TRACE(*c.selection.begin());
        fill();
        if (c.brokenLogs) { // a location swapped for a link is never cleaned
            // The real folder is renamed rather than deleted, so that the test can check
            // afterwards that its file was not reached through the link.
            fs::rename(home() / "logs", home() / "real-logs");
            fs::create_directory_symlink(home() / "real-logs", home() / "logs");
        }
        // A new model for each row, so that neither a selection nor a report from the row before
        // can satisfy the checks.
        auto m = model({location("App caches", ".cache"), location("Logs", "logs"), location("Empty", "empty"),
                        trashLocation()});
        m->junk().loadJunkTargetsIfNeeded();
        settle();
        m->junk().measureJunk();
        settle();
        m->junk().setJunkSelection(c.selection);
        m->junk().cleanSelected();
        settle();
        ASSERT_TRUE(m->report().statusMessage());
        EXPECT_TRUE(m->report().statusMessage()->starts_with(c.start)) << *m->report().statusMessage();
        EXPECT_TRUE(m->report().statusMessage()->ends_with(c.end)) << *m->report().statusMessage();
        if (c.brokenLogs) {
            EXPECT_TRUE(fs::exists(home() / "real-logs/b.bin"));
            // Removing a symbolic link deletes the link alone, so the folder behind it can then
            // take its old name back.
            fs::remove(home() / "logs");
            fs::rename(home() / "real-logs", home() / "logs");
        }
    }
}

TEST_F(CleanupViewModelTest, OffersTheFoldersThatExistAndKeepsTheUsersChoice) {
    auto m = model({});
    m->largeFiles().loadScanRoots();
    EXPECT_TRUE(m->largeFiles().scanRoots().empty()) << "no folder yet";
    EXPECT_EQ(m->largeFiles().selectedRootPath(), "");

    // This creates the home folder along with Documents, which is why two folders are offered from
    // here on. With no Downloads among them, the choice falls on the first, the home folder.
    fs::create_directories(home() / "Documents");
    m->largeFiles().loadScanRoots();
    ASSERT_EQ(m->largeFiles().scanRoots().size(), 2u);
    EXPECT_EQ(m->largeFiles().selectedRootPath(), home().string()) << "no Downloads: the first one";

    // The first model already has a choice, so a second one is needed to see the default when
    // Downloads exists: it is preferred even though the home folder comes first.
    auto withDownloads = model({});
    fs::create_directories(home() / "Downloads");
    withDownloads->largeFiles().loadScanRoots();
    EXPECT_EQ(withDownloads->largeFiles().selectedRootPath(), at("Downloads"));
    // Loading the folders again must not put the default back over a choice the user has made.
    withDownloads->largeFiles().setSelectedRootPath(at("Documents"));
    withDownloads->largeFiles().loadScanRoots();
    EXPECT_EQ(withDownloads->largeFiles().selectedRootPath(), at("Documents"));
}

// Each preset name is a different case: Desktop leads to another folder, Documents leads back to
// one already offered, Videos leads nowhere and Library is a plain file. Only the first of these
// earns a row.
TEST_F(CleanupViewModelTest, APresetFolderBehindALinkIsOfferedAsTheFolderItLeadsTo) {
    const fs::path desk = temp.path() / "disk/Desktop";
    temp.write("disk/Desktop/film.bin", std::string(8192, 'x'));
    fs::create_directories(home() / "Downloads");
    fs::create_directory_symlink(desk, home() / "Desktop");
    fs::create_directory_symlink(home(), home() / "Documents"); // the home folder again
    fs::create_symlink(home() / "nothing", home() / "Videos");  // leads nowhere
    temp.write("home/Library", "a file, not a folder");
    auto m = model({});
    m->largeFiles().loadScanRoots();
    std::vector<std::pair<std::string, std::string>> offered;
    for (const ScanRoot& root : m->largeFiles().scanRoots())
        offered.emplace_back(root.title, root.path);
    // Paths are compared in their resolved form, which is how two names for one folder are
    // recognised: Documents resolves to the home folder and is dropped as a repeat. The title
    // still comes from the preset name, not from the target.
    EXPECT_EQ(offered, (std::vector<std::pair<std::string, std::string>>{
                           {"Home", fs::canonical(home()).string()},
                           {"Downloads", fs::canonical(home() / "Downloads").string()},
                           {"Desktop", fs::canonical(desk).string()}}));

    // The folder it leads to is searched and its finds are moved from there.
    m->largeFiles().setSelectedRootPath(fs::canonical(desk).string());
    // A minimum of zero lets the file of 8192 bytes count as large.
    m->largeFiles().setMinimumMB(0);
    m->largeFiles().startScan();
    settle();
    EXPECT_EQ(m->largeFiles().scanErrorMessage(), std::nullopt);
    ASSERT_EQ(m->largeFiles().scanResults().size(), 1u);
    EXPECT_EQ(m->largeFiles().scanResults()[0].path, fs::canonical(desk / "film.bin").string());
    m->largeFiles().setFileSelection({m->largeFiles().scanResults()[0].path});
    m->largeFiles().trashSelectedFiles();
    settle();
    EXPECT_TRUE(m->largeFiles().scanResults().empty());
    EXPECT_FALSE(fs::exists(desk / "film.bin"));
    EXPECT_TRUE(fs::is_symlink(home() / "Desktop")) << "the link itself stays";
}

// Each search has its own generation number. What an earlier search sends back is ignored once a
// newer one has started, even if it had run to its end by then.
TEST_F(CleanupViewModelTest, ARestartedSearchDropsTheOldOnesProgressAndOutcome) {
    ScriptedFileTree tree;
    // Dividing by 1000 spreads the files over five folders: d0 to d3 hold a thousand each and d4
    // only f4000.
    for (int i = 0; i < 4001; ++i)
        tree.addFile("/t/d" + std::to_string(i / 1000) + "/f" + std::to_string(i), 200 * 1048576);
    auto m = model({}, &tree);
    m->largeFiles().startScan();
    EXPECT_FALSE(m->largeFiles().isScanning()) << "no folder, no search";

    m->largeFiles().setSelectedRootPath("/t");
    m->largeFiles().startScan();
    EXPECT_TRUE(m->largeFiles().isScanning());
    EXPECT_EQ(m->largeFiles().currentFolder(), "/t");
    const auto first = m->largeFiles().scanGeneration();
    // The first search finishes off the main thread; its reports still wait for the main thread.
    pending.front()();
    // The job was run by hand, so it is also taken off the queue; otherwise it would be run a
    // second time.
    pending.pop_front();
    m->largeFiles().setMinimumMB(300);
    m->largeFiles().startScan();
    EXPECT_EQ(m->largeFiles().scanGeneration(), first + 1);
    // Drains the main queue alone, while the second search still waits in pending. Whatever
    // changes at this point could only come from the first search.
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_EQ(m->largeFiles().scannedFiles(), 0) << "the old progress is ignored";
    EXPECT_TRUE(m->largeFiles().scanResults().empty()) << "the old outcome is dropped";
    EXPECT_TRUE(m->largeFiles().isScanning());
    EXPECT_EQ(m->largeFiles().currentFolder(), "/t");
    settle();
    EXPECT_FALSE(m->largeFiles().isScanning());
    EXPECT_TRUE(m->largeFiles().hasScanned());
    // The files are 200 MB each and the minimum is 300, so all 4001 are counted as scanned and
    // none is listed. Results here would mean that the first search's limit, or its outcome, had
    // been used.
    EXPECT_TRUE(m->largeFiles().scanResults().empty()) << "300 MB taken at the start";
    EXPECT_EQ(m->largeFiles().scannedFiles(), 4001);

    m->largeFiles().setMinimumMB(200);
    m->largeFiles().startScan();
    settle();
    // The list stops at its maximum length, while the matched total covers all the files: 4001
    // times 209,715,200 is 839,070,515,200 bytes, hence the LL for 64-bit arithmetic. Files of
    // exactly 200 MB match a minimum of 200, so the limit is inclusive.
    EXPECT_EQ(m->largeFiles().scanResults().size(), LargeFileScanner::maximumEntries);
    EXPECT_EQ(m->largeFiles().matchedBytes(), 4001LL * 200 * 1048576);
}

// What is on its way back when the models go is dropped: a search whose progress and outcome wait
// for the main thread, and a measurement that has not started yet (it runs, to no one).
TEST_F(CleanupViewModelTest, ModelsThatAreGoneTakeNothingBack) {
    ScriptedFileTree tree;
    for (int i = 0; i < 4001; ++i)
        tree.addFile("/t/d" + std::to_string(i / 1000) + "/f" + std::to_string(i), 200 * 1048576);
    make(".cache/a.bin", 8192);
    // The tree is declared before the model and outlives it, so the jobs left over after the reset
    // can still read from it.
    auto m = model({location("App caches", ".cache")}, &tree);
    m->largeFiles().setSelectedRootPath("/t");
    m->largeFiles().startScan();
    pending.front()();
    pending.pop_front();
    ASSERT_GT(test::simulatedHost().mainQueue.pendingCount(), 0u) << "progress and outcome wait";
    m->junk().loadJunkTargetsIfNeeded();
    ASSERT_EQ(pending.size(), 1u);

    m.reset();
    // Runs the leftovers after the models are destroyed. A callback that still reached into a
    // model would touch freed memory here, so getting through this call is the main point of the
    // test.
    settle();
    EXPECT_EQ(test::simulatedHost().mainQueue.pendingCount(), 0u);
}

// Stopping and failing leave different traces: a stopped search counts as not having been made,
// while a failed one counts as made and carries an error message.
TEST_F(CleanupViewModelTest, AStoppedSearchKeepsNothingAndFailuresEndTheSearch) {
    make("Downloads/a.bin", 8192);
    auto m = model({});
    m->largeFiles().loadScanRoots();
    m->largeFiles().setMinimumMB(0);
    m->largeFiles().startScan();
    m->largeFiles().cancelScan();
    // The search was cancelled before its job ran. The job is still run here, and it must not
    // bring results or a finished state back.
    settle();
    EXPECT_FALSE(m->largeFiles().isScanning());
    EXPECT_EQ(m->largeFiles().currentFolder(), "");
    EXPECT_TRUE(m->largeFiles().scanResults().empty());
    EXPECT_FALSE(m->largeFiles().hasScanned());

    m->largeFiles().setSelectedRootPath(at("missing"));
    m->largeFiles().startScan();
    settle();
    EXPECT_TRUE(m->largeFiles().hasScanned());
    EXPECT_EQ(m->largeFiles().scanErrorMessage(), "Could not open that folder.");
}

TEST_F(CleanupViewModelTest, TrashesTheSelectedFilesAndKeepsWhatCouldNotMove) {
    fs::create_directories(home() / ".local/share/Trash/files");
    make("Downloads/a.bin", 8192);
    make("Downloads/b.bin", 12288);
    make("Downloads/c.bin", 16384);
    make("Downloads/d.bin", 4096);
    auto m = model({location("App caches", ".cache"), trashLocation()});
    // Loading the locations makes the Trash known to the junk model, which the check of its size
    // after the move relies on.
    m->junk().loadJunkTargetsIfNeeded();
    m->largeFiles().loadScanRoots();
    m->largeFiles().setMinimumMB(0);
    m->largeFiles().startScan();
    settle();
    ASSERT_EQ(m->largeFiles().scanResults().size(), 4u);

    m->largeFiles().trashSelectedFiles();
    EXPECT_TRUE(pending.empty()) << "nothing selected, nothing done";
    EXPECT_EQ(m->report().statusMessage(), std::nullopt);

    // The row for b.bin is still in the list and can be selected, so the move meets a file that is
    // no longer there.
    fs::remove(home() / "Downloads/b.bin"); // gone meanwhile
    m->largeFiles().setFileSelection({at("Downloads/a.bin"), at("Downloads/b.bin"), at("Downloads/c.bin")});
    // Measured before the move, as the files have left these paths afterwards. The lost b.bin is
    // left out because only what really moved is reported.
    const std::int64_t moved = files.allocatedSize(home() / "Downloads/a.bin") +
                               files.allocatedSize(home() / "Downloads/c.bin");
    m->largeFiles().trashSelectedFiles();
    settle();
    // Left are b.bin, which could not move, and d.bin, which was not selected. A failed row stays
    // in the list even though its file is gone, and the matched total shrinks to the two rows that
    // remain.
    ASSERT_EQ(m->largeFiles().scanResults().size(), 2u);
    EXPECT_EQ(m->largeFiles().scanResults()[0].path, at("Downloads/b.bin"));
    EXPECT_TRUE(m->largeFiles().fileSelection().empty());
    EXPECT_EQ(m->largeFiles().matchedBytes(),
              m->largeFiles().scanResults()[0].sizeBytes + m->largeFiles().scanResults()[1].sizeBytes);
    EXPECT_EQ(m->report().statusMessage(),
              "Moved " + CleanupReport::reportBytes(moved) + " to the Trash. Could not move: b.bin");
    EXPECT_TRUE(fs::exists(home() / ".local/share/Trash/files/a.bin"));
    EXPECT_EQ(m->junk().junkSizes().at(at(".local/share/Trash")),
              files.allocatedSize(home() / ".local/share/Trash"))
        << "the Trash measured again";

    m->largeFiles().setFileSelection({at("Downloads/d.bin")});
    m->largeFiles().revealSelectedFiles();
    EXPECT_EQ(revealed, std::vector<std::string>{at("Downloads/d.bin")});
}

TEST_F(CleanupViewModelTest, ATabsModelMadeOnItsOwnReportsItsMovesAndFinishesWithoutTheJunkLocations) {
    fs::create_directories(home() / ".local/share/Trash/files");
    make("Downloads/a.bin", 8192);
    // The model is given the report at construction and writes to it later, so the report is
    // declared first and destroyed last.
    CleanupReport report;
    LargeFilesModel largeFiles(services({trashLocation()}), report);
    largeFiles.loadScanRoots();
    largeFiles.setMinimumMB(0);
    largeFiles.startScan();
    settle();
    ASSERT_EQ(largeFiles.scanResults().size(), 1u);

    const std::int64_t moved = files.allocatedSize(home() / "Downloads/a.bin");
    largeFiles.setFileSelection({at("Downloads/a.bin")});
    bool finished = false;
    // The callback signals the end of the whole operation. Here no junk model is attached that
    // could measure the Trash afterwards, and the callback must come all the same.
    largeFiles.trashSelectedFiles([&] { finished = true; });
    settle();
    EXPECT_TRUE(finished) << "no Trash to measure again: done at once";
    EXPECT_EQ(report.statusMessage(), "Moved " + CleanupReport::reportBytes(moved) + " to the Trash.");
    EXPECT_TRUE(fs::exists(home() / ".local/share/Trash/files/a.bin"));
    EXPECT_TRUE(largeFiles.scanResults().empty());
}

TEST_F(CleanupViewModelTest, TrashesTheTickedOldDownloadsThatAreStillWhatWasFound) {
    fs::create_directories(home() / ".local/share/Trash/files");
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"})
        make(std::string("Downloads/") + name, 4096);
    auto& clock = test::simulatedHost().clock;
    auto m = model({trashLocation()});
    m->junk().loadJunkTargetsIfNeeded();
    settle();

    // The files get their times from the real clock, so the simulated clock starts at real time
    // too. With any other start their age would be arbitrary.
    clock.setNow(Date{static_cast<double>(::time(nullptr))});
    m->oldDownloads().scanDownloads();
    EXPECT_TRUE(m->oldDownloads().isScanningDownloads());
    settle();
    EXPECT_TRUE(m->oldDownloads().hasScannedDownloads());
    EXPECT_TRUE(m->oldDownloads().oldDownloads().empty()) << "everything came in just now";

    // Moves the clock 31 days, or 2,678,400 seconds, ahead instead of changing the files. The same
    // four files now count as old.
    clock.setNow(clock.now().addingSeconds(31 * 86400.0));
    m->oldDownloads().scanDownloads();
    settle();
    ASSERT_EQ(m->oldDownloads().oldDownloads().size(), 4u);
    EXPECT_EQ(m->oldDownloads().downloadsError(), std::nullopt);

    m->oldDownloads().trashSelectedDownloads();
    EXPECT_TRUE(pending.empty()) << "nothing ticked, nothing done";

    PathSet all;
    for (const auto& entry : m->oldDownloads().oldDownloads())
        all.insert(entry.path);
    m->oldDownloads().setDownloadSelection(all);
    // Downloads holds nothing but the four ticked files, so the size of the folder serves as the
    // expected sum.
    EXPECT_EQ(m->oldDownloads().selectedDownloadBytes(), files.allocatedSize(home() / "Downloads"));
    fs::remove(home() / "Downloads/b.bin");               // gone meanwhile
    fs::remove(home() / "Downloads/d.bin");               // downloaded again under the same name
    // Path and size are the same as before, but it is a new file. A move that went by the name
    // alone would throw away something the search did not find.
    make("Downloads/d.bin", 4096);
    m->oldDownloads().trashSelectedDownloads();
    settle();
    std::vector<std::string> left;
    for (const auto& entry : m->oldDownloads().oldDownloads())
        left.push_back(fs::path(entry.path).filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"b.bin", "d.bin"}));
    EXPECT_TRUE(m->oldDownloads().downloadSelection().empty());
    // The expected amount is read from the Trash after the move. Only a.bin and c.bin arrived
    // there, so the two refused files cannot be part of it.
    EXPECT_EQ(m->report().statusMessage(),
              "Moved " +
                  CleanupReport::reportBytes(files.allocatedSize(home() / ".local/share/Trash/files")) +
                  " to the Trash. Could not move: b.bin, d.bin");
    EXPECT_TRUE(fs::exists(home() / "Downloads/d.bin")) << "the new download stays";

    auto elsewhere = model({}, nullptr, at("missing"));
    elsewhere->oldDownloads().scanDownloads();
    settle();
    EXPECT_EQ(elsewhere->oldDownloads().downloadsError(), "Could not open that folder.");
}

TEST_F(CleanupViewModelTest, AnOldLinkInDownloadsGoesToTheTrashAsTheLinkItself) {
    fs::create_directories(home() / ".local/share/Trash/files");
    const fs::path target = temp.write("elsewhere/report.pdf", std::string(4096, 'x'));
    // Downloads itself lives elsewhere, behind a link.
    fs::create_directories(temp.path() / "disk/Downloads");
    fs::create_directory_symlink(temp.path() / "disk/Downloads", home() / "Downloads");
    // The search reports entries under the resolved folder, so the links are created and compared
    // through that path and not through the one in the home folder.
    const fs::path downloads = fs::canonical(home() / "Downloads");
    fs::create_symlink(target, downloads / "report-link");
    fs::create_symlink(target, downloads / "swapped-link");
    fs::create_symlink(target, downloads / "became-a-file");
    auto& clock = test::simulatedHost().clock;
    clock.setNow(Date{static_cast<double>(::time(nullptr))}.addingSeconds(31 * 86400.0));
    auto m = model({trashLocation()});
    m->oldDownloads().scanDownloads();
    settle();
    EXPECT_EQ(m->oldDownloads().downloadsError(), std::nullopt);
    ASSERT_EQ(m->oldDownloads().oldDownloads().size(), 3u);
    PathSet all;
    for (const auto& entry : m->oldDownloads().oldDownloads()) {
        EXPECT_TRUE(entry.isSymbolicLink) << entry.path;
        EXPECT_EQ(fs::path(entry.path).parent_path(), downloads);
        all.insert(entry.path);
    }

    // Before the move one link is replaced by another, one by a file: neither is what was found.
    fs::remove(downloads / "swapped-link");
    fs::create_symlink(temp.path() / "elsewhere", downloads / "swapped-link");
    fs::remove(downloads / "became-a-file");
    temp.write("disk/Downloads/became-a-file", "new");
    // Takes the names in the order in which the model lists them, since the report names failures
    // in that order and these three links have no order the test could fix beforehand. Three
    // distinct names less one leave exactly the two that are read below.
    std::vector<std::string> refused;
    for (const auto& entry : m->oldDownloads().oldDownloads()) {
        if (entry.name() != "report-link")
            refused.push_back(entry.name());
    }
    m->oldDownloads().setDownloadSelection(all);
    m->oldDownloads().trashSelectedDownloads();
    settle();
    // The moved link counts as zero bytes. Counting the 4096 bytes of its target would claim space
    // that was not moved.
    EXPECT_EQ(m->report().statusMessage(), "Moved " + CleanupReport::reportBytes(0) +
                                               " to the Trash. Could not move: " + refused[0] + ", " +
                                               refused[1]);
    EXPECT_TRUE(fs::is_symlink(home() / ".local/share/Trash/files/report-link"));
    // exists() follows links, and the target is still there, so false can only mean that the link
    // itself has left the folder.
    EXPECT_FALSE(fs::exists(downloads / "report-link"));
    EXPECT_TRUE(fs::exists(target)) << "what the link points to stays";
    EXPECT_EQ(m->oldDownloads().oldDownloads().size(), 2u);
}

// A folder mounted over Downloads after the search shows other files under the found names, here
// the very same files under a second name (hard links), so nothing but the folder tells them
// apart: none of them moves, no trash folder is made in it, and every row stays, reported.
TEST_F(CleanupViewModelTest, OldDownloadsCoveredByAMountAfterTheSearchStayWhereTheyAre) {
    fs::create_directories(home() / ".local/share/Trash/files");
    const fs::path downloads = home() / "Downloads";
    const fs::path outside = temp.path() / "outside";
    fs::create_directories(outside);
    for (const char* name : {"a.bin", "b.bin"}) {
        make(std::string("Downloads/") + name, 4096);
        // A hard link is the same file under another name, with the same identity, size and times.
        // Comparing the file with what was found would therefore pass, and only a check of the
        // folder can refuse the move.
        fs::create_hard_link(downloads / name, outside / name);
    }
    temp.write("outside/keep", "precious");
    // The mount is made in a namespace of its own so that it does not reach the rest of the
    // system. An ASSERT inside leaves only this lambda, and the result is judged from the returned
    // value.
    const auto run = test::runInOwnMountNamespace([&] {
        auto& clock = test::simulatedHost().clock;
        clock.setNow(Date{static_cast<double>(::time(nullptr))}.addingSeconds(31 * 86400.0));
        auto m = model({trashLocation()});
        m->oldDownloads().scanDownloads();
        settle();
        ASSERT_EQ(m->oldDownloads().oldDownloads().size(), 2u);
        PathSet all;
        for (const auto& entry : m->oldDownloads().oldDownloads())
            all.insert(entry.path);
        m->oldDownloads().setDownloadSelection(all);

        // Mounted after the selection and before the move, the moment at which the found paths
        // start to lead into another folder.
        test::bindMount(outside, downloads);
        m->oldDownloads().trashSelectedDownloads();
        settle();
        EXPECT_EQ(m->oldDownloads().oldDownloads().size(), 2u);
        const std::string report = m->report().statusMessage().value_or("");
        EXPECT_TRUE(report.starts_with("Moved " + CleanupReport::reportBytes(0) +
                                       " to the Trash. Could not move: a.bin"))
            << report;
        std::vector<std::string> shown;
        for (const auto& entry : fs::directory_iterator(downloads))
            shown.push_back(entry.path().filename().string());
        std::sort(shown.begin(), shown.end());
        // The entry named keep exists only in the outside folder, so seeing it proves that the
        // mount was in place. The listing includes hidden names, so a trash folder made here would
        // show up as well.
        EXPECT_EQ(shown, (std::vector<std::string>{"a.bin", "b.bin", "keep"}));
        EXPECT_TRUE(fs::is_empty(home() / ".local/share/Trash/files"));
    });
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
    // Looks at Downloads from outside the namespace, where the mount does not cover it, to see
    // that the original files were not moved either.
    EXPECT_TRUE(fs::exists(downloads / "a.bin"));
    EXPECT_TRUE(fs::exists(downloads / "b.bin"));
}

// A tool run has two stages, the command itself and then a new reading of the status. The model
// stays busy through both and refuses another tool until the second is done.
TEST_F(CleanupViewModelTest, RunsOneDeveloperToolAtATimeAndReadsTheStatusAfterIt) {
    commands.executables = {"/usr/local/bin/brew"};
    commands.answers["/usr/local/bin/brew cleanup"] = "would free approximately 3MB";
    auto m = model({});
    m->developerTools().checkDeveloperTools();
    settle();
    ASSERT_TRUE(m->developerTools().developerStatus());
    EXPECT_EQ(*m->developerTools().developerStatus(),
              (DeveloperToolsCleaner::Status{std::nullopt, true, "3MB"}));

    // The simulator cleanup outlives its time-out: the runner answers nothing.
    m->developerTools().run(DeveloperToolsModel::DeveloperTool::simulators);
    EXPECT_EQ(m->developerTools().runningDeveloperTool(), DeveloperToolsModel::DeveloperTool::simulators);
    m->developerTools().run(DeveloperToolsModel::DeveloperTool::homebrew);
    EXPECT_EQ(pending.size(), 1u) << "refused while a tool runs";
    // Runs only the command and its reply, leaving the status reading in the queue. A call to
    // settle() would run both and hide the state between them.
    pending.front()();
    pending.pop_front();
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_EQ(m->report().statusMessage(), "The tool reported an error; nothing may have changed.");
    EXPECT_EQ(m->developerTools().runningDeveloperTool(), DeveloperToolsModel::DeveloperTool::simulators)
        << "still running until the status is in";
    // The answer changes before the status is read again, so the 3MB from the first check can
    // disappear only if the status is really fetched anew.
    commands.answers["/usr/local/bin/brew cleanup"] = "nothing left";
    settle();
    EXPECT_EQ(m->developerTools().runningDeveloperTool(), std::nullopt);
    EXPECT_EQ(*m->developerTools().developerStatus(),
              (DeveloperToolsCleaner::Status{std::nullopt, true, std::nullopt}));

    m->developerTools().run(DeveloperToolsModel::DeveloperTool::homebrew);
    settle();
    EXPECT_EQ(m->report().statusMessage(), "Done.");
}

TEST(CleanupViewModelReportTest, NamesAtMostThreeFailures) {
    const struct {
        std::vector<std::string> failed;
        std::string report;
    } cases[] = {
        {{}, "Moved 2 MB to the Trash."},
        {{"a"}, "Moved 2 MB to the Trash. Could not move: a"},
        {{"a", "b", "c", "d", "e"}, "Moved 2 MB to the Trash. Could not move: a, b, c"},
    };
    // The two million bytes appear as 2 MB, so the units are decimal. Of five failures the first
    // three are named and the rest are left out without a mark.
    for (const auto& c : cases)
        EXPECT_EQ(CleanupReport::trashReport(2'000'000, c.failed), c.report);
    // A negative amount is shown as zero instead of with a minus sign.
    EXPECT_EQ(CleanupReport::trashReport(-5, {}), "Moved 0 KB to the Trash.");
}

} // namespace
} // namespace corvella
