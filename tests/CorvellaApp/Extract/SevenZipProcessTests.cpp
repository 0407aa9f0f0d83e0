#include "CorvellaApp/Extract/SevenZipProcess.h"

#include "Host/Simulated/SimulatedChildProcesses.h"
#include "tests/support/SevenZipProgram.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace corvella;

namespace {

using Run = ExtractExpected<SevenZipProcess::Outcome>;

// What a run that should come to its end gave; the test fails otherwise.
SevenZipProcess::Outcome ended(Run run) {
    if (run)
        return std::move(*run);
    ADD_FAILURE() << "the run failed: " << static_cast<int>(run.kind()) << " " << run.text();
    return {};
}

// Why a run did not come to its end; none when it did.
std::optional<ExtractFailure> failureOf(const Run& run) {
    if (run)
        return std::nullopt;
    return run.failure();
}

std::optional<ExtractFailure::Kind> failureKind(const Run& run) {
    if (run)
        return std::nullopt;
    return run.kind();
}

// Takes every descriptor this process may still open, for as long as it lives: the limit is lowered
// to just above what is open now, and the rest is filled.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp() {
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 8;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
             fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
            held_.push_back(fd);
    }
    ~DescriptorsUsedUp() {
        for (const int fd : held_)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

private:
    rlimit saved_{};
    std::vector<int> held_;
};

class SevenZipProcessTest : public ::testing::Test {
protected:
    // The runner's own behaviour is tested unconfined; confinement has its own tests below.
    SevenZipProcessTest() { test::simulatedHost().childProcesses.placeExecutable("bwrap", std::nullopt); }

    // Installs a shell script as the program that the runner finds under `name`.
    std::filesystem::path fakeProgram(const std::string& name, const std::string& body) {
        const auto path = folder.file(name);
        std::ofstream(path) << "#!/bin/bash\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        test::simulatedHost().childProcesses.placeExecutable(name, path);
        return path;
    }
    std::filesystem::path fakeHelper(const std::string& body) { return fakeProgram("7zz", body); }

    test::TemporaryDirectory folder;
};

TEST_F(SevenZipProcessTest, RunsTheHelperUnconfinedWithoutBubblewrap) {
    const auto helper = fakeHelper("echo \"args: $*\" >&2; exit 0");
    SevenZipProcess process(test::extractServices(), {"x", "-y", "--", "a b.zip"}, {"/r"}, std::string("/w"));
    EXPECT_EQ(process.executable(), helper);
    EXPECT_EQ(process.launchArguments(), (std::vector<std::string>{"x", "-y", "--", "a b.zip"}));
    const auto outcome = ended(process.run({}, {}));
    EXPECT_EQ(outcome, (SevenZipProcess::Outcome{0, "args: x -y -- a b.zip\n", 0, ""}));
    const auto lines = test::simulatedHost().log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, host::LogLevel::error);
    EXPECT_EQ(lines[0].category, "extract");
    EXPECT_EQ(lines[0].message, "bubblewrap is missing; 7-Zip runs unconfined");
}

TEST_F(SevenZipProcessTest, ConfinesTheHelperWhereBubblewrapCanMakeItsNamespaces) {
    const auto helper = fakeHelper("exit 0");
    const auto launcher = fakeProgram("bwrap", "exit 0");
    SevenZipProcess process(test::extractServices(), {"x", "--", "/a.zip"}, {"/a.zip"}, std::string("/o"));
    EXPECT_EQ(process.executable(), launcher);
    // The system and the helper's folder read-only, then the archive, then the writable folder;
    // the helper runs once its start gate lets it go.
    const auto& arguments = process.launchArguments();
    const std::vector<std::string> binds{"--ro-bind", helper.parent_path().string(), helper.parent_path().string(),
                                         "--ro-bind", "/a.zip", "/a.zip", "--bind", "/o", "/o", "--remount-ro", "/",
                                         "/bin/sh", "-c"};
    const std::vector<std::string> tail{"sh", helper.string(), "x", "--", "/a.zip"};
    ASSERT_GT(arguments.size(), binds.size() + 1 + tail.size());
    EXPECT_EQ(std::vector<std::string>(arguments.end() - static_cast<std::ptrdiff_t>(tail.size()), arguments.end()),
              tail);
    const auto script = arguments.end() - static_cast<std::ptrdiff_t>(tail.size()) - 1;
    EXPECT_EQ(std::vector<std::string>(script - static_cast<std::ptrdiff_t>(binds.size()), script), binds);
    EXPECT_TRUE(script->ends_with("&& exec \"$@\"")) << *script;
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--unshare-all"), arguments.end());
    EXPECT_TRUE(test::simulatedHost().log.lines().empty());
}

TEST_F(SevenZipProcessTest, RunsUnconfinedWhereBubblewrapCannotMakeItsNamespaces) {
    const auto helper = fakeHelper("exit 0");
    fakeProgram("bwrap", "echo 'bwrap: No permissions to creating new namespace' >&2; exit 1");
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    EXPECT_EQ(process.executable(), helper);
    const auto lines = test::simulatedHost().log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "bubblewrap cannot confine 7-Zip here; 7-Zip runs unconfined");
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
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    const auto outcome = ended(process.run(
        [&](const SevenZipProgress& value) {
            std::lock_guard lock(mutex);
            reports.push_back(value);
        },
        [&](const SevenZipProcess::Reply& reply) { reply(++requests == 1 ? "first pass" : "sécond"); }));
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.passwordPrompts, 3u);
    EXPECT_NE(outcome.errors.find("got [first pass] [sécond]"), std::string::npos) << outcome.errors;
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (SevenZipProgress{90, std::nullopt}));
}

TEST_F(SevenZipProcessTest, WithAGivenStandardOutputProgressComesFromStandardError) {
    fakeHelper("printf ' 40%%' >&2; printf ' 70%%'; exit 0");
    auto pipe = host::Pipe::make().value();
    std::vector<int> percents;
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt, nullptr, pipe);
    ended(process.run([&](const SevenZipProgress& value) { percents.push_back(value.percent); }, {}));
    EXPECT_EQ(percents, std::vector<int>{40});
    char buffer[16] = {};
    EXPECT_EQ(pipe->read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), " 70%");
}

TEST_F(SevenZipProcessTest, ADeclinedOrMissingPasswordStopsTheRun) {
    fakeHelper("printf 'Enter password:' >&2; sleep 30 < /dev/null && echo late >&2");
    SevenZipProcess declined(test::extractServices(), {"x"}, {}, std::nullopt);
    EXPECT_EQ(failureKind(declined.run({}, [](const SevenZipProcess::Reply& reply) { reply(std::nullopt); })),
              ExtractFailure::Kind::cancelled);
    SevenZipProcess unasked(test::extractServices(), {"x"}, {}, std::nullopt);
    EXPECT_EQ(failureKind(unasked.run({}, {})), ExtractFailure::Kind::cancelled);
}

TEST_F(SevenZipProcessTest, APasswordWithALineBreakIsRefusedNotCut) {
    fakeHelper("printf 'Enter password:' >&2; read answer; echo \"used [$answer]\" >&2; sleep 30");
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    EXPECT_EQ(failureOf(process.run({}, [](const SevenZipProcess::Reply& reply) { reply("first\nsecond"); })),
              ExtractFailure::other(std::string(SevenZipProcess::unusablePassword)));
}

TEST_F(SevenZipProcessTest, AHelperThatIgnoresTerminationIsKilledTwoSecondsLater) {
    // With no password source the prompt stops the run; the helper (and the sleep it started)
    // ignore SIGTERM, so only the kill ends them. The run sits on this thread, the main queue is
    // never run: the kill must not wait for it.
    fakeHelper("trap '' TERM; printf 'Enter password:' >&2; exec 0<&-; sleep 30");
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureKind(process.run({}, {})), ExtractFailure::Kind::cancelled);
    // Not before the helper had its two seconds to end by itself.
    EXPECT_GE(std::chrono::steady_clock::now() - started,
              std::chrono::duration<double>(SevenZipProcess::killDelay));
    EXPECT_EQ(test::simulatedHost().mainQueue.pendingCount(), 0u);
}

// A kill does not give the helper its two seconds: where it fills the disk, nothing it would still
// do is worth the wait. It ends at once, with what it started in its group.
TEST_F(SevenZipProcessTest, AKillEndsTheHelperAndItsGroupWithoutTheGrace) {
    fakeHelper("trap '' TERM; (exec sleep 30) & printf ' 50%%'; exec sleep 30");
    std::stop_source kill;
    std::chrono::steady_clock::time_point asked;
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    const auto progress = [&](const SevenZipProgress&) {
        if (!kill.stop_requested()) {
            asked = std::chrono::steady_clock::now();
            kill.request_stop();
        }
    };
    EXPECT_EQ(failureKind(process.run(progress, {}, {}, kill.get_token())), ExtractFailure::Kind::cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - asked,
              std::chrono::duration<double>(SevenZipProcess::killDelay));
}

// Stopped while it sets up, bubblewrap dies of the terminate request but can leave its sandbox's
// first process behind, in its group, deaf to the request and holding the output pipes. The
// helper here does the same: it leaves a process that ignores SIGTERM in its group, then dies of
// the request itself. The run must still end, at once, and take that process with it.
TEST_F(SevenZipProcessTest, AStopEndsWhatTheHelperLeftInItsGroupEvenWhenTheHelperEndedAtOnce) {
    const auto leftBehind = folder.file("left-behind.pid");
    fakeHelper("(trap '' TERM; echo $BASHPID > '" + leftBehind.string() +
               "'; exec sleep 600) &\n"
               "while [ ! -s '" + leftBehind.string() + "' ]; do sleep 0.01; done\n"
               "printf ' 50%%'; exec sleep 600");
    std::stop_source cancel;
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    auto run = std::async(std::launch::async, [&] {
        return process.run([&](const SevenZipProgress&) { cancel.request_stop(); }, {}, cancel.get_token());
    });
    const bool ended = run.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    pid_t left = 0;
    std::ifstream(leftBehind) >> left;
    ASSERT_GT(left, 0);
    if (!ended)
        ::kill(left, SIGKILL);
    ASSERT_TRUE(ended) << "the run waited for a process its stop left running";
    EXPECT_EQ(failureKind(run.get()), ExtractFailure::Kind::cancelled);
    // Gone, or ended and waiting to be collected by whoever took it over.
    std::ifstream stat("/proc/" + std::to_string(left) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    EXPECT_TRUE(!stat || state == "Z") << "the process left in the helper's group still runs";
}

TEST_F(SevenZipProcessTest, AStopAfterTheHelperEndedStillCancels) {
    fakeHelper("printf ' 50%%'; exit 0");
    std::stop_source cancel;
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    EXPECT_EQ(failureKind(process.run([&](const SevenZipProgress&) { cancel.request_stop(); }, {},
                                      cancel.get_token())),
              ExtractFailure::Kind::cancelled);
}

TEST_F(SevenZipProcessTest, ReturnsStatusAndRepairedErrorText) {
    fakeHelper("printf 'bad \\377 byte' >&2; exit 2");
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    EXPECT_EQ(ended(process.run({}, {})), (SevenZipProcess::Outcome{2, "bad \uFFFD byte", 0, ""}));
}

TEST_F(SevenZipProcessTest, KeepsTheNewestErrorTextAndEveryRefusedLink) {
    // Several megabytes of standard error: a refused link first, then a long comment, then the
    // messages that decide the outcome.
    fakeHelper(R"(printf 'ERROR: Dangerous link path was ignored : early : ../../x\n' >&2
head -c 3000000 /dev/zero | tr '\0' 'A' >&2
printf '\nERROR: CRC Failed : a.txt\n' >&2
exit 2)");
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    const auto outcome = ended(process.run({}, {}));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.errors, "ERROR: CRC Failed : a.txt\n");
    EXPECT_EQ(outcome.refusedLinks, "ERROR: Dangerous link path was ignored : early : ../../x\n");
    EXPECT_EQ(outcome.passwordPrompts, 0u);
}

TEST_F(SevenZipProcessTest, ALaunchFailureFailsTheRun) {
    test::simulatedHost().childProcesses.placeExecutable("7zz", folder.file("missing-7zz"));
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    EXPECT_EQ(failureKind(process.run({}, {})), ExtractFailure::Kind::other);
}

// With no descriptor left for its own pipes the runner is still made, and its run fails with the
// system's words instead of throwing: nothing is started, and a pipe it was given to write into
// loses this run's end all the same, so whoever reads it is not left waiting.
TEST_F(SevenZipProcessTest, WithNoDescriptorLeftForItsPipesTheRunFailsWithTheSystemsWords) {
    fakeHelper("exit 0");
    const auto given = host::Pipe::make().value();
    const std::size_t launches = test::simulatedHost().childProcesses.launches().size();
    // Made once with descriptors to spare first: the sanitizers check each dynamic type they meet
    // once, through a pipe of their own, and so need none for the same calls below.
    SevenZipProcess(test::extractServices(), {"x"}, {}, std::nullopt, nullptr, given);
    std::optional<SevenZipProcess> process;
    {
        const DescriptorsUsedUp full;
        process.emplace(test::extractServices(), std::vector<std::string>{"x"}, std::vector<std::string>{},
                        std::nullopt, nullptr, given);
    }
    const auto run = process->run({}, {});
    EXPECT_EQ(failureOf(run),
              ExtractFailure::other("pipe: " + std::error_code(EMFILE, std::generic_category()).message()));
    EXPECT_EQ(test::simulatedHost().childProcesses.launches().size(), launches) << "a program was started";
    pollfd end{given->readEnd(), POLLIN, 0};
    ASSERT_EQ(::poll(&end, 1, 5000), 1) << "the given pipe's writing end stayed open";
    EXPECT_TRUE(end.revents & POLLHUP) << "the given pipe's writing end stayed open";
}

} // namespace

namespace {

// The real 7-Zip under the real bubblewrap. 7-Zip writes an entry "dir/evil.txt" through a link
// "dir" that already stands in its output folder (as one made by an earlier entry would): run
// unconfined it lands outside; confined, the write is refused and nothing appears outside.
TEST(SevenZipConfinementTest, AConfinedRunCannotWriteOutsideItsStagingFolderThroughALink) {
    test::TemporaryDirectory folder;
    namespace fs = std::filesystem;
    const fs::path archive = folder.file("evil.zip");
    ASSERT_EQ(std::system(("python3 -c \"import zipfile; z = zipfile.ZipFile('" + archive.native() +
                           "', 'w'); z.writestr('dir/evil.txt', 'escaped'); z.close()\"")
                              .c_str()),
              0);
    const fs::path outside = folder.file("outside");
    const auto runInto = [&](const fs::path& staging) {
        fs::create_directories(staging);
        fs::create_directory_symlink(outside, staging / "dir");
        SevenZipProcess process(test::extractServices(),
                                SevenZip::extractArguments("zip", archive.native(), staging.native(), 1),
                                {archive.native()}, staging.native());
        return std::pair{process.executable(), ended(process.run({}, {})).status};
    };
    fs::create_directories(outside);

    test::simulatedHost().childProcesses.placeExecutable("bwrap", std::nullopt);
    const auto [plain, plainStatus] = runInto(folder.file("plain"));
    EXPECT_EQ(plain.filename(), test::sevenZipProgram().value_or("7zz").filename());
    ASSERT_TRUE(fs::exists(outside / "evil.txt")) << "unconfined, 7-Zip follows the link";
    fs::remove(outside / "evil.txt");

    test::simulatedHost().childProcesses.placeExecutable("bwrap", "/usr/bin/bwrap");
    const auto [confined, confinedStatus] = runInto(folder.file("confined"));
    if (confined.filename() != "bwrap")
        GTEST_SKIP() << "bubblewrap cannot confine 7-Zip on this machine";
    EXPECT_NE(confinedStatus, 0);
    EXPECT_FALSE(fs::exists(outside / "evil.txt"));
    EXPECT_TRUE(fs::is_empty(outside));
}

// A 7-Zip kept outside the system's folders (a copy in a folder of its own) is given its folder
// read-only: it still extracts into its staging folder, and still cannot write through a link.
TEST(SevenZipConfinementTest, AHelperOutsideTheSystemRunsConfinedFromItsOwnFolder) {
    test::TemporaryDirectory folder;
    namespace fs = std::filesystem;
    const auto installed = test::sevenZipProgram();
    if (!fs::exists("/usr/bin/bwrap") || !installed)
        GTEST_SKIP() << "bubblewrap or 7-Zip is not installed";
    const fs::path own = folder.file("tools");
    fs::create_directories(own);
    fs::copy_file(*installed, own / "7zz");
    test::simulatedHost().childProcesses.placeExecutable("7zz", own / "7zz");
    test::simulatedHost().childProcesses.placeExecutable("bwrap", "/usr/bin/bwrap");
    const fs::path archive = folder.file("evil.zip");
    ASSERT_EQ(std::system(("python3 -c \"import zipfile; z = zipfile.ZipFile('" + archive.native() +
                           "', 'w'); z.writestr('a/b.txt', 'hello'); z.writestr('dir/evil.txt', 'escaped'); "
                           "z.close()\"")
                              .c_str()),
              0);
    const fs::path outside = folder.file("outside");
    fs::create_directories(outside);
    const fs::path staging = folder.file(".Corvella-staging");
    fs::create_directories(staging);
    fs::create_directory_symlink(outside, staging / "dir");
    SevenZipProcess process(test::extractServices(),
                            SevenZip::extractArguments("zip", archive.native(), staging.native(), 1),
                            {archive.native()}, staging.native());
    if (process.executable().filename() != "bwrap")
        GTEST_SKIP() << "bubblewrap cannot confine 7-Zip on this machine";
    const auto& arguments = process.launchArguments();
    const std::vector<std::string> bindsItsFolder{"--ro-bind", own.string(), own.string()};
    EXPECT_NE(std::search(arguments.begin(), arguments.end(), bindsItsFolder.begin(), bindsItsFolder.end()),
              arguments.end());
    const auto outcome = ended(process.run({}, {}));
    EXPECT_NE(outcome.status, 0) << "the write through the link fails";
    std::ifstream file(staging / "a/b.txt");
    std::string text;
    std::getline(file, text);
    EXPECT_EQ(text, "hello") << outcome.errors;
    EXPECT_TRUE(fs::is_empty(outside));
    fs::remove(own / "7zz");
    EXPECT_TRUE(fs::is_empty(own)) << "nothing was written beside the helper";
}

// The confined program is the first process of its sandbox, which a terminate request from outside
// never reaches; a stop still ends the run at once, through bubblewrap's own end, not two seconds
// later through the kill.
TEST(SevenZipConfinementTest, AStopEndsAConfinedRunAtOnceWhateverTheProgramIgnores) {
    test::TemporaryDirectory folder;
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/bwrap") || !fs::exists("/bin/bash"))
        GTEST_SKIP() << "bubblewrap or bash is not installed";
    const fs::path own = folder.file("tools");
    fs::create_directories(own);
    std::ofstream(own / "7zz") << "#!/bin/bash\ntrap '' TERM; printf ' 50%%'; exec sleep 600\n";
    fs::permissions(own / "7zz", fs::perms::owner_all);
    test::simulatedHost().childProcesses.placeExecutable("7zz", own / "7zz");
    test::simulatedHost().childProcesses.placeExecutable("bwrap", "/usr/bin/bwrap");
    SevenZipProcess process(test::extractServices(), {"x"}, {}, std::nullopt);
    if (process.executable().filename() != "bwrap")
        GTEST_SKIP() << "bubblewrap cannot confine a program on this machine";
    std::stop_source cancel;
    std::chrono::steady_clock::time_point asked;
    const auto progress = [&](const SevenZipProgress&) {
        if (!cancel.stop_requested()) {
            asked = std::chrono::steady_clock::now();
            cancel.request_stop();
        }
    };
    auto run = std::async(std::launch::async, [&] { return process.run(progress, {}, cancel.get_token()); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(failureKind(run.get()), ExtractFailure::Kind::cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - asked,
              std::chrono::duration<double>(SevenZipProcess::killDelay));
}

// A confined run still extracts: it reads the archive and writes its staging folder.
TEST(SevenZipConfinementTest, AConfinedRunExtractsIntoItsStagingFolder) {
    test::TemporaryDirectory folder;
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/bwrap"))
        GTEST_SKIP() << "bubblewrap is not installed";
    test::simulatedHost().childProcesses.placeExecutable("bwrap", "/usr/bin/bwrap");
    const fs::path archive = folder.file("ok.zip");
    ASSERT_EQ(std::system(("python3 -c \"import zipfile; z = zipfile.ZipFile('" + archive.native() +
                           "', 'w'); z.writestr('a/b.txt', 'hello'); z.close()\"")
                              .c_str()),
              0);
    const fs::path staging = folder.file(".Corvella-staging");
    fs::create_directories(staging);
    SevenZipProcess process(test::extractServices(),
                            SevenZip::extractArguments("zip", archive.native(), staging.native(), 1),
                            {archive.native()}, staging.native());
    if (process.executable().filename() != "bwrap")
        GTEST_SKIP() << "bubblewrap cannot confine 7-Zip on this machine";
    EXPECT_EQ(ended(process.run({}, {})).status, 0);
    std::ifstream file(staging / "a/b.txt");
    std::string text;
    std::getline(file, text);
    EXPECT_EQ(text, "hello");
}

} // namespace

namespace corvella {
namespace {

// The check of whether bubblewrap can confine runs on a thread of its own through the child
// processes that asked for it: however soon they end after asking, it never runs on without them
// (the sanitizers report a use of ended child processes). Each round asks through a launcher of
// its own, so each starts a check of its own.
TEST(SevenZipConfinementTest, TheCheckNeverOutlivesTheChildProcessesThatAskedForIt) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/bwrap"))
        GTEST_SKIP() << "bubblewrap is not installed";
    test::TemporaryDirectory folder;
    for (int round = 0; round < 5; ++round) {
        const fs::path launcher = folder.file("bwrap-" + std::to_string(round));
        fs::create_symlink("/usr/bin/bwrap", launcher);
        auto processes = std::make_unique<host::SimulatedChildProcesses>();
        processes->placeExecutable("bwrap", launcher);
        processes->prepareConfinement();
        processes.reset();
    }
    // A check that was answered stays the answer of those that asked for it.
    host::SimulatedChildProcesses processes;
    processes.placeExecutable("bwrap", "/usr/bin/bwrap");
    processes.prepareConfinement();
    const auto first = processes.confined("/usr/bin/true", {}, {});
    const auto again = processes.confined("/usr/bin/true", {}, {});
    EXPECT_EQ(first.ok(), again.ok());
}

} // namespace
} // namespace corvella
