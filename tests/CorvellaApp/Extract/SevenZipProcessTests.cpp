#include "CorvellaApp/Extract/SevenZipProcess.h"

#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

using namespace corvella;

namespace {

class SevenZipProcessTest : public ::testing::Test {
protected:
    // Installs a shell script as the 7zz that the runner finds.
    std::filesystem::path fakeHelper(const std::string& body) {
        const auto path = folder.file("7zz");
        std::ofstream(path) << "#!/bin/bash\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        test::simulatedHost().childProcesses.placeExecutable("7zz", path);
        return path;
    }

    test::TemporaryDirectory folder;
};

TEST_F(SevenZipProcessTest, RunsTheHelperDirectlyWithoutASandboxLauncher) {
    const auto helper = fakeHelper("echo \"args: $*\" >&2; exit 0");
    SevenZipProcess process({"x", "-y", "--", "a b.zip"}, {"/r"}, std::string("/w"));
    EXPECT_EQ(process.executable(), helper);
    EXPECT_EQ(process.launchArguments(), (std::vector<std::string>{"x", "-y", "--", "a b.zip"}));
    const auto outcome = process.run({}, {});
    EXPECT_EQ(outcome, (SevenZipProcess::Outcome{0, "args: x -y -- a b.zip\n", 0, ""}));
    const auto lines = test::simulatedHost().log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, host::LogLevel::error);
    EXPECT_EQ(lines[0].category, "extract");
    EXPECT_EQ(lines[0].message, "sandbox-exec is missing; 7-Zip runs without its sandbox");
}

TEST_F(SevenZipProcessTest, ConfinesTheHelperWhereASandboxLauncherExists) {
    const auto helper = fakeHelper("exit 0");
    test::simulatedHost().childProcesses.setExecutable("/usr/bin/sandbox-exec", true);
    SevenZipProcess process({"x", "--", "/a.zip"}, {"/a.zip"}, std::string("/o"));
    EXPECT_EQ(process.executable(), "/usr/bin/sandbox-exec");
    const std::vector<std::string> expected{
        "-p",
        SevenZip::sandboxProfile(helper.string(), {"/a.zip"}, std::string("/o")),
        helper.string(),
        "x",
        "--",
        "/a.zip"};
    EXPECT_EQ(process.launchArguments(), expected);
    EXPECT_TRUE(test::simulatedHost().log.lines().empty());
}

TEST_F(SevenZipProcessTest, AnswersEachNewPromptOnceAndReadsProgressFromStandardOutput) {
    // The shell's own printf writes line by line; the external one writes both prompts at once.
    fakeHelper(R"(/usr/bin/printf 'Enter password:\nEnter password:\n' >&2
read first
printf ' 40%% 1 - a.txt' ; printf '\bEnter password:' >&2
read second
printf "got [$first] [$second]\n" >&2
printf '\b\b\b\b 90%%'
exit 0)");
    std::vector<SevenZipProgress> reports;
    std::mutex mutex;
    int requests = 0;
    SevenZipProcess process({"x"}, {}, std::nullopt);
    const auto outcome = process.run(
        [&](const SevenZipProgress& value) {
            std::lock_guard lock(mutex);
            reports.push_back(value);
        },
        [&](const SevenZipProcess::Reply& reply) { reply(++requests == 1 ? "first pass" : "sécond"); });
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.passwordPrompts, 3u);
    EXPECT_NE(outcome.errors.find("got [first pass] [sécond]"), std::string::npos) << outcome.errors;
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (SevenZipProgress{90, std::nullopt}));
}

TEST_F(SevenZipProcessTest, WithAGivenStandardOutputProgressComesFromStandardError) {
    fakeHelper("printf ' 40%%' >&2; printf ' 70%%'; exit 0");
    auto pipe = host::Pipe::make();
    std::vector<int> percents;
    SevenZipProcess process({"x"}, {}, std::nullopt, nullptr, pipe);
    process.run([&](const SevenZipProgress& value) { percents.push_back(value.percent); }, {});
    EXPECT_EQ(percents, std::vector<int>{40});
    char buffer[16] = {};
    EXPECT_EQ(pipe->read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), " 70%");
}

TEST_F(SevenZipProcessTest, ADeclinedOrMissingPasswordStopsTheRun) {
    fakeHelper("printf 'Enter password:' >&2; sleep 30 < /dev/null && echo late >&2");
    SevenZipProcess declined({"x"}, {}, std::nullopt);
    EXPECT_THROW(declined.run({}, [](const SevenZipProcess::Reply& reply) { reply(std::nullopt); }),
                 SevenZipProcess::Cancelled);
    SevenZipProcess unasked({"x"}, {}, std::nullopt);
    EXPECT_THROW(unasked.run({}, {}), SevenZipProcess::Cancelled);
}

TEST_F(SevenZipProcessTest, APasswordWithALineBreakIsRefusedNotCut) {
    fakeHelper("printf 'Enter password:' >&2; read answer; echo \"used [$answer]\" >&2; sleep 30");
    SevenZipProcess process({"x"}, {}, std::nullopt);
    EXPECT_THROW(process.run({}, [](const SevenZipProcess::Reply& reply) { reply("first\nsecond"); }),
                 SevenZipProcess::UnusablePassword);
}

TEST_F(SevenZipProcessTest, AHelperThatIgnoresTerminationIsKilledTwoSecondsLater) {
    // With no password source the prompt stops the run; the helper (and the sleep it started)
    // ignore SIGTERM, so only the kill ends them. The run sits on this thread, the main queue is
    // never run: the kill must not wait for it.
    fakeHelper("trap '' TERM; printf 'Enter password:' >&2; exec 0<&-; sleep 30");
    SevenZipProcess process({"x"}, {}, std::nullopt);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(process.run({}, {}), SevenZipProcess::Cancelled);
    // Not before the helper had its two seconds to end by itself.
    EXPECT_GE(std::chrono::steady_clock::now() - started,
              std::chrono::duration<double>(SevenZipProcess::killDelay));
    EXPECT_EQ(test::simulatedHost().mainQueue.pendingCount(), 0u);
}

TEST_F(SevenZipProcessTest, AStopAfterTheHelperEndedStillCancels) {
    fakeHelper("printf ' 50%%'; exit 0");
    std::stop_source cancel;
    SevenZipProcess process({"x"}, {}, std::nullopt);
    EXPECT_THROW(process.run([&](const SevenZipProgress&) { cancel.request_stop(); }, {}, cancel.get_token()),
                 SevenZipProcess::Cancelled);
}

TEST_F(SevenZipProcessTest, ReturnsStatusAndRepairedErrorText) {
    fakeHelper("printf 'bad \\377 byte' >&2; exit 2");
    SevenZipProcess process({"x"}, {}, std::nullopt);
    EXPECT_EQ(process.run({}, {}), (SevenZipProcess::Outcome{2, "bad \uFFFD byte", 0, ""}));
}

TEST_F(SevenZipProcessTest, KeepsTheNewestErrorTextAndEveryRefusedLink) {
    // Several megabytes of standard error: a refused link first, then a long comment, then the
    // messages that decide the outcome.
    fakeHelper(R"(printf 'ERROR: Dangerous link path was ignored : early : ../../x\n' >&2
head -c 3000000 /dev/zero | tr '\0' 'A' >&2
printf '\nERROR: CRC Failed : a.txt\n' >&2
exit 2)");
    SevenZipProcess process({"x"}, {}, std::nullopt);
    const auto outcome = process.run({}, {});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.errors, "ERROR: CRC Failed : a.txt\n");
    EXPECT_EQ(outcome.refusedLinks, "ERROR: Dangerous link path was ignored : early : ../../x\n");
    EXPECT_EQ(outcome.passwordPrompts, 0u);
}

TEST_F(SevenZipProcessTest, ALaunchFailureIsThrown) {
    test::simulatedHost().childProcesses.placeExecutable("7zz", folder.file("missing-7zz"));
    SevenZipProcess process({"x"}, {}, std::nullopt);
    EXPECT_THROW(process.run({}, {}), std::system_error);
}

} // namespace
