#include "Host/Linux/Processes/LinuxChildProcesses.h"

#include "Host/FileFailure.h"
#include "Host/Linux/Processes/SpawnedEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <string_view>
#include <system_error>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace corvella::host {

namespace {

int openPidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

class LinuxChildProcess final : public ChildProcess {
public:
    LinuxChildProcess(pid_t pid, int pidfd, bool ownGroup) : pid_(pid), pidfd_(pidfd), ownGroup_(ownGroup) {}
    ~LinuxChildProcess() override {
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }

    int pid() const override { return pid_; }

    int waitForExit() override {
        // Wait without reaping first, so that signals sent meanwhile can still name the child's
        // process group: its identifiers stay taken until the child is reaped below.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(mutex_);
        if (status_)
            return *status_;
        int raw = 0;
        pid_t reaped;
        while ((reaped = ::waitpid(pid_, &raw, 0)) < 0 && errno == EINTR) {
        }
        status_ = reaped < 0         ? -1
                  : WIFEXITED(raw)   ? WEXITSTATUS(raw)
                  : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw)
                                     : -1;
        return *status_;
    }

    bool isRunning() const override {
        {
            std::lock_guard lock(mutex_);
            if (status_)
                return false;
        }
        if (pidfd_ < 0) {
            // Ended but not yet collected counts as ended.
            siginfo_t info{};
            return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == 0;
        }
        pollfd entry{pidfd_, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 0;
    }

    void terminate() override { send(SIGTERM); }
    void kill() override { send(SIGKILL); }

    bool waitForEnd(double seconds) override {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(seconds));
        while (isRunning()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            if (pidfd_ >= 0) {
                // The descriptor becomes readable when the child ends.
                pollfd entry{pidfd_, POLLIN, 0};
                const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 60'000)));
                if (ready < 0 && errno != EINTR)
                    return !isRunning();
            } else {
                // Without a process descriptor there is nothing to wait on: look again shortly.
                const timespec pause{0, static_cast<long>(std::min<long long>(left, 10)) * 1'000'000};
                ::nanosleep(&pause, nullptr);
            }
        }
        return true;
    }

private:
    // A child that leads its own session gets the signal for its whole group, so helpers it
    // started itself go with it and cannot hold its pipes open.
    void send(int signal) {
        std::lock_guard lock(mutex_);
        if (status_)
            return;
        if (ownGroup_)
            ::kill(-pid_, signal);
        if (pidfd_ >= 0)
            ::syscall(SYS_pidfd_send_signal, pidfd_, signal, nullptr, 0);
        else if (!ownGroup_)
            ::kill(pid_, signal);
    }

    pid_t pid_;
    int pidfd_;
    bool ownGroup_;
    mutable std::mutex mutex_;
    std::optional<int> status_;
};

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnActions() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnActions() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Starts a child that the kernel kills when its parent ends. posix_spawn has no say in the
// parent-death signal, so the child is forked and sets it itself before it runs the program;
// between fork and exec it calls only functions that are safe in a child of a threaded process.
// A parent that ended before the signal was set is seen by the child's changed parent.
Expected<pid_t, std::error_code> forkEndingWithParent(const ProcessLaunch& launch, char* const* argv,
                                                      char* const* envp) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return fileFailure(errno, launch.executable.string());
    const int streams[3] = {launch.standardInput, launch.standardOutput, launch.standardError};
    const char* const path = launch.executable.c_str();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const auto fail = [&report] {
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        };
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            fail();
        if (::getppid() != parent)
            ::_exit(128 + SIGKILL);
        if (launch.newSession && ::setsid() < 0)
            fail();
        // Each stream is first moved above the three, so none overwrites another's source.
        int moved[3];
        for (int target = 0; target < 3; ++target) {
            moved[target] = streams[target] >= 0
                                ? ::fcntl(streams[target], F_DUPFD_CLOEXEC, 3)
                                : ::open("/dev/null", (target == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
            if (moved[target] < 0)
                fail();
        }
        for (int target = 0; target < 3; ++target)
            if (::dup2(moved[target], target) < 0)
                fail();
        for (const int descriptor : launch.inherited)
            if (descriptor > 2 && ::fcntl(descriptor, F_SETFD, 0) < 0)
                fail();
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(path, argv, envp);
        fail();
    }
    ::close(report[1]);
    if (pid < 0) {
        const int error = errno;
        ::close(report[0]);
        return fileFailure(error, launch.executable.string());
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return fileFailure(error, launch.executable.string());
    }
    return pid;
}

// Lets a child through its start gate once it has reported ready; a child that ends before it
// reports (its confinement failed) is never let go, and its end tells why. One that neither
// reports nor ends within the wait is killed.
void passGate(StartGate& gate, ChildProcess& child) {
    StartGate::close(gate.readyWrite);
    StartGate::close(gate.goRead);
    constexpr int waitMilliseconds = 60'000;
    pollfd ready{gate.readyRead, POLLIN, 0};
    int polled;
    while ((polled = ::poll(&ready, 1, waitMilliseconds)) < 0 && errno == EINTR) {
    }
    char byte = 0;
    ssize_t got = 0;
    if (polled > 0) {
        while ((got = ::read(gate.readyRead, &byte, 1)) < 0 && errno == EINTR) {
        }
    }
    if (got == 1) {
        const char go[] = "go\n";
        (void)!::write(gate.goWrite, go, sizeof go - 1);
    } else if (polled == 0) {
        child.kill();
    }
    StartGate::close(gate.readyRead);
    StartGate::close(gate.goWrite);
}

} // namespace

Expected<std::shared_ptr<ChildProcess>, std::error_code> LinuxChildProcesses::start(const ProcessLaunch& launch) {
    if (launch.gate) {
        if (launch.gate->used || launch.gate->readyRead < 0 || launch.gate->goWrite < 0)
            return Failed<std::error_code>{std::make_error_code(std::errc::invalid_argument),
                                           launch.executable.string() + ": a gated launch starts once"};
        launch.gate->used = true;
    }
    auto started = startUngated(launch);
    if (started && launch.gate)
        passGate(*launch.gate, **started);
    return started;
}

Expected<std::shared_ptr<ChildProcess>, std::error_code>
LinuxChildProcesses::startUngated(const ProcessLaunch& launch) {
    std::vector<std::string> words;
    words.push_back(launch.executable.string());
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    const std::vector<char*> argv = nullEnded(words);
    // The inherited environment, with the launch's own variables in place of those it names.
    std::vector<std::string> variables = spawnedEnvironment(environ, launch.environment);
    const std::vector<char*> envp = nullEnded(variables);

    if (launch.endsWithParent) {
        const auto forked = forkEndingWithParent(launch, argv.data(), envp.data());
        if (!forked)
            return forked.failure();
        return std::shared_ptr<ChildProcess>(
            std::make_shared<LinuxChildProcess>(*forked, openPidfd(*forked), launch.newSession));
    }
    SpawnActions spawn;
    const int streams[3] = {launch.standardInput, launch.standardOutput, launch.standardError};
    for (int target = 0; target < 3; ++target) {
        if (streams[target] >= 0)
            posix_spawn_file_actions_adddup2(&spawn.actions, streams[target], target);
        else
            posix_spawn_file_actions_addopen(&spawn.actions, target, "/dev/null",
                                             target == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // A descriptor duplicated onto itself loses its close-on-exec flag in the child alone.
    for (const int descriptor : launch.inherited)
        posix_spawn_file_actions_adddup2(&spawn.actions, descriptor, descriptor);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (launch.newSession)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&spawn.attributes, flags);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&spawn.attributes, &none);
    posix_spawnattr_setsigdefault(&spawn.attributes, &all);

    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, launch.executable.c_str(), &spawn.actions, &spawn.attributes, argv.data(), envp.data());
    if (error != 0)
        return fileFailure(error, launch.executable.string());
    return std::shared_ptr<ChildProcess>(
        std::make_shared<LinuxChildProcess>(pid, openPidfd(pid), launch.newSession));
}

std::optional<std::filesystem::path> LinuxChildProcesses::findExecutable(const std::string& name) const {
    if (name.find('/') != std::string::npos)
        return isExecutable(name) ? std::optional<std::filesystem::path>(name) : std::nullopt;
    const char* variable = std::getenv("PATH");
    const std::string searchPath = variable && *variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        const auto end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string folder = searchPath.substr(start, end - start);
        if (!folder.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (isExecutable(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool LinuxChildProcesses::isExecutable(const std::filesystem::path& path) const {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::uint64_t LinuxChildProcesses::physicalMemory() const {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

int LinuxChildProcesses::activeProcessorCount() const {
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

} // namespace corvella::host
