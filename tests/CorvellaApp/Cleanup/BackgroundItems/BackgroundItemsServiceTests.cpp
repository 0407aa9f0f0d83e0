/*
 * Checks how background items are read from property lists, joined with what the job control tool
 * prints, and then switched or unloaded, and how the Linux side of that tool behaves. The fixture
 * writes real files under a temporary home and root and reads them through the Linux file tree,
 * while the tool, the app bundles and the log are simulated. A test first writes files and scripts
 * the tool's answers, then calls the service, and last compares the rows and the recorded
 * commands. The tests of the Linux side do without the fixture and run over simulated child
 * processes, or over real ones where a script has to be run.
 */
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsService.h"

#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Processes/LinuxLaunchJobs.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "Host/Simulated/SimulatedChildProcesses.h"
#include "Host/Simulated/SimulatedLaunchJobs.h"
#include "Host/Simulated/SimulatedLog.h"
#include "tests/support/PropertyListFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Dict = PropertyValue::Dictionary;
using Array = PropertyValue::Array;
using Scope = LaunchItem::Scope;
using Args = std::vector<std::string>;

class BackgroundItemsServiceTest : public ::testing::Test {
protected:
    fs::path home() const { return temp.path() / "home"; }
    fs::path root() const { return temp.path() / "root"; }
    // Without a program the list holds the label alone, so a test can also see what the service
    // makes of an item that names no program.
    std::string job(const fs::path& path, const std::string& label, std::optional<std::string> program = std::nullopt,
                    test::PlistFormat format = test::PlistFormat::xml) {
        Dict plist{{"Label", label}};
        if (program)
            plist["ProgramArguments"] = Array{*program, "--flag"};
        test::writePlist(path, plist, format);
        return path.string();
    }
    // The service works on the fixture's own jobs object: answers scripted after it is made still
    // count, and jobs.runs() shows the commands it gave.
    BackgroundItemsService service() {
        return BackgroundItemsService(files, bundles, jobs, log, home().string(), root().string());
    }
    // Each line reads as pid, dash, label, and must end in a newline, because the closing brace of
    // the block follows directly.
    void loaded(const std::string& domain, const std::string& lines) {
        jobs.script({"print", domain}, {0, "x = {\n\tservices = {\n" + lines + "\t}\n}\n"});
    }
    // The scope is part of the text because one label may stand in two folders. Comparing the
    // whole list checks the order of the rows too.
    std::vector<std::string> labels(const std::vector<BackgroundItemsService::Row>& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows)
            result.push_back(row.item.label + "@" + std::string(toString(row.item.scope)));
        return result;
    }

    test::TemporaryDirectory temp;
    host::LinuxFileTree files;
    host::SimulatedAppBundles bundles;
    host::SimulatedLaunchJobs jobs;
    host::SimulatedLog log;
};

// Eleven files give six rows. Left out are the com.apple label, the empty label, the file ending
// in .PLIST, and the two app items that no print names as loaded. The standalone sample.binary is
// not loaded either, yet it stays.
TEST_F(BackgroundItemsServiceTest, LoadListsStandaloneItemsAndOnlyTheLoadedOnesOfApps) {
    const auto userAgents = home() / "Library/LaunchAgents";
    job(userAgents / "b.plist", "sample.user", "/opt/sample/agent");
    job(userAgents / "apple.plist", "com.apple.something");
    job(userAgents / "nolabel.plist", "");
    job(userAgents / "caps.PLIST", "sample.caps");
    job(userAgents / "binary.plist", "sample.binary", std::nullopt, test::PlistFormat::binary);
    job(root() / "Library/LaunchAgents/g.plist", "sample.user"); // one label in two folders
    job(root() / "Library/LaunchDaemons/d.plist", "sample.daemon", "/opt/sample/daemon");
    const auto tool = root() / "Applications/Tool.app";
    job(tool / "Contents/Library/LaunchAgents/a.plist", "tool.agent");
    job(tool / "Contents/Library/LaunchAgents/idle.plist", "tool.notloaded");
    job(tool / "Contents/Library/LaunchDaemons/d.plist", "tool.daemon");
    job(root() / "Applications/Sub/Deep.app/Contents/Library/LaunchAgents/a.plist", "deep.agent");

    // A pid of 0 still counts as loaded, which keeps tool.agent in the list. The 7 for tool.daemon
    // is a decoy: a daemon is looked up in the system domain, where its pid is 77.
    loaded("gui/501", "\t\t 0 - tool.agent\n\t\t 42 - sample.user\n\t\t 7 - tool.daemon\n");
    // This answer has no outer block and no tabs, unlike the one above, so reading it must not
    // depend on either.
    jobs.script({"print", "system"}, {0, "services = {\n 77 - tool.daemon\n 9 - sample.daemon\n}\n"});
    jobs.script({"print-disabled", "gui/501"}, {0, "disabled services = {\n\"sample.user\" => disabled\n}\n"});
    jobs.setFootprint(42, 4096);
    // Whether a program is gone is asked of the jobs object, not of the disk: /opt/sample/agent
    // was not made here either, but its row is no orphan.
    jobs.setGone("/opt/sample/daemon");

    const auto rows = service().load();
    // Standalone items come before those of apps. In the user's folder the order agrees with the
    // file names, b.plist before binary.plist, and not with the labels, where sample.binary would
    // be first.
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"sample.user@userAgent", "sample.binary@userAgent",
                                                      "sample.user@globalAgent", "sample.daemon@globalDaemon",
                                                      "tool.agent@appAgent", "tool.daemon@appDaemon"}));
    // Each domain is asked once for its loaded and once for its disabled jobs, however many items
    // there are.
    EXPECT_EQ(jobs.runs(), (std::vector<Args>{{"print", "gui/501"},
                                              {"print", "system"},
                                              {"print-disabled", "gui/501"},
                                              {"print-disabled", "system"}}));
    const auto& user = rows[0];
    EXPECT_EQ(user.pid, 42);
    EXPECT_EQ(user.memoryBytes, 4096);
    EXPECT_TRUE(user.isDisabled);
    EXPECT_FALSE(user.isOrphan);
    EXPECT_TRUE(rows[2].isDisabled); // every agent answers to the user's domain
    EXPECT_EQ(rows[2].pid, 42);
    const auto& daemon = rows[3];
    EXPECT_EQ(daemon.pid, 9);
    EXPECT_EQ(daemon.memoryBytes, std::nullopt); // no figure for that process
    EXPECT_FALSE(daemon.isDisabled);
    EXPECT_TRUE(daemon.isOrphan);
    const auto& toolAgent = rows[4];
    EXPECT_EQ(toolAgent.pid, std::nullopt); // loaded with pid 0
    EXPECT_EQ(toolAgent.ownerPath, tool.string());
    EXPECT_EQ(toolAgent.ownerName, "Tool");
    EXPECT_EQ(rows[5].pid, 77);
}

// Folders of agents that were never made are no news; a folder that cannot be listed (a link on
// the way) and a tool that does not start hide what they hold, and the log says so.
TEST_F(BackgroundItemsServiceTest, WhatCannotBeListedOrStartedIsPassedOverWithALineInTheLog) {
    // The list itself is sound and could be read at this place, so the empty result below shows
    // that the link to its folder is not followed.
    job(temp.path() / "elsewhere/a.plist", "sample.linked");
    fs::create_directories(home() / "Library");
    fs::create_directory_symlink(temp.path() / "elsewhere", home() / "Library/LaunchAgents");
    jobs.script({"print", "system"}, Failed<host::LaunchJobs::Failure>{host::LaunchJobs::Failure::notStarted,
                                                                       "start: Resource temporarily unavailable"});

    EXPECT_TRUE(service().load().empty());
    std::vector<std::string> messages;
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.level, host::LogLevel::error);
        EXPECT_EQ(line.category, host::LogCategory::cleanup);
        messages.push_back(line.message);
    }
    // The first error is ELOOP, here for a single link on the way and not for a circle of links.
    // Its text is taken from the error code, so the comparison holds whatever wording the C++
    // library uses.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "listing a folder of background items failed: " +
                                std::make_error_code(std::errc::too_many_symbolic_link_levels).message(),
                            "the job control tool did not start: start: Resource temporarily unavailable"}));
}

TEST_F(BackgroundItemsServiceTest, OwnerPrefersTheFirstResolvableIdentifierThenTheBundlesOfPaths) {
    const auto tool = root() / "Applications/Tool.app";
    fs::create_directories(tool);
    // Second.app exists only in the simulated bundles, with no folder on disk.
    bundles.registerCopy("com.example.second", "/Applications/Second.app");
    auto s = service();
    // The program lies in Tool.app, so the identifiers win over the path; the unknown first one is
    // skipped and the second decides.
    LaunchItem item{"a", (home() / "Library/LaunchAgents/a.plist").string(), Scope::userAgent,
                    (tool / "Contents/MacOS/helper").string(), {"com.example.unknown", "com.example.second"}};
    EXPECT_EQ(s.owner(item), "/Applications/Second.app");
    item.associatedBundleIDs.clear();
    EXPECT_EQ(s.owner(item), tool.string());
    // No such bundle is on disk, and the list lies in the home folder outside any bundle, so
    // nothing is left to name an owner.
    item.programPath = "/Applications/Missing.app/Contents/MacOS/x";
    EXPECT_EQ(s.owner(item), std::nullopt);
    // The program still points into the missing bundle; the path of the list is the last resort.
    item.plistPath = (tool / "Contents/Library/LaunchAgents/a.plist").string();
    EXPECT_EQ(s.owner(item), tool.string());
}

TEST_F(BackgroundItemsServiceTest, SwitchingIsOnlyForTheUsersOwnAgentsWithSafeLabels) {
    auto s = service();
    // The first four rows fail by scope with a good label, the last three by label with the right
    // scope. The label becomes the last part of a target such as gui/501/a.b, where a slash would
    // add another part.
    const struct {
        Scope scope;
        std::string label;
    } refused[] = {
        {Scope::globalAgent, "a.b"}, {Scope::appAgent, "a.b"},          {Scope::globalDaemon, "a.b"},
        {Scope::appDaemon, "a.b"},   {Scope::userAgent, "a b"},          {Scope::userAgent, "a/b"},
        {Scope::userAgent, std::string(256, 'a')},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label + " " + std::string(toString(c.scope)));
        EXPECT_FALSE(s.setEnabled(true, LaunchItem{c.label, "/x/a.plist", c.scope, std::nullopt, {}}));
        EXPECT_FALSE(s.setEnabled(false, LaunchItem{c.label, "/x/a.plist", c.scope, std::nullopt, {}}));
    }
    // No command ran at all, so the refusals come from the check beforehand and not from a tool
    // that failed.
    EXPECT_TRUE(jobs.runs().empty());
}

TEST_F(BackgroundItemsServiceTest, OnlyTheFirstCommandDecidesASwitch) {
    auto s = service();
    const LaunchItem item{"sample.agent", "/home/u/Library/LaunchAgents/a.plist", Scope::userAgent, std::nullopt, {}};
    jobs.script({"disable", "gui/501/sample.agent"}, {0, ""});
    // The job is already disabled when bootout answers 5, so the switch still counts as done.
    jobs.script({"bootout", "gui/501/sample.agent"}, {5, ""});
    EXPECT_TRUE(s.setEnabled(false, item));
    jobs.script({"enable", "gui/501/sample.agent"}, {1, ""});
    EXPECT_FALSE(s.setEnabled(true, item));
    // After the failed enable there is no bootstrap: the second command runs only when the first
    // succeeds.
    EXPECT_EQ(jobs.runs(), (std::vector<Args>{{"disable", "gui/501/sample.agent"},
                                              {"bootout", "gui/501/sample.agent"},
                                              {"enable", "gui/501/sample.agent"}}));
    jobs.script({"enable", "gui/501/sample.agent"}, {0, ""});
    EXPECT_TRUE(s.setEnabled(true, item));
    // Bootstrap takes the domain and the path of the list, whereas the other commands take the
    // domain and the label as one target.
    EXPECT_EQ(jobs.runs().back(), (Args{"bootstrap", "gui/501", "/home/u/Library/LaunchAgents/a.plist"}));
}

TEST_F(BackgroundItemsServiceTest, UnloadLeavesDaemonsAndUnsafeLabelsAlone) {
    auto s = service();
    s.unload(LaunchItem{"d", "/x/d.plist", Scope::globalDaemon, std::nullopt, {}});
    s.unload(LaunchItem{"d", "/x/d.plist", Scope::appDaemon, std::nullopt, {}});
    s.unload(LaunchItem{"a b", "/x/a.plist", Scope::userAgent, std::nullopt, {}});
    EXPECT_TRUE(jobs.runs().empty());
    // An agent for all users may be unloaded, though setEnabled refuses that scope.
    s.unload(LaunchItem{"g.agent", "/x/g.plist", Scope::globalAgent, std::nullopt, {}});
    EXPECT_EQ(jobs.runs(), (std::vector<Args>{{"bootout", "gui/501/g.agent"}}));
}

TEST(LinuxLaunchJobsTest, NoToolMeansNothingLoadedAndGoneOnlyWhenTheSystemSaysSo) {
    host::SimulatedChildProcesses processes;
    test::TemporaryDirectory temp;
    host::LinuxLaunchJobs jobs(processes, (temp.path() / "no-such-tool").string());
    const auto absent = jobs.launchctl({"print", "system"});
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.kind(), host::LaunchJobs::Failure::noTool);

    const auto file = temp.write("present", "x");
    EXPECT_FALSE(jobs.isGone(file.string()));
    EXPECT_TRUE(jobs.isGone((temp.path() / "absent").string()));
    EXPECT_TRUE(jobs.isGone((file / "below").string())); // ENOTDIR
    // Root passes permission checks, so for root the locked folder would not give EACCES.
    if (geteuid() != 0) {
        const auto locked = temp.path() / "locked";
        fs::create_directory(locked);
        chmod(locked.c_str(), 0);
        EXPECT_FALSE(jobs.isGone((locked / "program").string())); // EACCES is not gone
        // The rights are given back so that the temporary directory can be removed.
        chmod(locked.c_str(), 0700);
    }
    EXPECT_GT(jobs.physicalFootprint(static_cast<std::int32_t>(getpid())).value_or(0), 0);
    EXPECT_EQ(jobs.realUserID(), getuid());
}

TEST(LinuxLaunchJobsTest, AToolThatCannotBeStartedSaysWhy) {
    host::SimulatedChildProcesses processes;
    // With the tool present the failure is notStarted; a tool that is absent gives noTool instead.
    processes.setExecutable("/opt/tool", true);
    processes.failLaunchesWith(EAGAIN);
    host::LinuxLaunchJobs jobs(processes, "/opt/tool");
    const auto result = jobs.launchctl({"print", "system"});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.kind(), host::LaunchJobs::Failure::notStarted);
    EXPECT_NE(result.text().find(std::make_error_code(std::errc::resource_unavailable_try_again).message()),
              std::string::npos)
        << result.text();
}

TEST(LinuxLaunchJobsTest, TheFootprintIsTheResidentSetOfTheStatusFile) {
    test::TemporaryDirectory temp;
    host::SimulatedChildProcesses processes;
    // The third argument takes the place of /proc, so the status of process 1 is read from the
    // file 1/status in the temporary directory.
    host::LinuxLaunchJobs jobs(processes, "/opt/tool", temp.path().string());
    // The figure is in kB and the result in bytes: 2048 kB gives 2097152. 9007199254740993 is 2^53
    // + 1, which fits in 64 bits, but times 1024 it passes the largest signed value, 2^63 - 1.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"Name:\tx\nVmRSS:\t    2048 kB\n", 2048 * 1024},
        {"VmRSS:0 kB\n", 0},
        {"VmRSS:\t kB\n", std::nullopt},
        {"VmRSS:\t-5 kB\n", std::nullopt},
        {"VmRSS:\t99999999999999999999 kB\n", std::nullopt},
        {"VmRSS:\t9007199254740993 kB\n", std::nullopt}, // more bytes than 64 bits hold
        {"Name:\tx\n", std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        temp.write(std::to_string(i + 1) + "/status", cases[i].first);
        EXPECT_EQ(jobs.physicalFootprint(static_cast<std::int32_t>(i + 1)), cases[i].second);
    }
    EXPECT_EQ(jobs.physicalFootprint(999), std::nullopt);
}

TEST(LinuxLaunchJobsTest, RunsTheToolReadsItsOutputAndKillsItPastItsTimeLimit) {
    test::TemporaryDirectory temp;
    // The exec puts sleep in the shell's place, so killing the tool ends the sleep as well. The
    // other branch ends its output with the byte 0xFF, which is not valid UTF-8.
    const auto tool = temp.write("tool", "#!/bin/sh\nif [ \"$1\" = hang ]; then exec sleep 30; fi\n"
                                         "printf 'services = {\\n 5 - %s\\n}\\n\\377' \"$2\"\nexit 3\n");
    chmod(tool.c_str(), 0755);
    host::LinuxChildProcesses processes;
    host::LinuxLaunchJobs jobs(processes, tool.string());
    const auto result = jobs.launchctl({"print", "a.b"});
    ASSERT_TRUE(result) << result.text();
    // A tool that ran and ended with 3 is still a result, with the status handed on; the stray
    // byte arrives as U+FFFD.
    EXPECT_EQ(result->status, 3);
    EXPECT_EQ(result->output, "services = {\n 5 - a.b\n}\n\uFFFD");
    // The limit of 0.5 is far below the 30 seconds of sleep, so the call can only end by the
    // limit.
    host::LinuxLaunchJobs impatient(processes, tool.string(), "/proc", 0.5);
    const auto killed = impatient.launchctl({"hang"});
    ASSERT_FALSE(killed);
    EXPECT_EQ(killed.kind(), host::LaunchJobs::Failure::timedOut);
}

} // namespace
} // namespace corvella
