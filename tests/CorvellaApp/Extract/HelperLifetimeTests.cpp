// The helpers of an extraction end with the program: a program killed at any step of an
// extraction leaves neither bubblewrap nor 7-Zip nor bsdtar running.
#include "Host/Linux/Processes/LinuxChildProcesses.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <signal.h>
#include <thread>

namespace corvella {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The processes whose environment holds `mark` (every helper inherits it), with their command
// lines; ended processes not yet collected hold no environment.
std::vector<std::string> marked(const std::string& mark) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().native();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string environment = readAll(entry.path() / "environ");
        std::size_t at = 0;
        while (at < environment.size()) {
            const std::size_t end = std::min(environment.find('\0', at), environment.size());
            if (std::string_view(environment).substr(at, end - at) == mark) {
                std::string command = readAll(entry.path() / "cmdline");
                std::replace(command.begin(), command.end(), '\0', ' ');
                found.push_back(name + ": " + command);
                break;
            }
            at = end + 1;
        }
    }
    return found;
}

// A sandbox's first process still in bubblewrap's own setup: its command line is still
// bubblewrap's, but it stands in the sandbox's process namespace (bubblewrap's outer process stays
// in ours, and must end with the program).
bool asleepInSandboxSetup(const std::string& process) {
    const std::string pid = process.substr(0, process.find(':'));
    const std::string command = process.substr(process.find(": ") + 2);
    std::error_code error;
    const auto theirs = fs::read_symlink("/proc/" + pid + "/ns/pid", error);
    const auto ours = fs::read_symlink("/proc/self/ns/pid", error);
    return !error && theirs != ours && fs::path(command.substr(0, command.find(' '))).filename() == "bwrap";
}

// True once no marked process is left but sandboxes asleep in their setup (in `asleep`); false
// when others outlive `seconds`.
bool noneLeft(const std::string& mark, std::vector<std::string>& left, std::vector<std::string>& asleep,
              int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const auto running = [&] {
        left = marked(mark);
        asleep.clear();
        std::erase_if(left, [&](const std::string& process) {
            if (!asleepInSandboxSetup(process))
                return false;
            asleep.push_back(process);
            return true;
        });
        return !left.empty();
    };
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class HelperLifetimeTest : public ::testing::Test {
protected:
    HelperLifetimeTest() {
        fs::create_directories(archives);
        fs::create_directories(home);
        fs::create_directories(standIns);
        // A 7-Zip that takes its time and hears no signal but KILL: it ends only if something
        // ends it.
        std::ofstream(standIns / "7zz") << "#!/bin/sh\ntrap '' HUP INT PIPE TERM\nexec sleep 600\n";
        fs::permissions(standIns / "7zz", fs::perms::owner_all);
        write(source / "docs" / "a.txt", "a");
        write(source / "b.txt", "b");
        shell("cd '" + source.native() + "' && python3 -c \"import zipfile, sys; z = zipfile.ZipFile('" +
              (archives / "pack.zip").native() +
              "', 'w'); [z.write(p) for p in ('docs/a.txt', 'b.txt')]; z.close()\"");
        shell("cd '" + source.native() + "' && tar -czf '" + (archives / "pack.tar.gz").native() + "' docs b.txt");
    }

    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static void shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

    struct Run {
        std::vector<std::string> lines;
        bool stopped = false; // the program reached the step and was killed there
    };

    // Runs the program on `archive` until it has started its `step`-th helper, kills it there with
    // SIGKILL, and collects it. With the stand-in 7-Zip, which never ends, a program that starts the
    // stand-in before that step is killed there instead and the run counts as ended.
    Run runUntil(const fs::path& archive, int step, bool unconfined, bool standIn, const std::string& mark) {
        host::LinuxChildProcesses processes;
        auto pipe = host::Pipe::make();
        EXPECT_TRUE(pipe);
        if (!pipe)
            return {};
        const char* path = std::getenv("PATH");
        std::vector<std::string> arguments{archive.native(), std::to_string(step)};
        if (unconfined)
            arguments.push_back("--unconfined");
        host::ProcessLaunch launch{CORVELLA_EXTRACT_UNTIL_KILLED, arguments, -1, (*pipe)->writeEnd(), -1, true};
        launch.environment = {mark,
                              "PATH=" + (standIn ? standIns.native() + ":" : std::string()) +
                                  (path ? path : "/usr/bin:/bin"),
                              "HOME=" + home.native(),
                              "XDG_CONFIG_HOME=" + (home / ".config").native(),
                              "XDG_DATA_HOME=" + (home / ".local/share").native(),
                              "XDG_CACHE_HOME=" + (home / ".cache").native(),
                              "XDG_RUNTIME_DIR=" + home.native(),
                              "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").native()};
        auto started = processes.start(launch);
        (*pipe)->closeWrite();
        EXPECT_TRUE(started) << started.text();
        if (!started)
            return {};
        Run run;
        std::string text;
        std::array<char, 4096> buffer;
        const std::string wanted = "started " + std::to_string(step) + " ";
        bool waitingOnStandIn = false;
        while (!run.stopped && !waitingOnStandIn) {
            const auto count = (*pipe)->read(buffer.data(), buffer.size());
            if (count <= 0)
                break;
            text.append(buffer.data(), static_cast<std::size_t>(count));
            std::size_t end;
            while ((end = text.find('\n')) != std::string::npos) {
                run.lines.push_back(text.substr(0, end));
                text.erase(0, end + 1);
                const std::string& line = run.lines.back();
                if (line.starts_with(wanted)) {
                    ::kill((*started)->pid(), SIGKILL);
                    run.stopped = true;
                } else if (standIn && line.starts_with("started ") && line.ends_with("7zz")) {
                    // The stand-in never ends, so no later helper starts: killed while it runs,
                    // this is the extraction's last step.
                    ::kill((*started)->pid(), SIGKILL);
                    waitingOnStandIn = true;
                    break;
                }
            }
        }
        (*started)->waitForExit();
        return run;
    }

    test::TemporaryDirectory folder;
    fs::path archives = folder.path() / "archives";
    fs::path source = folder.path() / "source";
    fs::path home = folder.path() / "home";
    fs::path standIns = folder.path() / "stand-ins";
};

// Killed while bubblewrap sets up a sandbox (the extraction starts two helpers at once for a
// compressed tar), the program can leave that sandbox's first process behind, asleep in
// bubblewrap's setup for good: it runs nothing, and nothing of the extraction. Those are told apart
// from helpers by their state and command line and counted apart.
TEST_F(HelperLifetimeTest, NoHelperOutlivesAProgramKilledAtAnyStepOfAnExtraction) {
    const struct {
        const char* archive;
        bool standIn;
    } cases[] = {
        {"pack.zip", false},
        {"pack.tar.gz", false},
        // A 7-Zip that would run on for ten minutes, however its pipes end.
        {"pack.zip", true},
        {"pack.tar.gz", true},
    };
    for (const bool unconfined : {false, true}) {
        for (const auto& test : cases) {
            bool ended = false;
            for (int step = 1; !ended; ++step) {
                const std::string mark =
                    "CORVELLA_TEST_HELPER_MARK=" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
                const Run run = runUntil(archives / test.archive, step, unconfined, test.standIn, mark);
                SCOPED_TRACE(std::string(test.archive) + (test.standIn ? " with a 7-Zip that waits" : "") +
                             (unconfined ? ", unconfined" : ", confined where bubblewrap can") + ", killed after helper " +
                             std::to_string(step) + ": " + ::testing::PrintToString(run.lines));
                std::vector<std::string> left;
                std::vector<std::string> asleep;
                EXPECT_TRUE(noneLeft(mark, left, asleep, 20)) << ::testing::PrintToString(left);
                if (!asleep.empty())
                    std::cout << "left asleep in bubblewrap's setup: " << ::testing::PrintToString(asleep) << '\n';
                // Whatever outlived the program is ended here, so that one failure does not
                // outlast the test.
                for (const auto* processes : {&left, &asleep})
                    for (const std::string& process : *processes)
                        ::kill(std::atoi(process.c_str()), SIGKILL);
                ended = !run.stopped;
                if (step > 8) {
                    ADD_FAILURE() << "the extraction never ended";
                    break;
                }
            }
        }
    }
}

} // namespace
} // namespace corvella
