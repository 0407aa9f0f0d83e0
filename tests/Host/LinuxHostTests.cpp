/*
 * Checks the Linux host services against the real system: base folders taken from the environment,
 * typed preferences in a JSON file, clocks, work queued on the Qt event loop, extended attributes
 * and child processes. Environment variables are changed through scoped objects, and files are
 * written in temporary folders. The queue tests need a running application object and process its
 * events by hand, because timers fire only while the test's thread does so. Where a service keeps
 * something, the tests look past it as well, at file modes, the application's timers or the raw
 * attribute list.
 */
#include "Host/Linux/Files/LinuxExtendedAttributes.h"
#include "Host/Linux/Files/LinuxPaths.h"
#include "Host/Linux/Files/LinuxUserDefaults.h"
#include "Host/Linux/LinuxClock.h"
#include "Host/Linux/LinuxMainQueue.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "tests/support/ExtendedAttributeNames.h"
#include "tests/support/FileModes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <sys/xattr.h>

using namespace corvella;

namespace {} // namespace

TEST(LinuxPathsTest, ApplicationSupportFollowsXdgDataHome) {
    // One object serves all the blocks, so the variables have to be read at each call; a folder
    // remembered from the first block would fail the second.
    host::LinuxPaths paths;
    {
        test::ScopedEnvironment home("HOME", "/home/someone");
        test::ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
        test::ScopedEnvironment cache("XDG_CACHE_HOME", std::nullopt);
        EXPECT_EQ(paths.applicationSupportDirectory(), "/home/someone/.local/share");
        // Only the parent is compared: without XDG_CACHE_HOME the folder lies directly in the home
        // folder, and its own name is left open.
        EXPECT_EQ(paths.cachesDirectory().parent_path(), "/home/someone");
    }
    {
        test::ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(paths.applicationSupportDirectory(), "/srv/data");
    }
    {
        // A relative value is not a valid base directory and is ignored.
        test::ScopedEnvironment home("HOME", "/home/someone");
        test::ScopedEnvironment data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(paths.applicationSupportDirectory(), "/home/someone/.local/share");
    }
}

// The configuration and state folders follow their variables as the data folder does; the Trash
// is the freedesktop one in the data folder, the one the file tree moves files into.
TEST(LinuxPathsTest, ConfigurationStateAndTrashFollowTheBaseDirectories) {
    host::LinuxPaths paths;
    {
        test::ScopedEnvironment home("HOME", "/home/someone");
        test::ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
        test::ScopedEnvironment config("XDG_CONFIG_HOME", "relative/config");
        test::ScopedEnvironment state("XDG_STATE_HOME", std::nullopt);
        EXPECT_EQ(paths.configurationDirectory(), "/home/someone/.config");
        EXPECT_EQ(paths.stateDirectory(), "/home/someone/.local/state");
        // The Trash has no variable of its own and hangs on the data folder: the default here, and
        // /srv/data/Trash in the next block, where XDG_DATA_HOME is set.
        EXPECT_EQ(paths.trashDirectory(), "/home/someone/.local/share/Trash");
    }
    {
        test::ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        test::ScopedEnvironment config("XDG_CONFIG_HOME", "/srv/config");
        test::ScopedEnvironment state("XDG_STATE_HOME", "/srv/state");
        EXPECT_EQ(paths.configurationDirectory(), "/srv/config");
        EXPECT_EQ(paths.stateDirectory(), "/srv/state");
        EXPECT_EQ(paths.trashDirectory(), "/srv/data/Trash");
        EXPECT_EQ(paths.sessionFolders().configHome, "/srv/config");
        // Calling front() on an empty list is undefined, hence the assertion. The user's own
        // applications folder has to come first, ahead of the other entries.
        ASSERT_FALSE(paths.applicationFolders().empty());
        EXPECT_EQ(paths.applicationFolders().front(), "/srv/data/applications");
    }
}

TEST(LinuxPathsTest, BundleIdentifierIsAbsentUnlessSet) {
    host::LinuxPaths paths;
    {
        test::ScopedEnvironment id("CORVELLA_BUNDLE_IDENTIFIER", std::nullopt);
        EXPECT_FALSE(paths.bundleIdentifier());
    }
    {
        test::ScopedEnvironment id("CORVELLA_BUNDLE_IDENTIFIER", "org.example.corvella");
        EXPECT_EQ(paths.bundleIdentifier(), "org.example.corvella");
    }
    EXPECT_TRUE(paths.executablePath().is_absolute());
}

TEST(LinuxUserDefaultsTest, ValuesKeepTheirTypesAcrossInstances) {
    test::TemporaryDirectory dir;
    const QString file = QString::fromStdString(dir.file("defaults.json").string());
    {
        // The block ends this instance before the next one opens the file, so what is read back
        // must have come from disk.
        host::LinuxUserDefaults defaults(file);
        // The string type is spelled out because a bare literal is a pointer, which C++ converts
        // to bool more readily than to std::string.
        defaults.set("languagePreference", std::string("vi"));
        defaults.set("hotkey.togglePanel.keyCode", std::int64_t{2});
        defaults.set("flag", true);
        defaults.set("ratio", 0.25);
        defaults.set("menuBarTabOrder", std::vector<std::string>{"overview", "tools"});
        defaults.set("gone", std::string("x"));
        defaults.remove("gone");
    }
    host::LinuxUserDefaults reread(file);
    EXPECT_EQ(reread.string("languagePreference"), "vi");
    EXPECT_EQ(reread.integer("hotkey.togglePanel.keyCode"), 2);
    EXPECT_EQ(reread.boolean("flag"), true);
    // 0.25 is exact in binary, so the number can be compared for equality after its trip through
    // the file.
    EXPECT_EQ(reread.number("ratio"), 0.25);
    EXPECT_EQ(reread.stringList("menuBarTabOrder"), (std::vector<std::string>{"overview", "tools"}));
    EXPECT_FALSE(reread.value("gone"));
    // A value asked for as another type reads as absent: "vi" is neither converted nor turned into
    // 0.
    EXPECT_FALSE(reread.integer("languagePreference"));
}

TEST(LinuxUserDefaultsTest, ThePreferencesAreTheUsersAlone) {
    // The mode of a new file depends on the process's umask, so the mask is set before anything is
    // created and stays until the test ends.
    const test::ScopedUmask usualMask;
    test::TemporaryDirectory dir;
    {
        // A new preferences file and its folder, made at the first write.
        const std::filesystem::path file = dir.file("config/morvantelsie/corvella.json");
        host::LinuxUserDefaults defaults(QString::fromStdString(file.string()));
        defaults.set("languagePreference", std::string("vi"));
        EXPECT_EQ(test::permissionsOf(file), 0600);
        EXPECT_EQ(test::permissionsOf(file.parent_path()), 0700);
        // Rewriting the file keeps it so.
        defaults.set("languagePreference", std::string("en"));
        EXPECT_EQ(test::permissionsOf(file), 0600);
    }
    {
        // An earlier version's open folder and file are tightened at start, before any write.
        const std::filesystem::path file = dir.write("old/morvantelsie/corvella.json", "{\"flag\": true}");
        // The modes are widened on purpose: 0755 and 0644 let other users read. The const instance
        // below cannot call set, so the narrowing to 0700 and 0600 has to come from its
        // constructor.
        std::filesystem::permissions(file.parent_path(), std::filesystem::perms(0755));
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        const host::LinuxUserDefaults defaults(QString::fromStdString(file.string()));
        EXPECT_EQ(test::permissionsOf(file), 0600);
        EXPECT_EQ(test::permissionsOf(file.parent_path()), 0700);
        EXPECT_EQ(defaults.boolean("flag"), true);
    }
}

TEST(LinuxUserDefaultsTest, ACorruptFileReadsAsEmpty) {
    test::TemporaryDirectory dir;
    const auto path = dir.write("defaults.json", "{ not json");
    host::LinuxUserDefaults defaults(QString::fromStdString(path.string()));
    EXPECT_FALSE(defaults.value("languagePreference"));
}

TEST(LinuxClockTest, WallTimeAndUptimesAdvance) {
    host::LinuxClock clock;
    // 1.7e9 seconds is nearly 54 years, so a reading counted from the start of the machine instead
    // of from 1970 would fall far short.
    EXPECT_GT(clock.now().secondsSince1970, 1.7e9);
    EXPECT_GT(clock.uptime(), 0);
    EXPECT_GE(clock.continuousUptime(), clock.uptime());
}

TEST(LinuxMainQueueTest, RunsWorkOnTheEventLoopAndHonoursCancel) {
    host::LinuxMainQueue queue;
    std::vector<std::string> runs;
    queue.post([&] { runs.push_back("posted"); });
    // The returned handle is dropped and the work still has to run: only an explicit cancel stops
    // it, as on the handle kept below.
    queue.postAfter(0.01, [&] { runs.push_back("delayed"); });
    auto cancelled = queue.postAfter(0.01, [&] { runs.push_back("cancelled"); });
    cancelled.cancel();
    int ticks = 0;
    auto repeating = queue.repeating(0.005, [&] { ++ticks; });

    QElapsedTimer timer;
    timer.start();
    // Both conditions must be met, two runs and two ticks, or five seconds pass; each turn handles
    // events for at most about 20 ms.
    while ((runs.size() < 2 || ticks < 2) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    repeating.cancel();

    EXPECT_EQ(runs, (std::vector<std::string>{"posted", "delayed"}));
    EXPECT_GE(ticks, 2);
}

TEST(LinuxMainQueueTest, CancelledWorkLeavesNoTimerToWakeTheProgram) {
    host::LinuxMainQueue queue;
    QCoreApplication* app = QCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    // A QTimer given to deleteLater stays a child until its deferred delete is delivered.
    // Delivering those first makes the count show only timers that really remain.
    const auto timers = [app] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app->findChildren<QTimer*>(Qt::FindDirectChildrenOnly).size();
    };
    // Counts without delivering deferred deletes, so a timer that is stopped but not yet deleted
    // is left out and the effect of cancel is seen at once.
    const auto activeTimers = [app] {
        const auto all = app->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
        return std::count_if(all.begin(), all.end(), [](const QTimer* timer) { return timer->isActive(); });
    };
    // The application may own timers from elsewhere, so the later checks compare with these
    // starting counts and not with zero.
    const auto before = timers();
    const auto activeBefore = activeTimers();
    int runs = 0;

    // Armed at once on the main thread, stopped at once when cancelled there.
    auto delayed = queue.postAfter(30, [&] { ++runs; });
    auto repeating = queue.repeating(30, [&] { ++runs; });
    EXPECT_EQ(activeTimers(), activeBefore + 2);
    delayed.cancel();
    repeating.cancel();
    EXPECT_EQ(activeTimers(), activeBefore);
    EXPECT_EQ(timers(), before);

    // Cancelled from another thread: stopped on the main thread's next turn.
    auto fromWorker = queue.postAfter(30, [&] { ++runs; });
    EXPECT_EQ(activeTimers(), activeBefore + 1);
    std::thread([&] { fromWorker.cancel(); }).join();
    // The cancel came from a thread that has ended; its effect reaches the timer only when this
    // thread handles events.
    QCoreApplication::processEvents();
    EXPECT_EQ(activeTimers(), activeBefore);
    EXPECT_EQ(timers(), before);

    // Handed over from another thread and cancelled before the main thread armed it: never armed.
    std::thread([&] { queue.postAfter(30, [&] { ++runs; }).cancel(); }).join();
    // Gives a late arming its chance to happen; without this turn the unchanged count would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(timers(), before);

    // Work that ran lets its timer go too.
    queue.postAfter(0.001, [&] { ++runs; });
    QElapsedTimer elapsed;
    elapsed.start();
    while (runs == 0 && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The counter is shared by all the work above, so exactly 1 also shows that none of the
    // cancelled pieces ran.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(timers(), before);
}

TEST(LinuxExtendedAttributesTest, EveryNameLivesInTheUserNamespace) {
    test::TemporaryDirectory folder;
    const auto file = folder.write("file.txt", "x");
    host::LinuxExtendedAttributes attributes;
    if (!attributes.setValue(file, "com.apple.quarantine", "0081;origin"))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // Names that look like other namespaces are the program's names all the same: written and read
    // back under "user.", never as the system's access list or a privileged attribute.
    const std::string names[] = {"system.posix_acl_access", "trusted.overlay.opaque", "security.capability",
                                 "user.note"};
    for (const std::string& name : names) {
        // The prefix is added without looking at the name, so "user.note" becomes "user.user.note"
        // and two different names cannot end up as one attribute.
        EXPECT_EQ(host::LinuxExtendedAttributes::linuxName(name), "user." + name);
        EXPECT_TRUE(attributes.setValue(file, name, "value of " + name)) << name;
        EXPECT_EQ(attributes.value(file, name, false), "value of " + name) << name;
    }
    EXPECT_EQ(attributes.value(file, "com.apple.quarantine", true), "0081;origin");
    EXPECT_EQ(
        test::linuxAttributeNames(file),
        (std::set<std::string>{"user.com.apple.quarantine", "user.system.posix_acl_access",
                               "user.trusted.overlay.opaque", "user.security.capability", "user.user.note"}));
    // With size 0 the call only asks for the length, and a negative result means the attribute
    // cannot be read: the write above made no access list.
    EXPECT_LT(::lgetxattr(file.c_str(), "system.posix_acl_access", nullptr, 0), 0);
}

TEST(LinuxChildProcessesTest, WaitingForTheEndLeavesTheStatusToCollect) {
    host::LinuxChildProcesses processes;
    auto child = processes.start({"/bin/sh", {"-c", "exit 3"}, -1, -1, -1, true}).value();
    EXPECT_TRUE(child->waitForEnd(60));
    EXPECT_FALSE(child->isRunning());
    // The system hands out a child's exit status once. Had waitForEnd collected it and thrown it
    // away, the 3 would be lost here.
    EXPECT_EQ(child->waitForExit(), 3);
    // Still true after the status is collected, and with no time to wait: an ended child is
    // remembered as ended.
    EXPECT_TRUE(child->waitForEnd(0));
}
