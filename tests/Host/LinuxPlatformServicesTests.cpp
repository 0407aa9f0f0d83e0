// The Linux bindings of the desktop services: what runs for real here (waiting for a process, the
// autostart entry, the user-accounting records, X11 hot keys) and what answers absent.
#include "Host/Linux/DBus/LinuxSymbolicHotKeys.h"
#include "Host/Linux/Files/LinuxLoginItems.h"
#include "Host/Linux/LinuxGlobalHotKeys.h"
#include "Host/Linux/LinuxSystemSettings.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Processes/LinuxProcesses.h"
#include "Host/Linux/X11/LinuxAccessibility.h"
#include "Host/Linux/X11/LinuxWindowServer.h"
#include "tests/support/ChildLaunch.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace corvella;
using namespace corvella::host;
using test::launchOf;

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(LinuxProcessesTest, WaitsForARealChildToEnd) {
    LinuxChildProcesses children;
    auto child = children.start(launchOf("/bin/sh", {"-c", "exit 0"})).value();
    // Not yet reaped or already a zombie: either way the wait sees the end.
    LinuxProcesses processes;
    EXPECT_EQ(processes.waitForExit(child->pid()), Processes::WaitOutcome::ended);
    EXPECT_EQ(child->waitForExit(), 0);
}

// A launch's own variables take the place of the inherited ones by those names; the others are
// inherited as they are.
TEST(LinuxProcessesTest, TheLaunchsVariablesReplaceInheritedOnesOfTheirNames) {
    const char* before = std::getenv("LC_ALL");
    const std::optional<std::string> inherited = before ? std::optional<std::string>(before) : std::nullopt;
    ASSERT_EQ(::setenv("LC_ALL", "POSIX", 1), 0);
    ASSERT_EQ(::setenv("CORVELLA_TEST_KEPT", "kept", 1), 0);
    LinuxChildProcesses children;
    ProcessLaunch launch =
        launchOf("/bin/sh", {"-c", "[ \"$LC_ALL\" = C.UTF-8 ] && [ \"$CORVELLA_TEST_KEPT\" = kept ] && "
                                   "[ \"$(env | grep -c '^LC_ALL=')\" = 1 ]"});
    launch.environment = {"LC_ALL=C.UTF-8"};
    EXPECT_EQ(children.start(launch).value()->waitForExit(), 0);
    // Without variables of its own a child inherits everything.
    EXPECT_EQ(children.start(launchOf("/bin/sh", {"-c", "[ \"$LC_ALL\" = POSIX ]"})).value()->waitForExit(),
              0);
    if (inherited)
        ::setenv("LC_ALL", inherited->c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    ::unsetenv("CORVELLA_TEST_KEPT");
}

TEST(LinuxProcessesTest, ProcessesThatCannotBeWatchedReturnAtOnce) {
    LinuxProcesses processes;
    LinuxChildProcesses children;
    auto child = children.start(launchOf("/bin/true")).value();
    child->waitForExit();
    // Reaped: the id names no process any more (unless reused at once, which the loop below allows).
    for (std::int32_t pid : {-1, 0, -2147483647 - 1})
        EXPECT_EQ(processes.waitForExit(pid), Processes::WaitOutcome::cannotWatch) << pid;
    const auto outcome = processes.waitForExit(child->pid());
    EXPECT_TRUE(outcome == Processes::WaitOutcome::cannotWatch || outcome == Processes::WaitOutcome::ended);
    EXPECT_GT(processes.ownProcessId(), 0);
}

TEST(LinuxLoginItemsTest, WritesAndRemovesTheAutostartEntry) {
    test::TemporaryDirectory folder;
    const auto autostart = folder.path() / "config" / "autostart";
    LinuxLoginItems items(autostart, "/opt/Cor vella/bin/corvella", {"/opt/Cor vella/bin/corvella"});
    EXPECT_EQ(items.status(), LoginItems::Status::notRegistered);

    EXPECT_TRUE(items.registerMainApp());
    EXPECT_EQ(items.status(), LoginItems::Status::enabled);
    const std::string entry = readFile(autostart / "corvella.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/Cor vella/bin/corvella\" --launched-at-login\n"), std::string::npos);
    EXPECT_NE(entry.find("Type=Application\n"), std::string::npos);
    // The session's list of programs started at login shows the program's icon.
    EXPECT_NE(entry.find("\nIcon=corvella\n"), std::string::npos);

    EXPECT_TRUE(items.unregisterMainApp());
    EXPECT_EQ(items.status(), LoginItems::Status::notRegistered);
    EXPECT_FALSE(std::filesystem::exists(autostart / "corvella.desktop"));
}

// An entry written by a copy of the program elsewhere is pointed at this one at start; the user's own
// lines stay, and an entry that is current, turned off or missing is left alone.
TEST(LinuxLoginItemsTest, AnEntryForAProgramThatMovedIsKeptCurrent) {
    test::TemporaryDirectory folder;
    const auto entry = folder.path() / "autostart" / "corvella.desktop";
    LinuxLoginItems items(folder.path() / "autostart", "/opt/new/corvella", {"/opt/new/corvella"});
    EXPECT_TRUE(items.keepCurrent());
    EXPECT_FALSE(std::filesystem::exists(entry));

    folder.write("autostart/corvella.desktop", "[Desktop Entry]\nType=Application\nName=Corvella\n"
                                               "Exec=/opt/old/corvella --launched-at-login\n"
                                               "X-GNOME-Autostart-Delay=5\n");
    EXPECT_TRUE(items.keepCurrent());
    EXPECT_EQ(readFile(entry), "[Desktop Entry]\nType=Application\nName=Corvella\n"
                               "Exec=\"/opt/new/corvella\" --launched-at-login\n"
                               "X-GNOME-Autostart-Delay=5\n");
    EXPECT_EQ(items.status(), LoginItems::Status::enabled);

    const auto written = std::filesystem::last_write_time(entry) - std::chrono::hours(1);
    std::filesystem::last_write_time(entry, written);
    EXPECT_TRUE(items.keepCurrent());
    EXPECT_EQ(std::filesystem::last_write_time(entry), written);

    const std::string off = "[Desktop Entry]\nExec=/opt/old/corvella --launched-at-login\nHidden=true\n";
    folder.write("autostart/corvella.desktop", off);
    EXPECT_TRUE(items.keepCurrent());
    EXPECT_EQ(readFile(entry), off);
}

TEST(LinuxLoginItemsTest, QuotesReservedCharactersOfTheCommand) {
    const std::string entry = LinuxLoginItems::entryText("/tmp/a\"b$c\\d");
    EXPECT_NE(entry.find("Exec=\"/tmp/a\\\\\"b\\\\$c\\\\\\\\d\" --launched-at-login\n"), std::string::npos)
        << entry;
    // GIO looks for the program before it reads "%%" as "%": a path with "%" is env's argument.
    const std::string percent = LinuxLoginItems::entryText("/tmp/a\"b$c\\d%e");
    EXPECT_NE(percent.find("Exec=/usr/bin/env \"/tmp/a\\\\\"b\\\\$c\\\\\\\\d%%e\" --launched-at-login\n"),
              std::string::npos)
        << percent;
}

// The entry is read and written as the program's own files are: whatever stands at its name that is
// no regular file is never read nor waited on, and a link planted at a name beside it is never
// written through.
TEST(LinuxLoginItemsTest, TheEntryIsNeverReadFromAFifoNorWrittenThroughALink) {
    test::TemporaryDirectory folder;
    const auto autostart = folder.path() / "autostart";
    const auto entry = autostart / "corvella.desktop";
    std::filesystem::create_directories(autostart);
    ASSERT_TRUE(test::makeFifo(entry));
    LinuxLoginItems items(autostart, "/opt/new/corvella", {"/opt/new/corvella"});
    EXPECT_TRUE(test::endsWithin(std::chrono::seconds(10),
                                 [&] {
                                     EXPECT_EQ(items.status(), LoginItems::Status::notRegistered);
                                     EXPECT_TRUE(items.keepCurrent());
                                 },
                                 {entry}));
    EXPECT_TRUE(std::filesystem::is_fifo(entry));

    std::filesystem::remove(entry);
    const auto victim = folder.write("victim", "untouched\n");
    ASSERT_EQ(::symlink(victim.c_str(), (autostart / ".corvella.desktop.new").c_str()), 0);
    EXPECT_TRUE(items.registerMainApp());
    EXPECT_EQ(readFile(victim), "untouched\n");
    EXPECT_EQ(items.status(), LoginItems::Status::enabled);
    EXPECT_NE(readFile(entry).find("Exec=\"/opt/new/corvella\" --launched-at-login\n"), std::string::npos);
}

TEST(LinuxLoginItemsTest, AnEntryTurnedOffByTheDesktopIsNotRegistered) {
    test::TemporaryDirectory folder;
    folder.write("autostart/corvella.desktop", "[Desktop Entry]\nType=Application\nHidden=true\n");
    LinuxLoginItems items(folder.path() / "autostart", "/usr/bin/corvella", {});
    EXPECT_EQ(items.status(), LoginItems::Status::notRegistered);
}

TEST(LinuxLoginItemsTest, AFolderThatCannotBeWrittenGivesAnError) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    test::TemporaryDirectory folder;
    std::filesystem::create_directories(folder.path() / "autostart");
    ::chmod((folder.path() / "autostart").c_str(), 0500);
    LinuxLoginItems items(folder.path() / "autostart", "/usr/bin/corvella", {});
    const auto registered = items.registerMainApp();
    ASSERT_FALSE(registered);
    EXPECT_EQ(registered.kind(), LoginItems::Failure::notChanged);
    EXPECT_NE(registered.text().find("Could not write the autostart entry"), std::string::npos)
        << registered.text();
    EXPECT_EQ(items.status(), LoginItems::Status::notRegistered);
    ::chmod((folder.path() / "autostart").c_str(), 0700);
}

TEST(LinuxLoginItemsTest, TheLoginArgumentMarksALoginLaunch) {
    LinuxLoginItems atLogin("/nonexistent", "/usr/bin/corvella",
                            {"/usr/bin/corvella", "--launched-at-login"});
    ASSERT_TRUE(atLogin.currentLaunchEvent());
    EXPECT_EQ(atLogin.currentLaunchEvent()->eventId, "oapp");
    EXPECT_EQ(atLogin.currentLaunchEvent()->launchReason, "lgit");

    // The program path itself never counts, whatever it is called.
    LinuxLoginItems ordinary("/nonexistent", "/usr/bin/corvella", {"--launched-at-login", "--other"});
    ASSERT_TRUE(ordinary.currentLaunchEvent());
    EXPECT_FALSE(ordinary.currentLaunchEvent()->launchReason);
}

TEST(LinuxLoginItemsTest, LoginRecordsKeepTheirFixedSizeFields) {
    LinuxLoginItems items;
    for (const LoginRecord& record : items.loginRecords()) {
        EXPECT_EQ(record.line.size(), 32u);
        EXPECT_EQ(record.user.size(), 32u);
    }
    EXPECT_FALSE(items.userName().empty());
}

TEST(LinuxGlobalHotKeysTest, WithoutADisplayEveryRegistrationIsRefused) {
    LinuxGlobalHotKeys hotKeys(std::string(test::unreachableDisplayName));
    EXPECT_FALSE(hotKeys.isAvailable());
    hotKeys.installHandler([](const HotKeyIdentifier&) {
        ADD_FAILURE();
        return true;
    });
    const auto registration = hotKeys.registerHotKey(2, 0x1800, {0x4356484B, 1});
    EXPECT_NE(registration.status, 0);
    EXPECT_FALSE(hotKeys.layoutText(2));
    hotKeys.unregisterHotKey(registration.reference);
}

TEST(LinuxGlobalHotKeysTest, KeySymbolsThatStandForCharactersHaveText) {
    EXPECT_EQ(LinuxGlobalHotKeys::keySymbolText(0x64), "d");
    EXPECT_EQ(LinuxGlobalHotKeys::keySymbolText(0xE9), "\xC3\xA9");       // é (Latin-1 range)
    EXPECT_EQ(LinuxGlobalHotKeys::keySymbolText(0x010006F3), "\xDB\xB3"); // a Unicode key symbol
    EXPECT_EQ(LinuxGlobalHotKeys::keySymbolText(0x6CA), "\xD0\xB9");      // й (a legacy Cyrillic symbol)
    EXPECT_FALSE(LinuxGlobalHotKeys::keySymbolText(0xFF0D));              // Return
    EXPECT_FALSE(LinuxGlobalHotKeys::keySymbolText(0));                   // no symbol
    EXPECT_FALSE(LinuxGlobalHotKeys::keySymbolText(0x01FFFFFF));          // beyond Unicode
}

TEST(LinuxDesktopServicesTest, WhatLinuxDoesNotHaveAnswersAbsent) {
    // Whether the process is trusted depends on the session (LinuxPermissionsTests); the elements
    // of other applications are never there.
    LinuxAccessibility accessibility;
    EXPECT_FALSE(accessibility.copyAttributeValue(accessibility.applicationElement(1), "AXWindows"));
    EXPECT_FALSE(accessibility.hasRemoteTokenLookup());
    EXPECT_FALSE(accessibility.createObserver(1, {}));

    LinuxWindowServer windowServer;
    EXPECT_FALSE(windowServer.windowList(1, 0));
    EXPECT_FALSE(windowServer.has(WindowServer::Function::copyManagedDisplaySpaces));
    EXPECT_FALSE(windowServer.has(WindowServer::Function::mainConnection));

    LinuxSymbolicHotKeys symbolic;
    EXPECT_FALSE(symbolic.canSetEnabled());
    EXPECT_FALSE(symbolic.canReadEnabled());

    LinuxSystemSettings settings;
    EXPECT_FALSE(settings.value("com.apple.WindowManager", "GloballyEnabled"));
    EXPECT_FALSE(
        settings.openPane("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
}
