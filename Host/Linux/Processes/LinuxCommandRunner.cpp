/*
 * Runs a command to its end and hands back what it wrote to standard output, or nothing when it
 * could not start, failed, ran out of time or wrote too much. The calling thread does all the
 * work: it alternates between checking whether the child has ended and reading the pipe in short
 * waits, so neither a silent child nor a full pipe stalls it. Once the child has ended, a bounded
 * drain collects what the pipe still holds. A child that overstays gets SIGTERM and then SIGKILL,
 * both sent to its whole process group.
 */
#include "Host/Linux/Processes/LinuxCommandRunner.h"

#include "Host/Linux/Processes/SpawnedEnvironment.h"
#include "Host/OwnedDescriptor.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace corvella::host {

namespace {

using Clock = std::chrono::steady_clock;

// Reads what is there within `milliseconds`; false at the end of the output or on an error.
bool readSome(int fd, std::string& into, int milliseconds) {
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, std::max(milliseconds, 0));
    if (ready < 0)
        return errno == EINTR;
    // A timeout still counts the pipe as open, so the caller simply asks again.
    if (ready == 0)
        return true;
    char buffer[65536];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0)
        return errno == EINTR || errno == EAGAIN;
    if (count == 0)
        return false;
    into.append(buffer, static_cast<std::size_t>(count));
    return true;
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 100));
}

// The exit status once the child has ended; nothing while it runs.
std::optional<int> reaped(pid_t pid) {
    int status = 0;
    // The status can be collected only once, so callers stop asking as soon as they have it.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid)
        return status;
    return std::nullopt;
}

} // namespace

LinuxCommandRunner::LinuxCommandRunner(double gracePeriodSeconds, double drainSeconds)
    : gracePeriod_(gracePeriodSeconds), drain_(drainSeconds) {}

std::optional<std::string> LinuxCommandRunner::run(const Command& command) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    OwnedDescriptor readEnd(ends[0]);
    OwnedDescriptor writeEnd(ends[1]);

    // The inherited environment with the command's own values over it.
    std::vector<std::string> environment = spawnedEnvironment(environ, command.environment);
    const std::vector<char*> envp = nullEnded(environment);

    std::vector<std::string> arguments{command.executable};
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    const std::vector<char*> argv = nullEnded(arguments);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The new session makes the child's pid its group id too, which the kill(-pid) calls below
    // rely on. Blocked and ignored signals would otherwise pass through exec, and an inherited
    // block could hold back SIGTERM.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, command.executable.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While the parent held its own copy of the write end, reading would never reach the end of
    // the output.
    writeEnd.reset();
    if (spawned != 0)
        return std::nullopt;

    std::string output;
    bool open = true;
    std::optional<int> status;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(command.timeoutSeconds));
    // The limit is inclusive and 0 means none: with 10, ten bytes pass and eleven fail. One read
    // may overshoot it by up to a buffer before this is checked.
    const auto withinLimit = [&] { return command.outputLimit == 0 || output.size() <= command.outputLimit; };
    while (!(status = reaped(pid)) && Clock::now() < deadline && withinLimit()) {
        // A pipe at its end polls as ready at once, so after that the loop sleeps instead of
        // spinning while the child runs on.
        if (open)
            open = readSome(readEnd.get(), output, millisecondsUntil(deadline));
        else
            ::usleep(10000);
    }
    if (status && !withinLimit()) {
        // Over the limit as it ended: what it left running leaves too.
        ::kill(-pid, SIGKILL);
        return std::nullopt;
    }
    if (!status) {
        // Out of time or over the limit: the child and everything it started leave, and the child
        // is reaped.
        ::kill(-pid, SIGTERM);
        const auto graceEnd =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gracePeriod_));
        while (!(status = reaped(pid)) && Clock::now() < graceEnd)
            ::usleep(10000);
        ::kill(-pid, SIGKILL);
        // The grace loop may already have reaped the child; only one that outlived it is still
        // waited for.
        if (!status) {
            int ignored = 0;
            ::waitpid(pid, &ignored, 0);
        }
        return std::nullopt;
    }
    // Whatever is left in the pipe; something the child left running may hold it open.
    const auto drainEnd =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(drain_));
    while (open && Clock::now() < drainEnd && withinLimit())
        open = readSome(readEnd.get(), output, millisecondsUntil(drainEnd));
    // A drain that ran out of time is no failure: the output read so far is returned. Too much
    // output is refused whole, not cut short.
    if (!withinLimit() || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    return output;
}

bool LinuxCommandRunner::exists(const std::string& path) const {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

bool LinuxCommandRunner::isExecutable(const std::string& path) const {
    struct stat status {};
    // Directories can carry execute permission as well, hence the test for a regular file.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace corvella::host
