/*
 * Cleans throwaway home folders on the real file system and checks what is freed, skipped, moved
 * to the Trash or destroyed. A test lays out files, builds a service over built-in or given
 * locations, and passes clean a set of paths with their known sizes; the result carries the freed
 * bytes, the skipped names and the errors of locations whose path was refused. The later tests put
 * links and mounts in the way, some of them in the middle of a clean, and compare a snapshot of
 * the outside tree before and after. Those that need mounts run in a mount namespace of their own
 * and are skipped where none can be had.
 */
#include "CorvellaApp/Cleanup/Junk/JunkCleanerService.h"

#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Simulated/SimulatedFileTree.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace corvella {
namespace {

namespace fs = std::filesystem;

// Sorting is needed because a directory iterator promises no order. A missing folder gives an
// empty list, so a Trash that was not made compares like an empty one.
std::vector<std::string> sortedNames(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every path below a folder with what it holds (files) or points at (links), links not followed.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string key = fs::relative(it->path(), root).string();
        // Links must be tested first: is_regular_file follows a link, so a link to a file would
        // otherwise be recorded with the content of its target.
        if (it->is_symlink()) {
            seen[key] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            seen[key] = text.str();
        } else {
            seen[key] = "/";
        }
    }
    return seen;
}

// Gives each test a home folder inside its own temporary directory, with the environment and the
// folders handed to the service both pointing there, so that cleaning stays away from the real
// home and Trash.
class JunkCleanerServiceTest : public ::testing::Test {
protected:
    JunkTarget::Folders folders() const {
        return {home().string(), (home() / ".cache").string(), (home() / ".local/share").string()};
    }
    fs::path home() const { return temp.path() / "home"; }
    fs::path trash() const { return home() / ".local/share/Trash"; }
    // The path is given below the home folder, but the temporary directory writes relative to
    // itself, so it is converted first: "a/one" becomes "home/a/one".
    fs::path make(const fs::path& relative, std::size_t bytes = 10) {
        return temp.write(fs::relative(home() / relative, temp.path()).string(), std::string(bytes, 'x'));
    }
    JunkTarget target(const std::string& name, const std::string& relative, bool permanent = false) const {
        return JunkTarget{name, "", (home() / relative).string(), JunkTarget::Mode::contents, permanent};
    }
    // Relies on the Trash being the first of the built-in locations; a new entry put before it
    // would make these tests clean something else.
    JunkTarget trashTarget() const { return JunkTarget::defaults(folders()).front(); }
    // No target list means the built-in locations, while an empty list means no locations at all.
    // An empty discard leaves the service to its own way of removing items.
    std::unique_ptr<JunkCleanerService> service(std::optional<std::vector<JunkTarget>> targets = std::nullopt,
                                                JunkCleanerService::Discard discard = {}) {
        return std::make_unique<JunkCleanerService>(files, test::simulatedHost().executor, folders(), std::move(targets), std::move(discard));
    }
    // A Trash holding one file and one folder, each with its record, and an expunged leftover.
    void fillTrash() {
        make(".local/share/Trash/files/old.txt");
        make(".local/share/Trash/files/folder/inner");
        make(".local/share/Trash/info/old.txt.trashinfo");
        make(".local/share/Trash/info/folder.trashinfo");
        make(".local/share/Trash/expunged/half-gone/x");
    }

    // Must stay the first member: the two variables below are built from its path, and members are
    // initialised in the order of their declaration.
    test::TemporaryDirectory temp;
    test::ScopedEnvironment homeVariable{"HOME", (temp.path() / "home").string()};
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "home/.local/share").string()};
    host::LinuxFileTree files;
};

TEST_F(JunkCleanerServiceTest, ListsTheBuiltInLocationsThatExistOnceAndOverridesUnchanged) {
    // One file makes two locations exist, since the Yarn cache lies inside the folder of the app
    // caches. The Trash is not listed because nothing has created it yet.
    make(".cache/yarn/x");
    make(".npm/_cacache/x");
    auto cleaner = service();
    std::vector<std::string> names;
    for (const JunkTarget& t : cleaner->targets())
        names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"App caches", "npm cache", "Yarn cache"}));
    make(".gradle/caches/x");
    EXPECT_EQ(cleaner->targets().size(), 3u) << "kept from the first look";

    // A given list is returned as it stands, even though this folder does not exist; only the
    // built-in list is filtered by existence.
    const std::vector<JunkTarget> given{target("missing", "nowhere")};
    EXPECT_EQ(service(given)->targets(), given);
    int measured = 0;
    service(std::vector<JunkTarget>{})->measureAll([&](const auto&) { ++measured; });
    EXPECT_EQ(measured, 0);
}

TEST_F(JunkCleanerServiceTest, MeasuresEveryLocation) {
    make("a/one", 5000);
    make("b/.two", 9000);
    auto cleaner = service(std::vector<JunkTarget>{target("A", "a"), target("B", "b"), target("C", "c")});
    std::map<std::string, std::int64_t> sizes;
    // The sizes are read right after the call without waiting, so measureAll must have made its
    // last callback before it returns.
    cleaner->measureAll([&](const JunkCleanerService::Measurement& m) { sizes[m.path] = m.bytes; });
    ASSERT_EQ(sizes.size(), 3u);
    // Compared with the allocated size because a file takes up whole blocks on disk, so 5000 bytes
    // of content need not measure as 5000.
    EXPECT_EQ(sizes[(home() / "a").string()], files.allocatedSize(home() / "a/one"));
    EXPECT_EQ(sizes[(home() / "b").string()], files.allocatedSize(home() / "b/.two"));
    // This folder was not made: it is still reported, with a size of 0, rather than left out.
    EXPECT_EQ(sizes[(home() / "c").string()], 0);
}

TEST_F(JunkCleanerServiceTest, MovesTheContentsToTheTrashAndKeepsTheFolder) {
    make("cache/.hidden");
    make("cache/sub/file");
    auto cleaner = service(std::vector<JunkTarget>{target("Cache", "cache")});
    // The freed amount comes from the known size passed in, not from a new measurement: the two
    // files hold 10 bytes each, yet 1234 is reported.
    const auto result = cleaner->clean({(home() / "cache").string()}, {{(home() / "cache").string(), 1234}});
    EXPECT_EQ(result, (JunkCleanerService::CleanResult{1234, {}, {}}));
    EXPECT_TRUE(fs::is_directory(home() / "cache"));
    EXPECT_TRUE(fs::is_empty(home() / "cache"));
    EXPECT_EQ(sortedNames(trash() / "files"), (std::vector<std::string>{".hidden", "sub"}));
    // Each item moved gets a record named after it, one per direct child: the folder "sub" moves
    // as a whole, so "file" has no record of its own.
    EXPECT_EQ(sortedNames(trash() / "info"),
              (std::vector<std::string>{".hidden.trashinfo", "sub.trashinfo"}));
    EXPECT_TRUE(cleaner->trashIsReadable());
}

TEST_F(JunkCleanerServiceTest, EmptiesOnlyTheRealTrashForGoodAndCleansItFirst) {
    fillTrash();
    make("logs/today.log");
    make("fake-trash/keep");
    // Marked permanent although it is not the Trash. The flag alone must not destroy anything, so
    // its content is expected in the Trash.
    JunkTarget fake = target("Fake", "fake-trash", /*permanent=*/true);
    auto cleaner = service(std::vector<JunkTarget>{trashTarget(), target("Logs", "logs"), fake});
    const auto result = cleaner->clean({trashTarget().path, (home() / "logs").string(), fake.path},
                                       {{trashTarget().path, 100}, {(home() / "logs").string(), 7}});
    // The sum is 100 for the Trash plus 7 for the logs; the fake location has no known size and
    // adds nothing.
    EXPECT_EQ(result, (JunkCleanerService::CleanResult{107, {}, {}}));
    // The Trash keeps its three folders; what the same clean moved in after emptying stays there.
    EXPECT_EQ(sortedNames(trash()), (std::vector<std::string>{"expunged", "files", "info"}));
    // These two names also prove the order: had the Trash been emptied after the other locations,
    // what they moved in would be gone as well.
    EXPECT_EQ(sortedNames(trash() / "files"), (std::vector<std::string>{"keep", "today.log"}));
    EXPECT_EQ(sortedNames(trash() / "info"),
              (std::vector<std::string>{"keep.trashinfo", "today.log.trashinfo"}));
    EXPECT_TRUE(fs::is_empty(trash() / "expunged"));
    EXPECT_TRUE(fs::is_empty(home() / "fake-trash")) << "moved, not destroyed";
}

TEST_F(JunkCleanerServiceTest, ATrashReachedThroughALinkIsNeitherEmptiedNorMoved) {
    make("elsewhere/Trash/files/precious");
    fs::create_directories(home() / ".local");
    // The link sits one level above the Trash, so the Trash folder itself looks ordinary; only
    // checking each step of the path reveals it.
    fs::create_directory_symlink(home() / "elsewhere", home() / ".local/share");
    auto cleaner = service(std::vector<JunkTarget>{trashTarget()});
    const auto result = cleaner->clean({trashTarget().path}, {{trashTarget().path, 50}});
    EXPECT_EQ(
        result,
        (JunkCleanerService::CleanResult{
            0, {"Trash"}, {{"Trash", std::make_error_code(std::errc::too_many_symbolic_link_levels)}}}));
    EXPECT_TRUE(fs::exists(home() / "elsewhere/Trash/files/precious"));
}

TEST_F(JunkCleanerServiceTest, ALinkedLocationIsSkippedAndItsTargetUntouched) {
    make("real/keep");
    fs::create_directory_symlink(home() / "real", home() / "linked");
    auto cleaner = service(std::vector<JunkTarget>{target("Linked", "linked")});
    EXPECT_EQ(
        cleaner->clean({(home() / "linked").string()}, {}),
        (JunkCleanerService::CleanResult{
            0, {"Linked"}, {{"Linked", std::make_error_code(std::errc::too_many_symbolic_link_levels)}}}));
    EXPECT_TRUE(fs::exists(home() / "real/keep"));
    // The location is refused before any work starts, so not even an empty Trash is created.
    EXPECT_FALSE(fs::exists(trash()));
}

TEST_F(JunkCleanerServiceTest, AChildThatRefusesLeavesAPartialClean) {
    make("cache/a", 8192);
    make("cache/stuck", 8192);
    make("cache/z", 8192);
    // What stays behind is one file, so its allocated size is the amount to subtract from the
    // known size.
    const std::int64_t remainder = files.allocatedSize(home() / "cache/stuck");
    const auto discard = [](host::FileTree::OpenedFolder& folder,
                            const std::string& name) -> Done<std::error_code> {
        // Refuses a single child and passes the others on to the normal move, so the clean has to
        // go on past a failure. An item that is busy is not a refused path, hence the empty error
        // map in the expected result.
        if (name == "stuck")
            return host::fileFailure(EBUSY, "in use");
        return folder.moveToTrash(name);
    };
    const std::string path = (home() / "cache").string();
    const struct {
        const char* label;
        std::int64_t known;
        std::int64_t freed;
    } cases[] = {
        {"known size minus what is left", 100000, 100000 - remainder},
        {"never negative", 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The first round moved this file away, so the second needs a new one to have something to
        // clean. The stuck file is still there from before.
        make("cache/a", 8192);
        auto cleaner = service(std::vector<JunkTarget>{target("Cache", "cache")}, discard);
        EXPECT_EQ(cleaner->clean({path}, {{path, c.known}}),
                  (JunkCleanerService::CleanResult{c.freed, {"Cache"}, {}}));
        EXPECT_EQ(sortedNames(home() / "cache"), (std::vector<std::string>{"stuck"}));
    }
}

TEST_F(JunkCleanerServiceTest, NestedAndUnknownPathsAreNotCleanedByThemselves) {
    make(".cache/yarn/pkg");
    make(".cache/other");
    auto cleaner = service();
    const std::string caches = (home() / ".cache").string();
    const std::string yarn = caches + "/yarn";
    // The Yarn cache goes along with the folder around it, so its 30 is not added: the result is
    // 40, not 70.
    EXPECT_EQ(cleaner->clean({caches, yarn}, {{caches, 40}, {yarn, 30}}),
              (JunkCleanerService::CleanResult{40, {}, {}}));
    // Neither path is a known location. Both are ignored without being listed as skipped, which
    // gives a fully empty result.
    EXPECT_EQ(cleaner->clean({home().string(), "/"}, {{home().string(), 99}}),
              (JunkCleanerService::CleanResult{}));
    EXPECT_TRUE(fs::exists(home() / ".local/share/Trash"));
    EXPECT_EQ(sortedNames(trash() / "files"), (std::vector<std::string>{"other", "yarn"}));
}

TEST_F(JunkCleanerServiceTest, AMissingLocationIsSkippedAndAnUnreadableTrashIsReported) {
    auto cleaner = service(std::vector<JunkTarget>{target("Gone", "gone")});
    EXPECT_EQ(cleaner->clean({(home() / "gone").string()}, {{(home() / "gone").string(), 5}}),
              (JunkCleanerService::CleanResult{0, {"Gone"}, {}}));
    EXPECT_FALSE(cleaner->trashIsReadable());
}

// Links from every location (and from the Trash) to one outside tree: cleaning everything must
// leave the outside tree exactly as it was.
TEST_F(JunkCleanerServiceTest, ASymlinkFarmPointingOutOfEveryLocationLeavesTheOutsideAlone) {
    const fs::path outside = temp.path() / "outside";
    temp.write("outside/file", "precious");
    temp.write("outside/deep/.hidden", "also precious");
    fillTrash();
    const auto before = snapshot(outside);
    std::set<std::string> all;
    std::map<std::string, std::int64_t> known;
    for (const JunkTarget& t : JunkTarget::defaults(folders())) {
        // Creating every built-in folder makes the whole list exist. Each then gets a link to the
        // outside folder and one to a file in it, so both kinds are met in every location.
        fs::create_directories(t.path);
        fs::create_directory_symlink(outside, fs::path(t.path) / "to-folder");
        fs::create_symlink(outside / "file", fs::path(t.path) / "to-file");
        all.insert(t.path);
        known[t.path] = 1;
    }
    // The Trash is emptied for good rather than moved, so links inside its own folders are where
    // following one would destroy the outside files.
    fs::create_directory_symlink(outside, trash() / "files/to-folder-2");
    fs::create_directory_symlink(outside, trash() / "expunged/to-folder-3");
    auto cleaner = service();
    EXPECT_EQ(cleaner->targets().size(), 16u);
    const auto result = cleaner->clean(all, known);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(result.skipped.empty()) << result.skipped.front();
    EXPECT_EQ(snapshot(outside), before);
    EXPECT_EQ(cleaner->directorySize((trash() / "files").string()), 0) << "links only";
}

TEST_F(JunkCleanerServiceTest, ALocationBehindALinkedFolderIsSkippedAndWhatTheLinkReachesKept) {
    const fs::path outside = temp.path() / "elsewhere";
    temp.write("elsewhere/npm/_cacache/index-v5/aa", "precious");
    temp.write("elsewhere/cache/yarn/pkg", "precious too");
    temp.write("elsewhere/pnpm/store/v3/file", "precious three");
    fs::create_directories(home() / ".local/share");
    // The link replaces a parent here, not the location: the npm cache is the folder "_cacache"
    // below it. For the app caches the location is the link itself, and the Yarn cache lies behind
    // it.
    fs::create_directory_symlink(outside / "npm", home() / ".npm");
    fs::create_directory_symlink(outside / "cache", home() / ".cache");
    fs::create_directory_symlink(outside / "pnpm", home() / ".local/share/pnpm");
    const auto before = snapshot(outside);
    auto cleaner = service();
    std::set<std::string> names;
    std::set<std::string> paths;
    std::map<std::string, std::int64_t> known;
    for (const JunkTarget& t : cleaner->targets()) {
        names.insert(t.name);
        paths.insert(t.path);
        known[t.path] = 100;
        // The locations are listed because they exist when the links are followed, but they
        // measure as 0, in line with a clean that will refuse them.
        EXPECT_EQ(cleaner->directorySize(t.path), 0) << t.name << ": nothing of it would be freed";
    }
    ASSERT_EQ(names, (std::set<std::string>{"App caches", "npm cache", "pnpm store", "Yarn cache"}));

    const auto result = cleaner->clean(paths, known);
    EXPECT_EQ(result.freedBytes, 0);
    // The Yarn cache is missing here because it lies inside the app caches: it is covered by that
    // location and not handled, or reported, by itself.
    EXPECT_EQ(std::set<std::string>(result.skipped.begin(), result.skipped.end()),
              (std::set<std::string>{"App caches", "npm cache", "pnpm store"}));
    const std::error_code loop = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(result.refusedWays, (std::map<std::string, std::error_code>{
                                      {"App caches", loop}, {"npm cache", loop}, {"pnpm store", loop}}));

    EXPECT_EQ(snapshot(outside), before);
    EXPECT_FALSE(fs::exists(trash() / "files"));
}

TEST_F(JunkCleanerServiceTest, AFolderSwappedForALinkDuringTheCleanChangesNothingOutside) {
    const struct {
        const char* label;
        const char* swapped; // below the home folder, turned into a link once the location is listed
    } cases[] = {
        {"the location's parent", ".cache"},
        {"the location itself", ".cache/yarn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each round starts afresh, since the one before left a link and a renamed folder behind.
        fs::remove_all(home());
        fs::remove_all(temp.path() / "outside");
        for (const char* name : {"a", "b", "c"}) {
            make(fs::path(".cache/yarn") / name);
            temp.write((fs::path("outside/yarn") / name).string(), "precious");
            temp.write((fs::path("outside") / name).string(), "precious");
        }
        // Picks the link target so that ".cache/yarn/a" leads to a file of that name in both
        // cases: swapping the parent needs "outside", swapping the location needs "outside/yarn".
        // Comparing with a std::string matters, as two char pointers would be compared by address.
        const fs::path outside =
            temp.path() / (c.swapped == std::string(".cache") ? "outside" : "outside/yarn");
        const auto before = snapshot(temp.path() / "outside");
        // Right after the location was listed: between the look at it and the work on its items.
        host::SimulatedFileTree tree;
        const std::string location = (home() / ".cache/yarn").string();
        bool swapped = false;
        // Runs after each listing but acts once, on the first listing of the location. The real
        // folder is renamed, not deleted, so a handle already open on it still reaches the real
        // files while the path now leads outside.
        tree.afterListing([&](const fs::path& folder) {
            if (folder != location || swapped)
                return;
            swapped = true;
            fs::rename(home() / c.swapped, home() / (std::string(c.swapped) + ".real"));
            fs::create_directory_symlink(outside, home() / c.swapped);
        });
        JunkCleanerService cleaner(tree, test::simulatedHost().executor, folders(),
                                   std::vector<JunkTarget>{target("Yarn cache", ".cache/yarn")});
        const auto result = cleaner.clean({location}, {{location, 30}});
        EXPECT_EQ(result.skipped, (std::vector<std::string>{"Yarn cache"}));
        EXPECT_EQ(snapshot(temp.path() / "outside"), before);
    }
}

TEST_F(JunkCleanerServiceTest, TheTrashSwappedForALinkWhileItIsEmptiedLosesNothingOutside) {
    // The outside folder looks like a Trash, so that any path resolved through the link meets
    // files of the same names.
    constexpr int count = 3000;
    const fs::path outside = temp.path() / "outside";
    const auto touchAll = [](const fs::path& folder, const std::string& suffix) {
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i)
            ::close(::open((folder / ("f" + std::to_string(i) + suffix)).c_str(),
                           O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    };
    touchAll(outside / "files", "");
    touchAll(outside / "info", ".trashinfo");
    const auto fill = [&] { touchAll(trash() / "files", ""); };
    // Counts the files still in the Trash. It is called only when no flipper thread is running,
    // because the path would otherwise lead to either folder.
    const auto left = [&] {
        return std::distance(fs::directory_iterator(trash() / "files"), fs::directory_iterator());
    };
    auto cleaner = service(std::vector<JunkTarget>{trashTarget()});
    const std::string path = trashTarget().path;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // A clean that meets the link at its start removes nothing, so the count stays at 3000 and
        // another attempt follows. The first clean that removes something ends the loop, and 200
        // attempts are the limit.
        fill();
        // Until a clean has got under way (one that met the link at its start is only skipped).
        for (int attempt = 0; attempt < 200 && left() == count; ++attempt) {
            // Declared before the thread so that it outlives it: the thread is joined by its
            // destructor at the end of each attempt, while it may still read the flag.
            std::atomic<bool> stop{false};
            std::jthread flipper([&] {
                const fs::path aside = home() / ".local/share/Trash.real";
                // One pass moves the Trash aside, puts the link in its place, removes the link and
                // moves the Trash back. The flag is tested only between passes, so a stop does not
                // leave the link standing. Failed steps are ignored because the clean works on the
                // same paths.
                while (!stop) {
                    std::error_code ignored;
                    fs::rename(trash(), aside, ignored);
                    fs::create_directory_symlink(outside, trash(), ignored);
                    fs::remove(trash(), ignored);
                    fs::rename(aside, trash(), ignored);
                }
            });
            cleaner->clean({path}, {{path, 1}});
            stop = true;
        }
        EXPECT_LT(left(), count) << "no clean got under way";
        // The outside files carry the same names as those being deleted, so a single deletion
        // through the link would lower these counts.
        ASSERT_EQ(std::distance(fs::directory_iterator(outside / "files"), fs::directory_iterator()), count);
        ASSERT_EQ(std::distance(fs::directory_iterator(outside / "info"), fs::directory_iterator()), count);
        fs::remove_all(trash());
    }
}

TEST_F(JunkCleanerServiceTest, ABindMountInsideTheTrashSurvivesEmptying) {
    const auto run = test::runInOwnMountNamespace([&] {
        const fs::path precious = temp.path() / "x/dir";
        temp.write("x/dir/keep", "precious");
        temp.write("x/dir/sub/deeper", "precious too");
        fillTrash();
        // The outside files can now be reached under the Trash without any link, so checking for
        // links alone would not protect them.
        test::bindMount(precious, trash() / "files/m");
        const auto before = snapshot(precious);
        auto cleaner = service(std::vector<JunkTarget>{trashTarget()});
        const auto result = cleaner->clean({trashTarget().path}, {{trashTarget().path, 100}});
        // The Trash counts as skipped because the mounted folder stays, although everything else
        // in its files folder was removed.
        EXPECT_EQ(result.skipped, (std::vector<std::string>{"Trash"}));
        EXPECT_EQ(snapshot(precious), before);
        EXPECT_EQ(sortedNames(trash() / "files"), (std::vector<std::string>{"m"}));
    });
    // Some systems do not let a test create a mount namespace; that is no failure of the cleaner,
    // so the test is skipped.
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
}

TEST_F(JunkCleanerServiceTest, ALocationOnAFileSystemMountedOnTheWayIsSkipped) {
    const auto run = test::runInOwnMountNamespace([&] {
        // Mounted before the files are written, so that they land on the mounted file system;
        // written earlier, they would be hidden beneath it.
        test::mountTmpfs(home() / ".gradle");
        make(".gradle/caches/modules/x", 4096);
        make(".npm/_cacache/y", 4096);
        auto cleaner = service();
        ASSERT_EQ(cleaner->targets().size(), 2u);
        const std::string gradle = (home() / ".gradle/caches").string();
        const std::string npm = (home() / ".npm/_cacache").string();
        EXPECT_EQ(cleaner->directorySize(gradle), 0);
        const auto result = cleaner->clean({gradle, npm}, {{gradle, 10}, {npm, 20}});
        // Only the npm cache counts: the 10 known for the refused Gradle cache is left out of the
        // sum.
        EXPECT_EQ(result.freedBytes, 20);
        EXPECT_EQ(result.skipped, (std::vector<std::string>{"Gradle cache"}));
        EXPECT_EQ(result.refusedWays,
                  (std::map<std::string, std::error_code>{
                      {"Gradle cache", std::make_error_code(std::errc::cross_device_link)}}));
        EXPECT_TRUE(fs::exists(home() / ".gradle/caches/modules/x"));
        EXPECT_EQ(sortedNames(trash() / "files"), (std::vector<std::string>{"y"}));
    });
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
}


// A folder mounted over a location once the location was checked shows other files under the same
// names: none of them may move, nothing may be made there, and the location is reported as left
// whole with nothing freed.
TEST_F(JunkCleanerServiceTest, AFolderMountedOverALocationAfterItsCheckChangesNothingThere) {
    enum class When { afterMeasuring, afterListing };
    const struct {
        const char* label;
        When when;
        const char* covered; // what the mount lies over, below the home folder
    } cases[] = {
        {"the home folder, between the measuring and the clean", When::afterMeasuring, ""},
        {"the location itself, between its listing and its items' moves", When::afterListing, ".cache/yarn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(temp.path() / "home");
        fs::remove_all(temp.path() / "outside");
        make(".cache/yarn/a", 5000);
        make(".cache/yarn/b", 5000);
        // The covering folder holds files of the same names, where the location would be in it.
        const fs::path outside = temp.path() / "outside";
        // Places the decoys where the location's path will find them: a mount over the home folder
        // needs the whole ".cache/yarn" below it, while a mount over the location shows the
        // outside folder directly.
        const fs::path mirrored = c.when == When::afterMeasuring ? outside / ".cache/yarn" : outside;
        temp.write(fs::relative(mirrored / "a", temp.path()).string(), "precious a");
        temp.write(fs::relative(mirrored / "b", temp.path()).string(), "precious b");
        temp.write("outside/keep", "precious too");
        const auto before = snapshot(outside);
        const std::string location = (home() / ".cache/yarn").string();
        const fs::path coveredPath = home() / c.covered;

        const auto run = test::runInOwnMountNamespace([&] {
            host::SimulatedFileTree tree;
            bool mounted = false;
            // The location is still the checked one when it is listed; the mount follows at once,
            // so the names just read now belong to other files when the items are moved.
            tree.afterListing([&](const fs::path& folder) {
                if (c.when != When::afterListing || folder != location || mounted)
                    return;
                mounted = true;
                test::bindMount(outside, coveredPath);
            });
            JunkCleanerService cleaner(tree, test::simulatedHost().executor, folders(),
                                       std::vector<JunkTarget>{target("Yarn cache", ".cache/yarn")});
            // Measuring goes through the same service that cleans later, so the service has seen
            // the real folder before the mount covers it.
            const std::int64_t size = cleaner.directorySize(location);
            // A size above zero gives the freed amount of 0 below its meaning. A failed ASSERT
            // leaves only this lambda, not the whole test.
            ASSERT_GT(size, 0);
            if (c.when == When::afterMeasuring)
                test::bindMount(outside, coveredPath);
            const auto result = cleaner.clean({location}, {{location, size}});
            EXPECT_EQ(result.freedBytes, 0);
            EXPECT_EQ(result.skipped, (std::vector<std::string>{"Yarn cache"}));
            EXPECT_EQ(result.refusedWays,
                      (std::map<std::string, std::error_code>{
                          {"Yarn cache", std::make_error_code(std::errc::cross_device_link)}}));
            EXPECT_EQ(snapshot(outside), before);
        });
        if (run == test::NamespaceRun::unavailable)
            GTEST_SKIP() << "no mount namespace of the test's own";
        EXPECT_EQ(run, test::NamespaceRun::passed);
        // Once the mount is gone, the location is found as it was.
        EXPECT_EQ(sortedNames(location), (std::vector<std::string>{"a", "b"}));
        // Holds whether the Trash was not made or is just empty, as a missing folder gives an
        // empty list too.
        EXPECT_EQ(sortedNames(trash() / "files"), std::vector<std::string>{});
    }
}

} // namespace
} // namespace corvella
