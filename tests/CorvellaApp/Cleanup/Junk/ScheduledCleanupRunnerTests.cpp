/*
 * Checks the runner that scheduled cleanups use, on top of a real cleaner service and temporary
 * home folders. A test asks for the available locations, then cleans some of them by value; unlike
 * the service, the runner is given no sizes and has to find them itself. The result holds the
 * freed bytes and the skipped names, and each test also looks at the disk to see what really
 * moved.
 */
#include "CorvellaApp/Cleanup/Junk/ScheduledCleanupRunner.h"

#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Simulated/SimulatedFileTree.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace corvella {
namespace {

namespace fs = std::filesystem;

class ScheduledCleanupRunnerTest : public ::testing::Test {
protected:
    fs::path home() const { return temp.path() / "home"; }
    JunkTarget::Folders folders() const {
        return {home().string(), (home() / ".cache").string(), (home() / ".local/share").string()};
    }
    static host::Executor& executor() { return test::simulatedHost().executor; }
    // Looks a built-in location up by its display name. An unknown name records a failure and
    // returns an empty target, so the test goes on but cannot pass.
    JunkTarget named(const std::string& name) const {
        for (const JunkTarget& t : JunkTarget::defaults(folders()))
            if (t.name == name)
                return t;
        ADD_FAILURE() << name;
        return {};
    }
    // Each call builds a new service with the built-in locations, so the list of what exists is
    // taken afresh for that runner.
    ScheduledCleanupRunner runner() {
        return ScheduledCleanupRunner(std::make_shared<JunkCleanerService>(files, executor(), folders()), executor());
    }

    test::TemporaryDirectory temp;
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "home/.local/share").string()};
    host::LinuxFileTree files;
};

TEST_F(ScheduledCleanupRunnerTest, CleansTheEnclosingLocationOnceWithItsMeasuredSize) {
    temp.write("home/.cache/thumbnails/a.png", std::string(9000, 'x'));
    temp.write("home/.cache/yarn/v6/pkg.tgz", std::string(20000, 'y'));
    // Measured before the clean, while the files are still in place. It covers both files, as the
    // Yarn cache lies below this folder.
    const std::int64_t size = files.allocatedSize(home() / ".cache");
    auto cleaning = runner();
    EXPECT_EQ(cleaning.availableTargets().size(), 2u);
    // The two locations overlap. Counting the Yarn cache by itself as well would report more than
    // the size of the enclosing folder.
    const auto result = cleaning.clean({named("App caches"), named("Yarn cache")});
    EXPECT_EQ(result, (CleanupRunning::Result{size, {}}));
    EXPECT_TRUE(fs::is_empty(home() / ".cache"));
    EXPECT_TRUE(fs::exists(home() / ".local/share/Trash/files/yarn/v6/pkg.tgz"));
}

TEST_F(ScheduledCleanupRunnerTest, ALocationGoneSinceTheListingIsSkippedWithNothingFreed) {
    temp.write("home/.npm/_cacache/index", "x");
    auto cleaning = runner();
    ASSERT_EQ(cleaning.availableTargets().size(), 1u);
    // Removed after the listing, so the runner still knows the location but finds nothing there:
    // it is named as skipped instead of adding an old size.
    fs::remove_all(home() / ".npm");
    EXPECT_EQ(cleaning.clean({named("npm cache")}), (CleanupRunning::Result{0, {"npm cache"}}));
}

TEST_F(ScheduledCleanupRunnerTest, WhatIsNoLocationIsMeasuredButNeverTouched) {
    temp.write("home/Documents/thesis.odt", "years of work");
    temp.write("home/.cache/x", "junk");
    auto cleaning = runner();
    // A well-formed target whose path is not among the built-in locations. It is neither cleaned
    // nor named as skipped, so a caller cannot widen the cleanup by passing a folder of its own.
    const JunkTarget wholeHome{"Home", "", home().string(), JunkTarget::Mode::contents, false};
    EXPECT_EQ(cleaning.clean({wholeHome}), (CleanupRunning::Result{}));
    EXPECT_EQ(cleaning.clean({}), (CleanupRunning::Result{}));
    EXPECT_TRUE(fs::exists(home() / "Documents/thesis.odt"));
    EXPECT_TRUE(fs::exists(home() / ".cache/x"));
}


// A scheduled run works on the folder it measured: a tmpfs mounted over the location once it was
// listed, holding files of the same names, keeps them all, and the run reports the location.
TEST_F(ScheduledCleanupRunnerTest, AFileSystemMountedOverALocationDuringTheRunKeepsWhatItShows) {
    temp.write("home/.npm/_cacache/index", std::string(5000, 'x'));
    temp.write("home/.npm/_cacache/content", std::string(5000, 'y'));
    const fs::path location = home() / ".npm/_cacache";
    const auto names = [](const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto run = test::runInOwnMountNamespace([&] {
        host::SimulatedFileTree tree;
        bool mounted = false;
        // Acts once, right after the location is first listed: from then on its path shows the new
        // file system, with other files under the names already read.
        tree.afterListing([&](const fs::path& folder) {
            if (folder != location || mounted)
                return;
            mounted = true;
            test::mountTmpfs(location);
            for (const char* name : {"index", "content"}) {
                std::FILE* file = std::fopen((location / name).c_str(), "w");
                // This form of assertion returns from the function around it, so it can be used
                // here only because the lambda returns nothing.
                ASSERT_NE(file, nullptr);
                std::fputs("precious", file);
                std::fclose(file);
            }
        });
        ScheduledCleanupRunner cleaning(std::make_shared<JunkCleanerService>(tree, executor(), folders()), executor());
        ASSERT_EQ(cleaning.availableTargets().size(), 1u);
        EXPECT_EQ(cleaning.clean({named("npm cache")}), (CleanupRunning::Result{0, {"npm cache"}}));
        // Makes sure the mount really happened; otherwise the checks around it would say nothing
        // about a covered location.
        ASSERT_TRUE(mounted);
        EXPECT_EQ(names(location), (std::vector<std::string>{"content", "index"})) << "no trash made there";
    });
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
    // The mount belonged to the other namespace, so the path shows the original files again: they
    // were not moved from beneath it either.
    EXPECT_EQ(names(location), (std::vector<std::string>{"content", "index"}));
    EXPECT_FALSE(fs::exists(home() / ".local/share/Trash/files/index"));
}

} // namespace
} // namespace corvella
