/*
 * Checks how command lines from desktop entries and from systemd units are split into arguments,
 * and how a Flatpak application is found in the result. The two splitters follow different quoting
 * rules, so each has its own table. The Flatpak check takes arguments that are already split,
 * whichever form they came from.
 */
#include "CorvellaCore/Cleanup/LaunchCommand.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using Arguments = std::optional<std::vector<std::string>>;

TEST(LaunchCommandTest, DesktopExecQuotingAndFieldCodes) {
    const struct {
        const char* exec;
        // An unclosed quote gives no value, while an empty line gives an empty list. A field code
        // inside an argument vanishes but leaves the rest, so "--name=%c" becomes "--name=".
        Arguments expected;
    } cases[] = {
        {"tool %U", Arguments({"tool"})},
        {"/opt/My\\ Tool/run --x", Arguments({"/opt/My Tool/run", "--x"})},
        {"\"/opt/My Tool/run\" %f --name=%c", Arguments({"/opt/My Tool/run", "--name="})},
        {"\"a \\\"quoted\\\" \\$HOME \\\\ \\` arg\"", Arguments({"a \"quoted\" $HOME \\ ` arg"})},
        {"tool 100%% \"50%%\" %i%k", Arguments({"tool", "100%", "50%"})},
        {"tool \"\"", Arguments({"tool", ""})},
        {"  tool\t\targ  ", Arguments({"tool", "arg"})},
        {"tool \"open", std::nullopt},
        {"", Arguments(std::vector<std::string>{})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(LaunchCommand::desktopExecArguments(c.exec), c.expected);
    }
}

// Prefix characters before the program are dropped, even several in a row as in "+!!:". A separate
// ";" ends the first command and the rest is ignored. Unlike a desktop entry, a line with no
// program left gives no value instead of an empty list.
TEST(LaunchCommandTest, UnitExecPrefixesQuotingAndEscapes) {
    const struct {
        const char* execStart;
        Arguments expected;
    } cases[] = {
        {"/usr/bin/sync --daemon", Arguments({"/usr/bin/sync", "--daemon"})},
        {"-/usr/bin/may-fail", Arguments({"/usr/bin/may-fail"})},
        {"@/usr/bin/real argv0 --x", Arguments({"/usr/bin/real", "argv0", "--x"})},
        {"+!!:/usr/bin/privileged", Arguments({"/usr/bin/privileged"})},
        {"/bin/sh -c 'echo \"a b\"; exit 0'", Arguments({"/bin/sh", "-c", "echo \"a b\"; exit 0"})},
        {"\"/opt/My Tool/run\" a\\ b \\n", Arguments({"/opt/My Tool/run", "a b", "\n"})},
        {"/usr/bin/one ; /usr/bin/two", Arguments({"/usr/bin/one"})},
        {"/usr/bin/tool 'open", std::nullopt},
        {"-", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.execStart);
        EXPECT_EQ(LaunchCommand::unitExecArguments(c.execStart), c.expected);
    }
}

// Options are skipped both before and after "run", and the first other argument has to be a valid
// id. What follows it, such as "--background", is ignored. The program's own name must be exactly
// "flatpak", so "flatpak-spawn" does not count.
TEST(LaunchCommandTest, FlatpakApplicationOfARunCommand) {
    using Args = std::vector<std::string>;
    const struct {
        Args arguments;
        std::optional<std::string> expected;
    } cases[] = {
        {{"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=sync", "org.example.Sync",
          "--background"},
         "org.example.Sync"},
        {{"flatpak", "--user", "run", "com.example.App"}, "com.example.App"},
        {{"flatpak", "run", "--", "com.example.App"}, "com.example.App"},
        {{"flatpak", "info", "com.example.App"}, std::nullopt},
        {{"/usr/bin/flatpak-spawn", "run", "com.example.App"}, std::nullopt},
        {{"flatpak", "run", "notanid"}, std::nullopt},
        {{"flatpak", "run", "../../etc/passwd"}, std::nullopt},
        {{"flatpak", "run"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Calling back() on an empty vector is undefined, so the row without arguments gets an
        // empty trace text.
        SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.back());
        EXPECT_EQ(LaunchCommand::flatpakApplication(c.arguments), c.expected);
    }
}

} // namespace
} // namespace corvella
