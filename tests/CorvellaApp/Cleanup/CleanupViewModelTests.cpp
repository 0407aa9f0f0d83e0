#include "CorvellaApp/Cleanup/CleanupViewModel.h"

#include "tests/CorvellaApp/Cleanup/CleanupModelFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>

namespace corvella {
namespace {

using test::CleanupViewModelTest;
using test::PathSet;
using test::ScriptedTree;
namespace fs = std::filesystem;

TEST_F(CleanupViewModelTest, MeasuresEveryLocationAndRefusesASecondMeasurementMeanwhile) {
    make(".cache/a.bin", 8192);
    make(".cache/yarn/b.bin", 4096);
    fs::create_directories(home() / ".local/share/Trash/files");
    auto m = model({location("App caches", ".cache"), location("Yarn", ".cache/yarn"), trashLocation()});
    m->loadJunkTargetsIfNeeded();
    settle();
    ASSERT_EQ(m->junkTargets().size(), 3u);

    m->setJunkSelection({at(".cache")});
    m->cleanSelected(); // leaves a report behind
    settle();
    ASSERT_TRUE(m->statusMessage());

    QSignalSpy measuring(m.get(), &CleanupViewModel::isMeasuringChanged);
    m->measureJunk();
    EXPECT_TRUE(m->isMeasuring());
    EXPECT_EQ(m->statusMessage(), std::nullopt) << "a measurement starts with no report";
    m->measureJunk();
    EXPECT_EQ(pending.size(), 1u) << "the second call is refused";
    settle();
    EXPECT_FALSE(m->isMeasuring());
    EXPECT_EQ(measuring.count(), 2);
    EXPECT_EQ(m->junkSizes().at(at(".cache")), 0) << "cleaned";
    EXPECT_EQ(m->junkSizes().at(at(".local/share/Trash")), files.allocatedSize(home() / ".local/share/Trash"));
    EXPECT_TRUE(m->trashIsReadable());
}

TEST_F(CleanupViewModelTest, TotalsTheSelectionCountingANestedLocationOnce) {
    make(".cache/a.bin", 8192);
    make(".cache/yarn/b.bin", 4096);
    make("logs/c.bin", 4096);
    auto m = model({location("App caches", ".cache"), location("Yarn", ".cache/yarn"), location("Logs", "logs"),
                    location("Unmeasured", "nothing")});
    m->loadJunkTargetsIfNeeded();
    settle();
    m->measureJunk();
    settle();
    const std::int64_t caches = m->junkSizes().at(at(".cache"));
    const std::int64_t logs = m->junkSizes().at(at("logs"));
    ASSERT_GT(caches, m->junkSizes().at(at(".cache/yarn")));

    const struct {
        CleanupViewModel::PathSet selection;
        std::int64_t total;
    } cases[] = {
        {{}, 0},
        {{at(".cache"), at(".cache/yarn")}, caches},
        {{at(".cache/yarn"), at("logs")}, m->junkSizes().at(at(".cache/yarn")) + logs},
        {{at("logs"), at("not a location"), at("nothing")}, logs},
    };
    for (const auto& c : cases) {
        m->setJunkSelection(c.selection);
        EXPECT_EQ(m->selectedJunkBytes(), c.total);
    }
}

TEST_F(CleanupViewModelTest, EmptyOrRepeatedCleansChangeNothing) {
    make(".cache/a.bin");
    auto m = model({location("App caches", ".cache")});
    m->loadJunkTargetsIfNeeded();
    settle();
    m->measureJunk();
    settle();

    QSignalSpy status(m.get(), &CleanupViewModel::statusMessageChanged);
    m->cleanSelected();
    EXPECT_TRUE(pending.empty());
    EXPECT_FALSE(m->isCleaning());

    m->setJunkSelection({at(".cache")});
    m->cleanSelected();
    EXPECT_TRUE(m->isCleaning());
    m->cleanSelected();
    EXPECT_EQ(pending.size(), 1u) << "a clean under way refuses another";
    settle();
    EXPECT_FALSE(m->isCleaning());
    EXPECT_EQ(status.count(), 1);
    EXPECT_TRUE(m->junkSelection().empty());
    EXPECT_FALSE(fs::exists(home() / ".cache/a.bin"));
}

TEST_F(CleanupViewModelTest, AnUnreadableTrashIsLeftToTheFileManager) {
    make(".cache/a.bin");
    // No "files" folder: the Trash cannot be listed.
    fs::create_directories(home() / ".local/share/Trash");
    auto m = model({location("App caches", ".cache"), trashLocation()});
    m->loadJunkTargetsIfNeeded();
    settle();
    m->measureJunk();
    settle();
    ASSERT_FALSE(m->trashIsReadable());
    EXPECT_FALSE(m->junkSizes().contains(at(".local/share/Trash"))) << "never measured as nothing";

    for (const bool answer : {true, false}) {
        fileManagerAnswer = answer;
        m->setJunkSelection({at(".local/share/Trash")});
        m->cleanSelected();
        settle();
        EXPECT_EQ(
            m->statusMessage(),
            answer
                ? "The file manager emptied the Trash."
                : "The file manager didn't empty the Trash. Corvella can't read the Trash folder: check "
                  "that it belongs to your user and that you may open it, or empty the Trash from the file "
                  "manager.");
        EXPECT_TRUE(m->junkSelection().empty());
        EXPECT_TRUE(fs::exists(home() / ".cache/a.bin")) << "the cleaner was not asked";
    }
    EXPECT_EQ(fileManagerCalls, 2);

    fileManagerAnswer = true;
    const std::int64_t caches = m->junkSizes().at(at(".cache"));
    m->setJunkSelection({at(".local/share/Trash"), at(".cache")});
    m->cleanSelected();
    settle();
    EXPECT_EQ(m->statusMessage(), "Moved " + CleanupViewModel::reportBytes(caches) +
                                      " to the Trash. The file manager emptied the Trash.");
}

TEST_F(CleanupViewModelTest, TheFileManagerIsBelievedOnlyWhenTheTrashIsEmptyAfterwards) {
    // No "files" folder: the Trash cannot be listed, and the file manager is asked.
    fs::create_directories(home() / ".local/share/Trash");
    auto m = model({trashLocation()});
    m->loadJunkTargetsIfNeeded();
    settle();
    m->measureJunk();
    settle();
    ASSERT_FALSE(m->trashIsReadable());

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
        m->setJunkSelection({at(".local/share/Trash")});
        m->cleanSelected();
        settle();
        ASSERT_TRUE(m->statusMessage());
        EXPECT_EQ(*m->statusMessage() == "The file manager emptied the Trash.", c.emptied)
            << *m->statusMessage();
        // The next clean asks the file manager again.
        fs::remove_all(home() / ".local/share/Trash/files");
        m->measureJunk();
        settle();
    }
}

TEST_F(CleanupViewModelTest, ATrashReachedThroughALinkIsSkippedAndNeverHandedToTheFileManager) {
    // The file manager would follow the link and empty the folder it leads to.
    temp.write("elsewhere/files/precious", "precious");
    fs::create_directories(home() / ".local/share");
    fs::create_directory_symlink(temp.path() / "elsewhere", home() / ".local/share/Trash");
    auto m = model({trashLocation()});
    m->loadJunkTargetsIfNeeded();
    settle();
    m->measureJunk();
    settle();
    EXPECT_TRUE(m->trashIsReadable());
    EXPECT_EQ(m->junkSizes().at(at(".local/share/Trash")), 0);
    m->setJunkSelection({at(".local/share/Trash")});
    m->cleanSelected();
    settle();
    EXPECT_EQ(fileManagerCalls, 0);
    EXPECT_EQ(m->statusMessage(), "Freed 0 KB. Not fully cleared: Trash. Left untouched because a link or "
                                  "another file system lies on the way: Trash.");
    EXPECT_TRUE(fs::exists(temp.path() / "elsewhere/files/precious"));
}

TEST_F(CleanupViewModelTest, ReportsWhatTheCleanDid) {
    fs::create_directories(home() / ".local/share/Trash/files");
    fs::create_directories(home() / ".local/share/Trash/info");
    const auto fill = [&] {
        make(".cache/a.bin", 8192);
        make("logs/b.bin", 4096);
        make(".local/share/Trash/files/old.bin", 4096);
        make(".local/share/Trash/info/old.bin.trashinfo", 10);
        fs::create_directories(home() / "empty");
    };
    const struct {
        CleanupViewModel::PathSet selection;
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
        SCOPED_TRACE(*c.selection.begin());
        fill();
        if (c.brokenLogs) { // a location swapped for a link is never cleaned
            fs::rename(home() / "logs", home() / "real-logs");
            fs::create_directory_symlink(home() / "real-logs", home() / "logs");
        }
        auto m = model({location("App caches", ".cache"), location("Logs", "logs"), location("Empty", "empty"),
                        trashLocation()});
        m->loadJunkTargetsIfNeeded();
        settle();
        m->measureJunk();
        settle();
        m->setJunkSelection(c.selection);
        m->cleanSelected();
        settle();
        ASSERT_TRUE(m->statusMessage());
        EXPECT_TRUE(m->statusMessage()->starts_with(c.start)) << *m->statusMessage();
        EXPECT_TRUE(m->statusMessage()->ends_with(c.end)) << *m->statusMessage();
        if (c.brokenLogs) {
            EXPECT_TRUE(fs::exists(home() / "real-logs/b.bin"));
            fs::remove(home() / "logs");
            fs::rename(home() / "real-logs", home() / "logs");
        }
    }
}

TEST_F(CleanupViewModelTest, OffersTheFoldersThatExistAndKeepsTheUsersChoice) {
    auto m = model({});
    m->loadScanRoots();
    EXPECT_TRUE(m->scanRoots().empty()) << "no folder yet";
    EXPECT_EQ(m->selectedRootPath(), "");

    fs::create_directories(home() / "Documents");
    m->loadScanRoots();
    ASSERT_EQ(m->scanRoots().size(), 2u);
    EXPECT_EQ(m->selectedRootPath(), home().string()) << "no Downloads: the first one";

    auto withDownloads = model({});
    fs::create_directories(home() / "Downloads");
    withDownloads->loadScanRoots();
    EXPECT_EQ(withDownloads->selectedRootPath(), at("Downloads"));
    withDownloads->setSelectedRootPath(at("Documents"));
    withDownloads->loadScanRoots();
    EXPECT_EQ(withDownloads->selectedRootPath(), at("Documents"));
}

TEST_F(CleanupViewModelTest, APresetFolderBehindALinkIsOfferedAsTheFolderItLeadsTo) {
    const fs::path desk = temp.path() / "disk/Desktop";
    temp.write("disk/Desktop/film.bin", std::string(8192, 'x'));
    fs::create_directories(home() / "Downloads");
    fs::create_directory_symlink(desk, home() / "Desktop");
    fs::create_directory_symlink(home(), home() / "Documents"); // the home folder again
    fs::create_symlink(home() / "nothing", home() / "Videos");  // leads nowhere
    temp.write("home/Library", "a file, not a folder");
    auto m = model({});
    m->loadScanRoots();
    std::vector<std::pair<std::string, std::string>> offered;
    for (const ScanRoot& root : m->scanRoots())
        offered.emplace_back(root.title, root.path);
    EXPECT_EQ(offered, (std::vector<std::pair<std::string, std::string>>{
                           {"Home", fs::canonical(home()).string()},
                           {"Downloads", fs::canonical(home() / "Downloads").string()},
                           {"Desktop", fs::canonical(desk).string()}}));

    // The folder it leads to is searched and its finds are moved from there.
    m->setSelectedRootPath(fs::canonical(desk).string());
    m->setMinimumMB(0);
    m->startScan();
    settle();
    EXPECT_EQ(m->scanErrorMessage(), std::nullopt);
    ASSERT_EQ(m->scanResults().size(), 1u);
    EXPECT_EQ(m->scanResults()[0].path, fs::canonical(desk / "film.bin").string());
    m->setFileSelection({m->scanResults()[0].path});
    m->trashSelectedFiles();
    settle();
    EXPECT_TRUE(m->scanResults().empty());
    EXPECT_FALSE(fs::exists(desk / "film.bin"));
    EXPECT_TRUE(fs::is_symlink(home() / "Desktop")) << "the link itself stays";
}

TEST_F(CleanupViewModelTest, ARestartedSearchDropsTheOldOnesProgressAndOutcome) {
    ScriptedTree tree;
    for (int i = 0; i < 4001; ++i)
        tree.files.emplace_back("/t/d" + std::to_string(i / 1000) + "/f" + std::to_string(i), 200 * 1048576);
    auto m = model({}, &tree);
    m->startScan();
    EXPECT_FALSE(m->isScanning()) << "no folder, no search";

    m->setSelectedRootPath("/t");
    m->startScan();
    EXPECT_TRUE(m->isScanning());
    EXPECT_EQ(m->currentFolder(), "/t");
    const auto first = m->scanGeneration();
    // The first search finishes off the main thread; its reports still wait for the main thread.
    pending.front()();
    pending.pop_front();
    m->setMinimumMB(300);
    m->startScan();
    EXPECT_EQ(m->scanGeneration(), first + 1);
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_EQ(m->scannedFiles(), 0) << "the old progress is ignored";
    EXPECT_TRUE(m->scanResults().empty()) << "the old outcome is dropped";
    EXPECT_TRUE(m->isScanning());
    EXPECT_EQ(m->currentFolder(), "/t");
    settle();
    EXPECT_FALSE(m->isScanning());
    EXPECT_TRUE(m->hasScanned());
    EXPECT_TRUE(m->scanResults().empty()) << "300 MB taken at the start";
    EXPECT_EQ(m->scannedFiles(), 4001);

    m->setMinimumMB(200);
    m->startScan();
    settle();
    EXPECT_EQ(m->scanResults().size(), LargeFileScanner::maximumEntries);
    EXPECT_EQ(m->matchedBytes(), 4001LL * 200 * 1048576);
}

TEST_F(CleanupViewModelTest, AStoppedSearchKeepsNothingAndFailuresEndTheSearch) {
    make("Downloads/a.bin", 8192);
    auto m = model({});
    m->loadScanRoots();
    m->setMinimumMB(0);
    m->startScan();
    m->cancelScan();
    settle();
    EXPECT_FALSE(m->isScanning());
    EXPECT_EQ(m->currentFolder(), "");
    EXPECT_TRUE(m->scanResults().empty());
    EXPECT_FALSE(m->hasScanned());

    m->setSelectedRootPath(at("missing"));
    m->startScan();
    settle();
    EXPECT_TRUE(m->hasScanned());
    EXPECT_EQ(m->scanErrorMessage(), "Could not open that folder.");
}

TEST_F(CleanupViewModelTest, TrashesTheSelectedFilesAndKeepsWhatCouldNotMove) {
    fs::create_directories(home() / ".local/share/Trash/files");
    make("Downloads/a.bin", 8192);
    make("Downloads/b.bin", 12288);
    make("Downloads/c.bin", 16384);
    make("Downloads/d.bin", 4096);
    auto m = model({location("App caches", ".cache"), trashLocation()});
    m->loadJunkTargetsIfNeeded();
    m->loadScanRoots();
    m->setMinimumMB(0);
    m->startScan();
    settle();
    ASSERT_EQ(m->scanResults().size(), 4u);

    m->trashSelectedFiles();
    EXPECT_TRUE(pending.empty()) << "nothing selected, nothing done";
    EXPECT_EQ(m->statusMessage(), std::nullopt);

    fs::remove(home() / "Downloads/b.bin"); // gone meanwhile
    m->setFileSelection({at("Downloads/a.bin"), at("Downloads/b.bin"), at("Downloads/c.bin")});
    const std::int64_t moved = files.allocatedSize(home() / "Downloads/a.bin") +
                               files.allocatedSize(home() / "Downloads/c.bin");
    m->trashSelectedFiles();
    settle();
    ASSERT_EQ(m->scanResults().size(), 2u);
    EXPECT_EQ(m->scanResults()[0].path, at("Downloads/b.bin"));
    EXPECT_TRUE(m->fileSelection().empty());
    EXPECT_EQ(m->matchedBytes(), m->scanResults()[0].sizeBytes + m->scanResults()[1].sizeBytes);
    EXPECT_EQ(m->statusMessage(),
              "Moved " + CleanupViewModel::reportBytes(moved) + " to the Trash. Could not move: b.bin");
    EXPECT_TRUE(fs::exists(home() / ".local/share/Trash/files/a.bin"));
    EXPECT_EQ(m->junkSizes().at(at(".local/share/Trash")), files.allocatedSize(home() / ".local/share/Trash"))
        << "the Trash measured again";

    m->setFileSelection({at("Downloads/d.bin")});
    m->revealSelectedFiles();
    EXPECT_EQ(revealed, std::vector<std::string>{at("Downloads/d.bin")});
}

TEST_F(CleanupViewModelTest, TrashesTheTickedOldDownloadsThatAreStillWhatWasFound) {
    fs::create_directories(home() / ".local/share/Trash/files");
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"})
        make(std::string("Downloads/") + name, 4096);
    auto& clock = test::simulatedHost().clock;
    auto m = model({trashLocation()});
    m->loadJunkTargetsIfNeeded();
    settle();

    clock.setNow(Date{static_cast<double>(::time(nullptr))});
    m->scanDownloads();
    EXPECT_TRUE(m->isScanningDownloads());
    settle();
    EXPECT_TRUE(m->hasScannedDownloads());
    EXPECT_TRUE(m->oldDownloads().empty()) << "everything came in just now";

    clock.setNow(clock.now().addingSeconds(31 * 86400.0));
    m->scanDownloads();
    settle();
    ASSERT_EQ(m->oldDownloads().size(), 4u);
    EXPECT_EQ(m->downloadsError(), std::nullopt);

    m->trashSelectedDownloads();
    EXPECT_TRUE(pending.empty()) << "nothing ticked, nothing done";

    PathSet all;
    for (const auto& entry : m->oldDownloads())
        all.insert(entry.path);
    m->setDownloadSelection(all);
    EXPECT_EQ(m->selectedDownloadBytes(), files.allocatedSize(home() / "Downloads"));
    fs::remove(home() / "Downloads/b.bin");               // gone meanwhile
    fs::remove(home() / "Downloads/d.bin");               // downloaded again under the same name
    make("Downloads/d.bin", 4096);
    m->trashSelectedDownloads();
    settle();
    std::vector<std::string> left;
    for (const auto& entry : m->oldDownloads())
        left.push_back(fs::path(entry.path).filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"b.bin", "d.bin"}));
    EXPECT_TRUE(m->downloadSelection().empty());
    EXPECT_EQ(m->statusMessage(), "Moved " + CleanupViewModel::reportBytes(files.allocatedSize(
                                                 home() / ".local/share/Trash/files")) +
                                      " to the Trash. Could not move: b.bin, d.bin");
    EXPECT_TRUE(fs::exists(home() / "Downloads/d.bin")) << "the new download stays";

    auto elsewhere = model({}, nullptr, at("missing"));
    elsewhere->scanDownloads();
    settle();
    EXPECT_EQ(elsewhere->downloadsError(), "Could not open that folder.");
}

TEST_F(CleanupViewModelTest, AnOldLinkInDownloadsGoesToTheTrashAsTheLinkItself) {
    fs::create_directories(home() / ".local/share/Trash/files");
    const fs::path target = temp.write("elsewhere/report.pdf", std::string(4096, 'x'));
    // Downloads itself lives elsewhere, behind a link.
    fs::create_directories(temp.path() / "disk/Downloads");
    fs::create_directory_symlink(temp.path() / "disk/Downloads", home() / "Downloads");
    const fs::path downloads = fs::canonical(home() / "Downloads");
    fs::create_symlink(target, downloads / "report-link");
    fs::create_symlink(target, downloads / "swapped-link");
    fs::create_symlink(target, downloads / "became-a-file");
    auto& clock = test::simulatedHost().clock;
    clock.setNow(Date{static_cast<double>(::time(nullptr))}.addingSeconds(31 * 86400.0));
    auto m = model({trashLocation()});
    m->scanDownloads();
    settle();
    EXPECT_EQ(m->downloadsError(), std::nullopt);
    ASSERT_EQ(m->oldDownloads().size(), 3u);
    PathSet all;
    for (const auto& entry : m->oldDownloads()) {
        EXPECT_TRUE(entry.isSymbolicLink) << entry.path;
        EXPECT_EQ(fs::path(entry.path).parent_path(), downloads);
        all.insert(entry.path);
    }

    // Before the move one link is replaced by another, one by a file: neither is what was found.
    fs::remove(downloads / "swapped-link");
    fs::create_symlink(temp.path() / "elsewhere", downloads / "swapped-link");
    fs::remove(downloads / "became-a-file");
    temp.write("disk/Downloads/became-a-file", "new");
    std::vector<std::string> refused;
    for (const auto& entry : m->oldDownloads()) {
        if (entry.name() != "report-link")
            refused.push_back(entry.name());
    }
    m->setDownloadSelection(all);
    m->trashSelectedDownloads();
    settle();
    EXPECT_EQ(m->statusMessage(), "Moved " + CleanupViewModel::reportBytes(0) +
                                      " to the Trash. Could not move: " + refused[0] + ", " + refused[1]);
    EXPECT_TRUE(fs::is_symlink(home() / ".local/share/Trash/files/report-link"));
    EXPECT_FALSE(fs::exists(downloads / "report-link"));
    EXPECT_TRUE(fs::exists(target)) << "what the link points to stays";
    EXPECT_EQ(m->oldDownloads().size(), 2u);
}

TEST_F(CleanupViewModelTest, RunsOneDeveloperToolAtATimeAndReadsTheStatusAfterIt) {
    commands.executables = {"/usr/local/bin/brew"};
    commands.answers["/usr/local/bin/brew cleanup"] = "would free approximately 3MB";
    auto m = model({});
    m->checkDeveloperTools();
    settle();
    ASSERT_TRUE(m->developerStatus());
    EXPECT_EQ(*m->developerStatus(), (DeveloperToolsCleaner::Status{std::nullopt, true, "3MB"}));

    // The simulator cleanup outlives its time-out: the runner answers nothing.
    m->run(CleanupViewModel::DeveloperTool::simulators);
    EXPECT_EQ(m->runningDeveloperTool(), CleanupViewModel::DeveloperTool::simulators);
    m->run(CleanupViewModel::DeveloperTool::homebrew);
    EXPECT_EQ(pending.size(), 1u) << "refused while a tool runs";
    pending.front()();
    pending.pop_front();
    test::simulatedHost().mainQueue.runUntilIdle();
    EXPECT_EQ(m->statusMessage(), "The tool reported an error; nothing may have changed.");
    EXPECT_EQ(m->runningDeveloperTool(), CleanupViewModel::DeveloperTool::simulators)
        << "still running until the status is in";
    commands.answers["/usr/local/bin/brew cleanup"] = "nothing left";
    settle();
    EXPECT_EQ(m->runningDeveloperTool(), std::nullopt);
    EXPECT_EQ(*m->developerStatus(), (DeveloperToolsCleaner::Status{std::nullopt, true, std::nullopt}));

    m->run(CleanupViewModel::DeveloperTool::homebrew);
    settle();
    EXPECT_EQ(m->statusMessage(), "Done.");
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
    for (const auto& c : cases)
        EXPECT_EQ(CleanupViewModel::trashReport(2'000'000, c.failed), c.report);
    EXPECT_EQ(CleanupViewModel::trashReport(-5, {}), "Moved 0 KB to the Trash.");
}

} // namespace
} // namespace corvella
