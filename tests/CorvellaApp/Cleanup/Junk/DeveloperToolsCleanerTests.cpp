/*
 * Runs the cleaner against scripted command answers, so no real developer tool is started, and
 * checks both the status it reports and the exact commands it issued. The first test scripts a
 * machine with everything present; the second takes tools away case by case and expects missing
 * values instead of errors. The cleaner works on the test's own script object, so answers set
 * before a call decide its result and the commands it ran can be read afterwards.
 */
#include "CorvellaApp/Cleanup/Junk/DeveloperToolsCleaner.h"

#include "tests/CorvellaApp/Cleanup/ScriptedCommands.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using Command = host::CommandRunner::Command;

const std::vector<std::pair<std::string, std::string>> brewEnvironment{{"HOMEBREW_NO_AUTO_UPDATE", "1"},
                                                                       {"HOMEBREW_NO_ENV_HINTS", "1"}};

TEST(DeveloperToolsCleanerTest, ReadsTheStatusWithTheFullToolsAndTheFirstPackageManager) {
    test::ScriptedCommands commands;
    // Answers are keyed by the executable and its first argument. The spaces and line break around
    // this path must be trimmed, or the xcodebuild path built from it would not match the one
    // expected below.
    commands.answers["/usr/bin/xcode-select -p"] = "  /Dev/Tools\n";
    commands.files = {"/Dev/Tools/usr/bin/simctl"};
    commands.answers["/Dev/Tools/usr/bin/xcodebuild -checkFirstLaunchStatus"] = "";
    // The count comes from the entries listed under the devices: the one array holds two, which
    // gives the 2 in the status.
    commands.answers["/usr/bin/xcrun simctl"] = R"({"devices": {"a": [1, 2]}})";
    commands.executables = {"/opt/homebrew/bin/brew", "/usr/local/bin/brew"};
    commands.answers["/opt/homebrew/bin/brew cleanup"] = "This operation would free approximately 2.5GB of disk space.";

    DeveloperToolsCleaner cleaner(commands);
    EXPECT_EQ(cleaner.status(), (DeveloperToolsCleaner::Status{2, true, "2.5GB"}));
    EXPECT_EQ(commands.ran, (std::vector<Command>{
                                {"/usr/bin/xcode-select", {"-p"}, 10, brewEnvironment},
                                {"/Dev/Tools/usr/bin/xcodebuild", {"-checkFirstLaunchStatus"}, 30, brewEnvironment},
                                {"/usr/bin/xcrun", {"simctl", "list", "devices", "unavailable", "--json"}, 60,
                                 brewEnvironment},
                                {"/opt/homebrew/bin/brew", {"cleanup", "--dry-run"}, 120, brewEnvironment},
                            }));

    // Emptying the record leaves just the two actions to compare, which shows that neither asks
    // for the status again.
    commands.ran.clear();
    EXPECT_TRUE(cleaner.cleanUpHomebrew());
    EXPECT_TRUE(cleaner.deleteUnavailableSimulators());
    EXPECT_EQ(commands.ran, (std::vector<Command>{
                                {"/opt/homebrew/bin/brew", {"cleanup"}, 900, brewEnvironment},
                                {"/usr/bin/xcrun", {"simctl", "delete", "unavailable"}, 300, brewEnvironment},
                            }));
}

TEST(DeveloperToolsCleanerTest, FindsNothingWithoutTheTools) {
    const struct {
        const char* name;
        bool commandLineToolsOnly;
        bool brewAtSecondPlace;
        bool dryRunFails;
        DeveloperToolsCleaner::Status status;
        // xcode-select is asked in each case, which gives 1; a brew that is found adds its dry
        // run, which gives 2.
        std::size_t commands;
    } cases[] = {
        {"nothing installed (this system)", false, false, false, {std::nullopt, false, std::nullopt}, 1},
        {"command-line tools: xcodebuild never runs", true, false, false, {std::nullopt, false, std::nullopt}, 1},
        {"brew at its second place", false, true, false, {std::nullopt, true, "1MB"}, 2},
        {"a dry run that fails or hangs", false, true, true, {std::nullopt, true, std::nullopt}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedCommands commands;
        if (c.commandLineToolsOnly)
            commands.answers["/usr/bin/xcode-select -p"] = "/Library/Developer/CommandLineTools\n";
        if (c.brewAtSecondPlace) {
            commands.executables = {"/usr/local/bin/brew"};
            // Without a scripted answer the dry run fails: brew still counts as present, but no
            // amount is reported.
            if (!c.dryRunFails)
                commands.answers["/usr/local/bin/brew cleanup"] = "would free approximately 1MB";
        }
        DeveloperToolsCleaner cleaner(commands);
        EXPECT_EQ(cleaner.status(), c.status);
        EXPECT_EQ(commands.ran.size(), c.commands);
        for (const Command& command : commands.ran)
            EXPECT_EQ(command.executable.find("xcodebuild"), std::string::npos);
    }
    test::ScriptedCommands none;
    DeveloperToolsCleaner cleaner(none);
    EXPECT_FALSE(cleaner.cleanUpHomebrew());
    EXPECT_TRUE(none.ran.empty()) << "no brew, nothing run";
    EXPECT_FALSE(cleaner.deleteUnavailableSimulators()) << "tried without asking for the tools first";
    EXPECT_EQ(none.ran.size(), 1u);
}

} // namespace
} // namespace corvella
